/*
 * Shows the map and turns a click on a place into the number of the character picked there. SetUp
 * resolves which script variables hold the characters' places and loads the pictures; Step then
 * draws and answers the input. DrawCharacters does double duty as a place's draw callback: it
 * draws the people there and records in placeCharacter which of them the place stands for. A click
 * merely sets selected, and Step looks up that record afterwards, so the places have to run before
 * the answer is read.
 */
#include "screens/mapscreen.h"

#include <string>

#include "config/inputstate.h"
#include "graphics/voveruv.h"

namespace screens {

namespace {

constexpr int32_t kBaseSlot = 256;
// Character c's normal, rollover and down looks are slots 257 + 3c … 259 + 3c.
constexpr int32_t kCharacterSlot = 257;
constexpr int32_t kLooksPerCharacter = 3;
constexpr int16_t kPlaceNormal = 272;
constexpr int16_t kPlaceRollover = 273;
constexpr int16_t kPlaceDown = 274;
constexpr int16_t kBackNormal = 275;
constexpr int16_t kBackRollover = 276;
constexpr int16_t kBackDown = 277;
// Character c's place is read from variable 193 + c unless the script's word c names another, so
// the defaults cover 193 to 197.
constexpr int32_t kFirstPlaceVariable = 193;

constexpr int16_t kPlaceSize = 199;
struct TPoint {
  int16_t x, y;
};
// The index here is the number a place variable holds: a character whose variable is 4 stands at
// (272, 226).
constexpr std::array<TPoint, TMapScreen::kPlaceCount> kPlaces{
    {{219, 7}, {468, 27}, {668, 65}, {73, 297}, {272, 226}, {500, 267}, {704, 298}, {985, 406}, {412, 471}}};
// Two characters at a place stand this far left and right of it.
constexpr int32_t kPairShift = 50;
constexpr float kDimmed = 0.5f;

constexpr int16_t kBackX = 1185;
constexpr int16_t kBackY = 628;
constexpr int16_t kBackSize = 70;

struct TPictureName {
  int32_t slot;
  const char* name;
};
constexpr std::array<TPictureName, 7> kFixedPictures{{
    {256, "extra/map/base"},
    {272, "extra/map/pos_normal"},
    {273, "extra/map/pos_rollover"},
    {274, "extra/map/pos_down"},
    {275, "extra/hassou/button_normal"},
    {276, "extra/hassou/button_rollover"},
    {277, "extra/hassou/button_down"},
}};
constexpr std::array<const char*, 3> kCharacterLooks{"normal", "rollover", "down"};

bool Inside(const TScreenButton& b, const TInputState& input) {
  return input.mouseX >= b.hitX && input.mouseX < b.hitX + b.hitWidth && input.mouseY >= b.hitY &&
         input.mouseY < b.hitY + b.hitHeight;
}

}  // namespace

TMapScreen::TMapScreen(TPageServices& pageServices) : TPageScreen(pageServices) {
  for (int32_t p = 0; p < kPlaceCount; ++p) {
    TScreenButton b;
    b.id = 1u << p;
    b.Place(kPlaces[size_t(p)].x, kPlaces[size_t(p)].y, kPlaceSize, kPlaceSize);
    b.SheetLooks(kPlaceNormal, kPlaceRollover, kPlaceDown, -1);
    b.fireOnRelease = true;
    b.label = "場所" + std::to_string(p + 1);
    b.isEnabled = [this, p](TScreenContext&, uint32_t) { return CharactersAt(p).count > 0; };
    // Makes one draw callback per button state; they differ only in the first character slot: 257
    // for normal, 258 for rollover and 259 for down.
    const auto drawer = [this, p](int32_t lookBase) {
      return [this, p, lookBase](TScreenContext& c, uint32_t, int32_t, int32_t, const TLook&, int32_t,
                                 int32_t) { DrawCharacters(c, p, lookBase); };
    };
    b.drawNormal = drawer(kCharacterSlot);
    b.drawRollover = drawer(kCharacterSlot + 1);
    b.drawDown = drawer(kCharacterSlot + 2);
    b.onClick = [this, p](TScreenContext&, uint32_t) { selected = p; };
    places.items.push_back(b);
  }
  TScreenButton b;
  b.id = kBackButton;
  b.Place(kBackX, kBackY, kBackSize, kBackSize);
  b.SheetLooks(kBackNormal, kBackRollover, kBackDown, -1);
  b.fireOnRelease = true;
  b.label = "戻る";
  back.items.push_back(b);
}

void TMapScreen::SetUp(TScreenContext& context) {
  for (int32_t c = 0; c < kCharacterCount; ++c)
    placeVariables[size_t(c)] = VariableIndex(c, kFirstPlaceVariable + c);
  for (const TPictureName& picture : kFixedPictures) LoadPicture(context, picture.slot, picture.name);
  for (int32_t c = 0; c < kCharacterCount; ++c) {
    for (int32_t look = 0; look < kLooksPerCharacter; ++look) {
      // Character 2 with look 1 loads extra/map/chr03_rollover into slot 257 + 3 * 2 + 1 = 264;
      // the last slot used, 271, ends just below the place pictures.
      const std::string name = "extra/map/chr0" + std::to_string(c + 1) + "_" + kCharacterLooks[size_t(look)];
      LoadPicture(context, kCharacterSlot + kLooksPerCharacter * c + look, name);
    }
  }
  places.Reset();
  back.Reset();
  placeCharacter.fill(kNoCharacter);
  selected = -1;
}

// Goes through the characters in number order, so the lower number stands on the left and a third
// one at the same place is neither drawn nor pickable. The comparison is exact: a value such as
// 2.5, or one outside 0 to 8, puts the character nowhere.
TMapScreen::TPresent TMapScreen::CharactersAt(int32_t place) {
  TPresent present;
  for (int32_t c = 0; c < kCharacterCount && present.count < kMaxAtPlace; ++c) {
    if (Variable(placeVariables[size_t(c)]) == static_cast<float>(place))
      present.who[size_t(present.count++)] = c;
  }
  return present;
}

void TMapScreen::DrawCharacters(TScreenContext& context, int32_t place, int32_t lookBase) {
  const TScreenButton& b = places.items[size_t(place)];
  const TPresent present = CharactersAt(place);
  // Without a renderer only the drawing is dropped; the record in placeCharacter is still made.
  const auto draw = [&](int32_t character, int32_t look, int32_t shift, float opacity) {
    if (context.renderer)
      context.renderer->AddImage(b.drawX + shift, b.drawY, look + kLooksPerCharacter * character, opacity, 0,
                                 0);
  };
  // Cleared first, so a pair with neither half chosen leaves 5, the no-character answer.
  int32_t& remembered = placeCharacter[size_t(place)];
  remembered = kNoCharacter;
  if (present.count == 1) {
    draw(present.who[0], lookBase, 0, 1.0f);
    remembered = present.who[0];
    return;
  }
  if (present.count < kMaxAtPlace) return;
  const bool byKeys = context.focus && context.focus->KeyboardActive();
  const bool rightByKeys = RightHalfFocused(context, place);
  // While the keyboard is active the focus decides and the pointer is ignored. With neither half
  // meant, both are drawn normal and the function returns before anyone is recorded.
  if (byKeys ? !places.Focused(context, size_t(place)) && !rightByKeys : !Inside(b, context.input)) {
    draw(present.who[0], kCharacterSlot, -kPairShift, 1.0f);
    draw(present.who[1], kCharacterSlot, kPairShift, 1.0f);
    return;
  }
  // With a width of 199 the pointer's offsets 0 to 98 mean the left character and 99 onwards the
  // right one; by keys, the place's own button means the left.
  const size_t active =
      byKeys ? (rightByKeys ? 1 : 0) : (context.input.mouseX < b.hitX + b.hitWidth / 2 ? 0 : 1);
  for (size_t i = 0; i < kMaxAtPlace; ++i) {
    const int32_t shift = i == 0 ? -kPairShift : kPairShift;
    if (i == active) {
      // The right-hand half lies outside the place's button: its focus asks
      // for the rollover look the button itself cannot draw.
      draw(present.who[i], rightByKeys ? kCharacterSlot + 1 : lookBase, shift, 1.0f);
    } else {
      draw(present.who[i], kCharacterSlot, shift, kDimmed);
    }
  }
  remembered = present.who[active];
}

TFocusRect TMapScreen::RightHalf(int32_t place) const {
  const TFocusRect whole = TButtonList::HitRect(places.items[size_t(place)]);
  // Subtracting the rounded-down half keeps an odd width whole: 199 splits into 99 on the left and
  // 100 on the right, at the same point as the pointer's split.
  return {whole.x + whole.width / 2, whole.y, whole.width - whole.width / 2, whole.height};
}

bool TMapScreen::RightHalfFocused(const TScreenContext& context, int32_t place) const {
  return context.focus && context.focus->Focused({this, size_t(place)});
}

// Offered beside the places' own buttons, the half is the nearest item to
// the right of its place and the place the nearest to its left, so the
// arrow keys walk from one character to the other. Enter on it picks the
// right-hand character.
void TMapScreen::OfferRightHalves(TScreenContext& context) {
  if (!context.focus) return;
  for (int32_t p = 0; p < kPlaceCount; ++p) {
    if (CharactersAt(p).count < kMaxAtPlace) continue;
    context.focus->Offer({this, size_t(p)}, RightHalf(p), places.focusAxes, false);
    if (!RightHalfFocused(context, p)) continue;
    DrawFocusOutline(context.renderer, RightHalf(p));
    if (context.input.leftPressed) selected = p;
  }
}

void TMapScreen::Step(TScreenContext& context) {
  if (context.renderer) context.renderer->AddImage(0, 0, kBaseSlot, 1.0f, 0, 0);
  places.Prepare();
  places.Run(context);
  OfferRightHalves(context);
  back.Prepare();
  back.Run(context);
  // A pick wins over going back in the same step. An unclear one still goes through Finish, with 5
  // as the answer.
  if (selected >= 0) {
    Finish(context, static_cast<float>(placeCharacter[size_t(selected)]));
  } else if (back.firedMask != 0 || context.input.rightPressed) {
    // The press ends this screen only: a screen the story opens next in the
    // same step must not take it too.
    context.input.rightPressed = 0;
    Cancel(static_cast<float>(kNoCharacter));
  } else {
    // Skipped on an ending step; otherwise added last, so the old picture fades out over the map
    // and its buttons.
    FadeStep(context);
  }
}

}  // namespace screens
