// The backlog's scrolling and closing, run over a history of blank records
// (no module, no text): the thumb's geometry, the held arrow's repeat and
// the inputs that close it.
#include "screens/backlogscreen.h"

#include <gtest/gtest.h>

#include <vector>

#include "config/inputstate.h"
#include "config/settings.h"
#include "script/catalogue.h"
#include "sound/voiceplayer.h"
#include "text/readlist.h"
#include "text/readstatelayout.h"

namespace {

using screens::TBacklogScreen;

TEST(BacklogThumb, FillsTheTrackForAShortHistoryAndShrinksForALongOne) {
  struct TCase {
    int32_t lines, scroll, height, offset;
  };
  for (const TCase& c :
       {TCase{0, 0, 396, 0}, TCase{10, 0, 396, 0}, TCase{24, 0, 396, 0}, TCase{100, 0, 96, 300},
        TCase{100, -76, 96, 0}, TCase{100, -38, 96, 150}, TCase{1000, 0, 10, 386}}) {
    const screens::TBacklogThumb thumb = screens::BacklogThumb(c.lines, c.scroll);
    EXPECT_EQ(thumb.height, c.height) << c.lines << " lines";
    EXPECT_EQ(thumb.offset, c.offset) << c.lines << " lines, scroll " << c.scroll;
    EXPECT_EQ(thumb.y, 123 + c.offset);
  }
}

struct TBacklog {
  explicit TBacklog(int32_t lines) {
    CreateBacklogHistory(history, 64, {});
    // Entries of ten lines (nine and a separator), as many as make the total.
    for (int32_t left = lines; left > 0; left -= 10) history.AddLines(0, 0, 0, std::min(left, 10));
    settings.LogMode = true;
  }
  void Step() {
    backlog.Run(context);
    backlog.EndStep();
    input.ClearEvents();
  }

  script::TScriptCatalogue catalogue;
  TReadList history;
  TVoicePlayer voices{nullptr, {}, {}};
  TSettings settings;
  TInputState input;
  bool menusChanged = false;
  screens::TScreenContext context{nullptr, nullptr, settings, input, menusChanged};
  TBacklogScreen backlog{{catalogue, history, voices, nullptr}, screens::kDefaultLogWidth};
};

// The press moves one line, 13 steps pass without moving, then every step
// moves; the key and the pointer on the arrow behave alike.
TEST(BacklogScreen, AHeldArrowMovesAtThePressPausesThenMovesEveryStep) {
  for (const bool byKey : {false, true}) {
    TBacklog b(100);
    std::vector<int32_t> scrolls;
    for (int32_t step = 0; step < 18; ++step) {
      if (byKey) {
        b.input.upDown = 1;
        b.input.upPressed = step == 0;
      } else {
        b.input.mouseX = 1225;
        b.input.mouseY = 95;
        b.input.leftDown = 1;
        b.input.leftPressed = step == 0;
      }
      b.Step();
      scrolls.push_back(b.backlog.Scroll());
    }
    const std::vector<int32_t> expected{-1, -1, -1, -1, -1, -1, -1, -1, -1,
                                        -1, -1, -1, -1, -1, -2, -3, -4, -5};
    EXPECT_EQ(scrolls, expected) << (byKey ? "key" : "pointer");
  }
}

TEST(BacklogScreen, TheWheelScrollsWithinTheHistory) {
  TBacklog b(100);
  b.input.wheel = 3.0f;
  b.Step();
  EXPECT_EQ(b.backlog.Scroll(), -3);
  b.input.wheel = 500.0f;
  b.Step();
  EXPECT_EQ(b.backlog.Scroll(), -100);
  // The next step raises it so that the oldest line is in the top row.
  b.Step();
  EXPECT_EQ(b.backlog.Scroll(), -76);
  b.input.wheel = -500.0f;
  b.Step();
  EXPECT_EQ(b.backlog.Scroll(), 0);
  EXPECT_TRUE(b.settings.LogMode);
}

TEST(BacklogScreen, DraggingTheThumbScrollsAndPageAreasMoveAPage) {
  TBacklog b(100);
  // The thumb of 100 lines lies at 423; drag it up by 150 pixels.
  b.input.mouseX = 1220;
  b.input.mouseY = 430;
  b.input.leftPressed = b.input.leftDown = 1;
  b.Step();
  b.input.leftDown = 1;
  b.input.mouseY = 280;
  b.Step();
  EXPECT_EQ(b.backlog.Scroll(), 150 * 100 / 396 - 100 + 24);
  b.input.leftDown = 0;
  b.Step();
  // Page Down moves 24 lines towards the newest.
  b.input.pageDownPressed = b.input.pageDownDown = 1;
  b.input.mouseX = 0;
  b.Step();
  EXPECT_EQ(b.backlog.Scroll(), 150 * 100 / 396 - 100 + 48);
}

TEST(BacklogScreen, TheClosingInputs) {
  struct TCase {
    const char* what;
    void (*press)(TInputState&, TSettings&);
    bool closes;
  };
  const TCase cases[] = {
      {"right click", [](TInputState& in, TSettings&) { in.rightPressed = 1; }, true},
      {"first extra button", [](TInputState& in, TSettings&) { in.x1Pressed = 1; }, true},
      {"middle click for the backlog",
       [](TInputState& in, TSettings& s) {
         s.MiddleClick = 1;
         in.middlePressed = 1;
       },
       true},
      {"middle click for the voice", [](TInputState& in, TSettings&) { in.middlePressed = 1; }, false},
      {"left click with LeftClick bit 1",
       [](TInputState& in, TSettings& s) {
         s.LeftClick = 2;
         in.leftPressed = 1;
       },
       true},
      {"left click without it",
       [](TInputState& in, TSettings& s) {
         s.LeftClick = 1;
         in.leftPressed = 1;
       },
       false},
      {"wheel towards the user", [](TInputState& in, TSettings&) { in.wheel = -1.0f; }, false},
  };
  for (const TCase& c : cases) {
    TBacklog b(30);
    c.press(b.input, b.settings);
    b.Step();
    EXPECT_EQ(b.settings.LogMode, !c.closes) << c.what;
  }
}

}  // namespace
