#include "screens/windowbar.h"

#include <gtest/gtest.h>

#include <vector>

#include "../glyphs/fakerasteriser.h"
#include "config/inputstate.h"
#include "config/settings.h"
#include "graphics/voveruv.h"
#include "text/fontparameter.h"

namespace {

using screens::TScreenContext;
using screens::TWindowBar;

// A bar whose services record what was asked of them, drawing into a
// renderer whose four look sheets are filled.
struct TBar {
  TBar() {
    renderer.Init(1280, 720, 256, 512, kFontSlotCount, MakeFontParameters(1.0f, 0, "", 0), 1.0f, &fonts);
    for (const int32_t sheet : {40, 41, 42, 43}) renderer.CopyScreen(sheet, false);
  }
  fixtures::TFakeRasteriser fonts;
  VOveruv renderer;
  TSettings settings;
  TInputState input;
  bool menusChanged = false;
  TScreenContext context{&renderer, nullptr, settings, input, menusChanged};
  bool noInterrupt = false;
  int quickSaves = 0;
  int questions = 0;
  int replays = 0;
  TWindowBar bar{Services()};

  screens::TWindowBarServices Services() {
    screens::TWindowBarServices s;
    s.saveAllowed = [] { return true; };
    s.anyQuickSave = [] { return true; };
    s.noInterrupt = [this] { return noInterrupt; };
    s.quickSave = [this](TScreenContext&) { ++quickSaves; };
    s.ask = [this](TScreenContext&, std::string_view, screens::TConfirmation::TYes) { ++questions; };
    s.replayVoice = [this](TScreenContext&) { return ++replays > 0; };
    return s;
  }
  // One step at (x, y) with the left button as given; the bar's result.
  bool Step(int32_t x, int32_t y, bool pressed = false, bool down = false) {
    input.mouseX = x;
    input.mouseY = y;
    input.leftPressed = pressed;
    input.leftDown = down;
    renderer.BeginCueList(true);
    bar.Prepare();
    const bool result = bar.Run(context);
    bar.Draw(context);
    input.ClearEvents();
    return result;
  }
  // A step in which the bar is drawn but takes no input.
  void DrawnOnly() {
    renderer.BeginCueList(true);
    bar.Prepare();
    bar.Draw(context);
  }
  // The look sheets the bar's buttons were drawn from, in drawing order.
  std::vector<int32_t> Sheets() const {
    std::vector<int32_t> sheets;
    for (const TCue& cue : renderer.Cues().Current()) {
      if (cue.kind == kCueImage) sheets.push_back(cue.slot);
    }
    return sheets;
  }
  void Click(int32_t x, int32_t y) {
    Step(x, y, true, true);
    Step(x, y);
  }
};

// In no-interrupt mode only the return to the title answers; everything
// else, saving included, is disabled.
TEST(WindowBar, NoInterruptModeLeavesOnlyTheReturnToTitle) {
  TBar b;
  b.noInterrupt = true;
  for (const int32_t x : {675, 750, 820, 885, 948, 1012, 1073, 1138, 1258}) b.Click(x, 695);
  EXPECT_EQ(b.quickSaves, 0);
  EXPECT_FALSE(b.settings.Skip || b.settings.AutoMode || b.settings.LogMode || !b.settings.TextWindow);
  b.Click(1206, 695);
  EXPECT_EQ(b.questions, 1);
}

// The pointer on a button, enabled or not, takes the click from the page;
// the middle click (MiddleClick 0) replays the voice only off the bar.
TEST(WindowBar, TheBarTakesThePointerAndTheMiddleClickReplaysOffIt) {
  TBar b;
  b.noInterrupt = true;
  EXPECT_TRUE(b.Step(675, 695));
  EXPECT_FALSE(b.Step(400, 600));
  b.input.middlePressed = 1;
  EXPECT_TRUE(b.Step(675, 695));
  EXPECT_EQ(b.replays, 0);
  b.input.middlePressed = 1;
  EXPECT_TRUE(b.Step(400, 600));
  EXPECT_EQ(b.replays, 1);
  b.settings.MiddleClick = 1;
  b.input.middlePressed = 1;
  EXPECT_FALSE(b.Step(400, 600));
  EXPECT_EQ(b.replays, 1);
}

// A step in which the bar is only drawn shows every button disabled, even
// one that is on, and ends a press: the release over the button in a later
// step does not act.
TEST(WindowBar, AStepThatOnlyDrawsTheBarDisablesItAndEndsAPress) {
  TBar b;
  b.settings.AutoMode = true;
  b.Step(948, 695, true, true);  // presses "SKIP"
  b.DrawnOnly();
  EXPECT_EQ(b.Sheets(), std::vector<int32_t>(10, 43));
  b.Step(948, 695);
  EXPECT_FALSE(b.settings.Skip);
  b.Click(948, 695);
  EXPECT_TRUE(b.settings.Skip);
}

}  // namespace
