/*
 * Runs a page screen where the reader picks one of the hint plates. The constructor builds the
 * buttons once; SetUp finds the script variables, settles the starting page and loads the
 * pictures, and ShowPage swaps the thumbnails when a tab changes the page. Step draws, runs both
 * button lists and turns what fired into another screen or, through End, an answer. Owned and Used
 * read the script variables on every call, so only the plate looks can lag behind them until the
 * next ShowPage.
 */
#include "screens/hintboard.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "config/inputstate.h"
#include "graphics/fontslots.h"
#include "graphics/voveruv.h"

namespace screens {

namespace {

constexpr int32_t kBaseSlot = 256;
constexpr int16_t kButtonNormal = 257;
constexpr int16_t kButtonRollover = 258;
constexpr int16_t kButtonDown = 259;
constexpr int32_t kPlateSlot = 260;
// The page's hint sheets: had (normal, rollover, down) and used.
constexpr int16_t kHintNormal = 261;
constexpr int16_t kHintRollover = 262;
constexpr int16_t kHintDown = 263;
constexpr int16_t kHintUsed = 264;
// A hint that exists but is not had yet: a closed plate.
constexpr int16_t kClosedHint = 265;

constexpr int32_t kPageVariable = 198;
constexpr int32_t kMaskVariable = 199;
// Four page cells for each of five rows: by default the used block covers 200 to 219 and the owned
// block 220 to 239, so they meet without overlapping.
constexpr int32_t kUsedVariables = 200;
constexpr int32_t kOwnedVariables = 220;
constexpr int32_t kVariablesPerRow = 4;

constexpr int16_t kTabX = 143;
constexpr int16_t kTabY = 136;
constexpr int16_t kTabSpacing = 131;
constexpr int16_t kTabWidth = 256;
constexpr int16_t kTabHeight = 126;
constexpr std::array<int16_t, 4> kCommandX{930, 1015, 1100, 1185};
// What the commands say, read aloud when reached: save, load,
// configuration, back.
constexpr std::array<const char*, 4> kCommandLabels{"セーブ", "ロード", "設定", "戻る"};
constexpr int16_t kCommandY = 628;
constexpr int16_t kCommandSize = 70;

constexpr int16_t kHintX = 564;
constexpr int16_t kHintY = 96;
constexpr int16_t kHintSpacingX = 110;
constexpr int16_t kHintSpacingY = 114;
constexpr int16_t kHintWidth = 106;
constexpr int16_t kHintHeight = 96;

constexpr int32_t kTextFont = 0;
constexpr int32_t kTextX = 948;
constexpr int32_t kTextY = 112;
constexpr int32_t kTextPitch = 28;
constexpr int32_t kTextLineHeight = 32;
constexpr uint32_t kTextColour = 0xFFCF7D9Fu;
constexpr uint32_t kTextFrameColour = 0xFFFFFF;

struct TPictureName {
  int32_t slot;
  const char* name;
};
// Slots 261 to 264 are absent because ShowPage refills them for each page.
constexpr std::array<TPictureName, 6> kFixedPictures{{
    {256, "extra/hassou/base"},
    {257, "extra/hassou/button_normal"},
    {258, "extra/hassou/button_rollover"},
    {259, "extra/hassou/button_down"},
    {260, "extra/hassou/hint_plate"},
    {265, "extra/hassou/page_thumb_base"},
}};
// The order must match slots 261 to 264, since ShowPage adds the index to kHintNormal; "disable"
// thus lands in kHintUsed.
constexpr std::array<const char*, 4> kSheetLooks{"normal", "rollover", "down", "disable"};

// Mask 12 (pages 2 and 3) gives 2; a mask with none of the four low bits set gives -1.
int32_t LowestPage(uint32_t mask) {
  for (int32_t p = 0; p < THintTable::kPages; ++p) {
    if (mask >> p & 1) return p;
  }
  return -1;
}

}  // namespace

// The callbacks hold this and read page and mask when called, so a page change needs no
// rebuilding, but the board must stay at one address.
THintBoard::THintBoard(TPageServices& pageServices, const THintTable& hintTable)
    : TPageScreen(pageServices), table(hintTable) {
  for (int32_t k = 0; k < THintTable::kPages; ++k) {
    TScreenButton b;
    b.id = 1u << k;
    b.Place(kTabX, static_cast<int16_t>(kTabY + kTabSpacing * k), kTabWidth, kTabHeight);
    b.label = "ページ" + std::to_string(k + 1);
    b.isOn = [this, k](TScreenContext&, uint32_t) { return page == k; };
    b.isEnabled = [this, k](TScreenContext&, uint32_t) { return (mask >> k & 1) != 0; };
    b.onClick = [this, k](TScreenContext& c, uint32_t) { ShowPage(c, k); };
    controls.items.push_back(b);
  }
  for (size_t i = 0; i < kCommandX.size(); ++i) {
    TScreenButton b;
    // Gives 16, 32, 64 and 128, in the order of kCommandX and kCommandLabels and clear of the tab
    // ids.
    b.id = kSaveButton << i;
    b.Place(kCommandX[i], kCommandY, kCommandSize, kCommandSize);
    b.label = kCommandLabels[i];
    controls.items.push_back(b);
  }
  for (TScreenButton& b : controls.items) {
    b.SheetLooks(kButtonNormal, kButtonRollover, kButtonDown, -1);
    b.fireOnRelease = true;
  }
  for (int32_t k = 0; k < kHintCount; ++k) {
    // Plates run left to right, then down: k = 7 is row 2, column 1, placed at x 674, y 324.
    const int32_t row = k / kColumns;
    const int32_t column = k % kColumns;
    TScreenButton b;
    b.id = 1u << k;
    b.Place(static_cast<int16_t>(kHintX + kHintSpacingX * column),
            static_cast<int16_t>(kHintY + kHintSpacingY * row), kHintWidth, kHintHeight);
    b.fireOnRelease = true;
    b.label = "ヒント" + std::to_string(k + 1);
    // A closed hint counts as enabled too; a click on it does nothing because Step also asks for
    // Owned.
    b.isEnabled = [this, row, column](TScreenContext&, uint32_t) {
      return (Exists(row, column) || Owned(row, column)) && !Used(row, column);
    };
    hints.items.push_back(b);
  }
}

void THintBoard::SetUp(TScreenContext& context) {
  pageVariable = VariableIndex(0, kPageVariable);
  maskVariable = VariableIndex(1, kMaskVariable);
  for (int32_t r = 0; r < THintTable::kRows; ++r) {
    usedBase[size_t(r)] = VariableIndex(2 + r, kUsedVariables + kVariablesPerRow * r);
    ownedBase[size_t(r)] = VariableIndex(2 + THintTable::kRows + r, kOwnedVariables + kVariablesPerRow * r);
  }
  mask = static_cast<uint32_t>(IntVariable(maskVariable));
  page = std::clamp(IntVariable(pageVariable), 0, THintTable::kPages - 1);
  // A stored page that is not open gives way to the lowest open one: page 0 with mask 6 becomes
  // page 1. With no page open the clamped page stays.
  if (!(mask >> page & 1) && LowestPage(mask) >= 0) page = LowestPage(mask);
  for (const TPictureName& picture : kFixedPictures) LoadPicture(context, picture.slot, picture.name);
  controls.Reset();
  hints.Reset();
  ShowPage(context, page);
}

bool THintBoard::Exists(int32_t row, int32_t column) const {
  return column < static_cast<int32_t>(table.Entry(page, row).size());
}

// The per-page variables sit at base + page; the page is always 0 … 3 and
// the sum is clamped to the area.
bool THintBoard::Owned(int32_t row, int32_t column) {
  // The variable holds a count, so hints are had from the left: 2 means columns 0 and 1.
  return column < IntVariable(ClampedIndex(ownedBase[size_t(row)] + page));
}

bool THintBoard::Used(int32_t row, int32_t column) {
  // One bit per column: 5 marks columns 0 and 2 as used.
  return (IntVariable(ClampedIndex(usedBase[size_t(row)] + page)) >> column & 1) != 0;
}

void THintBoard::ShowPage(TScreenContext& context, int32_t shown) {
  page = shown;
  for (size_t look = 0; look < kSheetLooks.size(); ++look) {
    char name[64];
    // File names count pages from 01, so page 0 loads "page01_thumb_normal" and its siblings.
    std::snprintf(name, sizeof name, "extra/hassou/page%02d_thumb_%s", page + 1, kSheetLooks[look]);
    LoadPicture(context, kHintNormal + static_cast<int32_t>(look), name);
  }
  for (int32_t k = 0; k < kHintCount; ++k) {
    TScreenButton& b = hints.items[size_t(k)];
    const int32_t row = k / kColumns;
    const int32_t column = k % kColumns;
    // Possession is tested first, so a hint the script grants without a table text still gets the
    // thumbnail sheets.
    if (Owned(row, column)) {
      b.SheetLooks(kHintNormal, kHintRollover, kHintDown, kHintUsed);
    } else if (Exists(row, column)) {
      b.SheetLooks(kClosedHint, kClosedHint, kClosedHint, kClosedHint);
    } else {
      b.SheetLooks(-1, -1, -1, -1);
    }
  }
}

// The text telling how to obtain a hint, over its plate.
void THintBoard::DrawHintText(TScreenContext& context, int32_t hint) {
  if (services.hintTranslation)
    hintOverlay = services.hintTranslation(page, hint / kColumns, hint % kColumns);
  if (!context.renderer) return;
  VOveruv& renderer = *context.renderer;
  renderer.AddImage(0, 0, kPlateSlot, 1.0f, 0, 0);
  // The index is valid only if Exists holds for this hint, which Step checks before calling.
  const std::vector<std::string>& lines = table.Entry(page, hint / kColumns)[size_t(hint % kColumns)];
  int32_t dx = 0, dy = 0;
  const bool framed = renderer.Fonts().FrameOffset(kTextFont, dx, dy);
  for (size_t line = 0; line < lines.size(); ++line) {
    const int32_t y = kTextY + kTextLineHeight * static_cast<int32_t>(line);
    renderer.Fonts().EnsureString(kTextFont, lines[line]);
    if (framed)
      renderer.AddFrameText(kTextX + dx, y + dy, kTextFont, lines[line], kTextPitch, kTextLineHeight,
                            kTextFrameColour, 1.0f);
    renderer.AddText(kTextX, y, kTextFont, lines[line], kTextPitch, kTextLineHeight, kTextColour, 1.0f);
  }
}

void THintBoard::Step(TScreenContext& context) {
  if (context.renderer) context.renderer->AddImage(0, 0, kBaseSlot, 1.0f, 0, 0);
  controls.Prepare();
  controls.Run(context);
  hints.Prepare();
  hints.Run(context);
  FadeStep(context);
  // Cleared each step, so the overlay lasts only while a closed hint is pointed at.
  hintOverlay.reset();
  for (int32_t k = 0; k < kHintCount; ++k) {
    const int32_t row = k / kColumns;
    const int32_t column = k % kColumns;
    if ((hints.hoveredMask >> k & 1) && Exists(row, column) && !Owned(row, column)) DrawHintText(context, k);
  }
  // The whole mask is compared, so only a lone command matches, and tab ids fall to default. A
  // matched command returns before the right button or a chosen hint is looked at.
  switch (controls.firedMask) {
    case kSaveButton:
      if (services.openSaveLoad) services.openSaveLoad(true);
      return;
    case kLoadButton:
      if (services.openSaveLoad) services.openSaveLoad(false);
      return;
    case kConfigButton:
      if (services.openConfiguration) services.openConfiguration();
      return;
    case kBackButton:
      End(context, kNoHint);
      return;
    default:
      break;
  }
  if (context.input.rightPressed) {
    context.input.rightPressed = 0;  // as on the map: one press, one screen
    End(context, kNoHint);
    return;
  }
  for (int32_t k = 0; k < kHintCount; ++k) {
    const int32_t row = k / kColumns;
    const int32_t column = k % kColumns;
    if (hints.firedMask == (1u << k) && Owned(row, column)) {
      // Page 2, row 1, column 1 answers 1 + 3 × (2 + 4 × 1) = 19. The largest answer is 59, so
      // none can equal kNoHint.
      End(context, static_cast<float>(column + kColumns * (page + THintTable::kPages * row)));
      return;
    }
  }
}

// The page shown goes back to the script whatever the answer.
void THintBoard::End(TScreenContext& context, float answer) {
  Variable(pageVariable) = static_cast<float>(page);
  Finish(context, answer);
}

}  // namespace screens
