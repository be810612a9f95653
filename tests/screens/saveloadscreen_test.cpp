#include "screens/saveloadscreen.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../glyphs/fakerasteriser.h"
#include "config/inputstate.h"
#include "config/settings.h"
#include "graphics/bitmap.h"
#include "graphics/voveruv.h"
#include "qelib/codepage.h"
#include "screens/systemscreens.h"
#include "text/fontparameter.h"

namespace {

using screens::TScreenContext;

// A save screen over slots kept in a map (slot → its dated text), drawing
// into a renderer whose glyphs are blocks.
struct TScreen {
  TScreen() {
    renderer.Init(1280, 720, 256, 512, kFontSlotCount, MakeFontParameters(1.0f, 0, "", 0), 1.0f, &fonts);
  }
  screens::TSaveLoadServices Services() {
    screens::TSaveLoadServices s;
    s.slotCaption = [this](int32_t slot, bool& exists, TBitmap& thumbnail) {
      const auto it = slots.find(slot);
      exists = it != slots.end();
      if (exists) thumbnail.SetSize(160, 90);
      return exists ? it->second : std::string("- no data -");
    };
    s.save = [this](int32_t slot) {
      slots[slot] = "2010/01/01 00:00:00 - new";
      return true;
    };
    s.savePointHeld = [this] { return savePoint; };
    s.noInterrupt = [this] { return noInterrupt; };
    return s;
  }
  void Step(float wheel = 0.0f) {
    renderer.BeginCueList(true);
    input.wheel = wheel;
    stack.Run(context);
    input.ClearEvents();
  }
  void Click(int32_t x, int32_t y) {
    input.mouseX = x;
    input.mouseY = y;
    input.leftPressed = input.leftDown = 1;
    Step();
    input.leftDown = 0;
    Step();
  }
  // The position of the text item drawn with this text (UTF-8), or -1, -1.
  std::pair<int32_t, int32_t> TextAt(const std::string& utf8) const {
    const std::string text = qelib::Utf8ToCp932(utf8);
    for (const TCue& cue : renderer.Cues().Current()) {
      if (cue.IsText() && text == cue.text) return {cue.x, cue.y};
    }
    return {-1, -1};
  }

  fixtures::TFakeRasteriser fonts;
  VOveruv renderer;
  TSettings settings;
  TInputState input;
  bool menusChanged = false;
  TScreenContext context{&renderer, nullptr, settings, input, menusChanged};
  std::map<int32_t, std::string> slots;
  bool savePoint = true;
  bool noInterrupt = false;
  screens::TSystemScreens stack;
  int32_t page = 0;
  screens::TSaveLoadScreen screen{stack, Services(), page};
};

// The first plate of page 2 is slot 24: number 25 in full-width digits, the
// date at (x + 256, y + 50) and the time at (x + 292, y + 72); the caption is
// not shown.
TEST(SaveLoadScreen, APlateShowsItsNumberDateAndTime) {
  TScreen s;
  s.slots[24] = "2009/03/07 04:05:06 - a caption";
  s.screen.Show(false, false);
  s.Step();
  s.Click(147 + 26, 651 + 20);  // the third tab
  s.Step();
  ASSERT_EQ(s.screen.Page(), 2);
  EXPECT_EQ(s.screen.Plate(0).numberText, qelib::Utf8ToCp932("２５"));
  EXPECT_EQ(s.TextAt("２５"), std::make_pair(51 + 312, 131 + 16));
  EXPECT_EQ(s.TextAt("2009/03/07"), std::make_pair(51 + 256, 131 + 50));
  EXPECT_EQ(s.TextAt("04:05:06"), std::make_pair(51 + 292, 131 + 72));
  EXPECT_EQ(s.TextAt("a caption"), std::make_pair(-1, -1));
}

// The wheel turns the pages round in both directions.
TEST(SaveLoadScreen, TheWheelWrapsRound) {
  TScreen s;
  s.screen.Show(true, false);
  s.Step();
  struct TTurn {
    float wheel;
    int32_t page;
  };
  for (const TTurn& t : {TTurn{1.0f, 4}, TTurn{-1.0f, 0}, TTurn{-1.0f, 1}, TTurn{1.0f, 0}}) {
    s.Step(t.wheel);
    EXPECT_EQ(s.screen.Page(), t.page) << t.wheel;
  }
}

// Without a save point there is nothing to write: the save plates do
// nothing, and an empty slot stays empty.
TEST(SaveLoadScreen, SavingNeedsASavePoint) {
  TScreen s;
  s.savePoint = false;
  s.screen.Show(true, false);
  s.Step();
  s.Click(200, 180);
  EXPECT_TRUE(s.slots.empty());
  s.savePoint = true;
  s.Click(200, 180);
  EXPECT_EQ(s.slots.count(0), 1u);
  EXPECT_TRUE(s.menusChanged);
  EXPECT_TRUE(s.stack.Showing(s.screen));
}

// The switch to the other mode: off on the title's load screen, off on a
// save screen in no-interrupt mode and on a load screen over the backlog.
TEST(SaveLoadScreen, TheModeSwitchFollowsWhereTheScreenWasOpened) {
  struct TCase {
    bool save, locked, noInterrupt, backlog;
    bool switches;
  };
  for (const TCase& c : {TCase{false, false, false, false, true}, TCase{false, true, false, false, false},
                         TCase{false, false, false, true, false}, TCase{true, false, false, false, true},
                         TCase{true, false, true, false, false}}) {
    TScreen s;
    s.noInterrupt = c.noInterrupt;
    s.settings.LogMode = c.backlog;
    s.screen.Show(c.save, c.locked);
    s.Step();
    s.Click(1100, 60);
    EXPECT_EQ(s.screen.SaveMode(), c.switches ? !c.save : c.save)
        << c.save << c.locked << c.noInterrupt << c.backlog;
  }
}

}  // namespace
