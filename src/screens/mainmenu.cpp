/*
 * Shows a menu page with two answers and three buttons for the save, load and configuration
 * screens, beside a character picture that reacts to the pointer. The constructor turns the button
 * table into screen buttons, SetUp finds the script variable that disables buttons and loads the
 * pictures, and Step draws, runs the buttons and acts on the one that fired. Only the two answers
 * end the page.
 */
#include "screens/mainmenu.h"

#include <array>

#include "graphics/voveruv.h"

namespace screens {

namespace {

constexpr int32_t kBaseSlot = 256;
// Each value starts a run of three slots, normal, rollover and down: 257 to 259 for odd buttons
// and 260 to 262 for even ones. The picture table must keep that order, as the constructor adds 1
// and 2 to it.
constexpr int16_t kOddNormal = 257;
constexpr int16_t kEvenNormal = 260;
// The character picture: normal, pointed at a button, a button pressed.
constexpr int32_t kCharacterNormal = 263;
constexpr int32_t kCharacterPointed = 264;
constexpr int32_t kCharacterPressed = 265;
constexpr int32_t kDisabledVariable = 192;

struct TMenuButton {
  uint32_t id;
  int16_t hitX, hitY;
  int16_t drawX, drawY, drawWidth, drawHeight;
  int16_t sourceX, sourceY;
  int16_t normalLook;  // rollover and down follow it
  const char* label;   // read aloud when reached
};
constexpr int16_t kHitSize = 85;
// The hit square lies inside the drawn area: the first answer is drawn from x 35 to 139 but reacts
// from 45 to 130.
constexpr std::array<TMenuButton, 5> kButtons{{
    {TMainMenu::kFirstAnswer, 45, 310, 35, 295, 104, 125, 35, 295, kOddNormal, "はい"},
    {TMainMenu::kSecondAnswer, 157, 329, 149, 315, 104, 116, 148, 315, kEvenNormal, "いいえ"},
    {TMainMenu::kSaveButton, 253, 391, 231, 379, 116, 104, 231, 379, kOddNormal, "セーブ"},
    {TMainMenu::kLoadButton, 288, 497, 258, 486, 125, 104, 258, 486, kEvenNormal, "ロード"},
    {TMainMenu::kConfigButton, 270, 611, 248, 599, 116, 104, 248, 599, kOddNormal, "設定"},
}};

struct TPictureName {
  int32_t slot;
  const char* name;
};
constexpr std::array<TPictureName, 10> kPictures{{
    {256, "extra/main/main_base"},
    {257, "extra/main/main_odd_button_normal"},
    {258, "extra/main/main_odd_button_rollover"},
    {259, "extra/main/main_odd_button_down"},
    {260, "extra/main/main_even_button_normal"},
    {261, "extra/main/main_even_button_rollover"},
    {262, "extra/main/main_even_button_down"},
    {263, "extra/main/main_chr_normal"},
    {264, "extra/main/main_chr_rollover"},
    {265, "extra/main/main_chr_down"},
}};

}  // namespace

TMainMenu::TMainMenu(TPageServices& pageServices) : TPageScreen(pageServices) {
  for (const TMenuButton& m : kButtons) {
    TScreenButton b;
    b.id = m.id;
    b.hitX = m.hitX;
    b.hitY = m.hitY;
    b.hitWidth = b.hitHeight = kHitSize;
    b.drawX = m.drawX;
    b.drawY = m.drawY;
    b.drawWidth = m.drawWidth;
    b.drawHeight = m.drawHeight;
    b.normalLook = {m.normalLook, m.sourceX, m.sourceY};
    b.rolloverLook = {static_cast<int16_t>(m.normalLook + 1), m.sourceX, m.sourceY};
    b.downLook = {static_cast<int16_t>(m.normalLook + 2), m.sourceX, m.sourceY};
    b.fireOnRelease = true;
    b.label = m.label;
    // A set bit disables the button with that id, so 0 leaves all five enabled. The variable is
    // read at each query, so a change by the script takes effect without another SetUp.
    b.isEnabled = [this](TScreenContext&, uint32_t id) {
      return (static_cast<uint32_t>(IntVariable(disabledVariable)) & id) == 0;
    };
    buttons.items.push_back(b);
  }
}

void TMainMenu::SetUp(TScreenContext& context) {
  disabledVariable = VariableIndex(0, kDisabledVariable);
  for (const TPictureName& picture : kPictures) LoadPicture(context, picture.slot, picture.name);
  buttons.Reset();
}

void TMainMenu::Step(TScreenContext& context) {
  DrawOldPicture(context);
  if (context.renderer) context.renderer->AddImage(0, 0, kBaseSlot, 1.0f, 0, 0);
  buttons.Prepare();
  buttons.Run(context);
  FadeStep(context);
  // Chosen after the buttons have run, since it depends on their masks; a press wins over mere
  // pointing.
  const int32_t character = buttons.pressedMask   ? kCharacterPressed
                            : buttons.hoveredMask ? kCharacterPointed
                                                  : kCharacterNormal;
  if (context.renderer) context.renderer->AddImage(0, 0, character, 1.0f, 0, 0);
  // Save, load and configuration do not call Finish, so the menu still waits for an answer
  // afterwards.
  switch (buttons.firedMask) {
    case kSaveButton:
      if (services.openSaveLoad) services.openSaveLoad(true);
      break;
    case kLoadButton:
      if (services.openSaveLoad) services.openSaveLoad(false);
      break;
    case kConfigButton:
      if (services.openConfiguration) services.openConfiguration();
      break;
    case kFirstAnswer:
      Finish(context, 0.0f);
      break;
    case kSecondAnswer:
      Finish(context, 1.0f);
      break;
    default:
      break;
  }
}

}  // namespace screens
