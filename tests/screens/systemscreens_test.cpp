/*
 * Checks the yes/no question that the system screens can put in front of the player: its text, its
 * answers and the screen shown afterwards. A test usually opens a plain screen, asks with Confirm,
 * and answers through simulated mouse steps. The yes action is a callback that runs when the
 * question is answered, or inside Confirm itself when the settings turn questions off.
 */
#include "screens/systemscreens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/inputstate.h"
#include "config/settings.h"

namespace {

using screens::TScreenContext;
using screens::TSystemScreens;

// A screen with no content of its own, so the tests have something for a question to cover and
// return to.
struct TCountingScreen : screens::TScreen {
  int opened = 0;
  int runs = 0;
  void Open() override { ++opened; }
  void Run(TScreenContext&) override { ++runs; }
};

struct TScreens {
  TSettings settings;
  TInputState input;
  bool menusChanged = false;
  TScreenContext context{nullptr, nullptr, settings, input, menusChanged};
  TSystemScreens screens;
  TCountingScreen save;

  void Step() {
    screens.Run(context);
    input.ClearEvents();
  }
  // Runs a press step and a release step, so the click is complete whether a button acts on the
  // press or on the release.
  void Click(int32_t x, int32_t y) {
    input.mouseX = x;
    input.mouseY = y;
    input.leftPressed = input.leftDown = 1;
    Step();
    input.leftDown = 0;
    Step();
  }
};

TEST(Confirmation, TheQuestionsKeyIsDroppedAndEachLineShown) {
  struct TCase {
    const char* text;
    std::vector<std::string> lines;
  };
  // Text up to the colon goes, and text without a colon stays whole. A final newline adds no empty
  // line, but an empty line between two others is kept.
  for (const TCase& c : {TCase{"no key", {"no key"}}, TCase{"KEY:one\ntwo", {"one", "two"}},
                         TCase{"K:one\n", {"one"}}, TCase{"K:a\n\nb", {"a", "", "b"}}}) {
    TScreens s;
    s.screens.Confirm(s.context, c.text, nullptr, false);
    EXPECT_EQ(s.screens.Confirmation().Lines(), c.lines) << c.text;
  }
}

TEST(Confirmation, YesRunsItsActionAndReturnsToTheScreenThatAsked) {
  TScreens s;
  int yes = 0;
  s.screens.Open(s.save);
  s.screens.Confirm(
      s.context, "Q:overwrite?", [&](TScreenContext&) { ++yes; }, false);
  s.screens.Confirm(s.context, "Q:second", nullptr, false);  // ignored while one is open
  s.Click(400, 380);
  EXPECT_EQ(yes, 1);
  EXPECT_TRUE(s.screens.Showing(s.save));
  // The lines are still those of the first question, so the second Confirm replaced neither its
  // text nor its action.
  EXPECT_EQ(s.screens.Confirmation().Lines(), std::vector<std::string>{"overwrite?"});
}

TEST(Confirmation, ARightClickOrNoAnswersNoAndAYesMayReturnToTheStory) {
  TScreens s;
  int yes = 0;
  s.screens.Open(s.save);
  s.screens.Confirm(
      s.context, "Q:load?", [&](TScreenContext&) { ++yes; }, false);
  s.input.rightPressed = 1;
  s.Step();
  EXPECT_TRUE(s.screens.Showing(s.save));

  s.screens.Confirm(
      s.context, "Q:load?", [&](TScreenContext&) { ++yes; }, false);
  s.Click(800, 380);
  EXPECT_TRUE(s.screens.Showing(s.save));
  EXPECT_EQ(yes, 0);

  s.screens.Confirm(
      s.context, "Q:load?",
      [&](TScreenContext&) {
        ++yes;
        // The action itself closes the screens, and this wins over the usual return to the screen
        // that asked.
        s.screens.ReturnToStory();
      },
      false);
  s.Click(400, 380);
  EXPECT_EQ(yes, 1);
  EXPECT_FALSE(s.screens.IsOpen());
}

TEST(Confirmation, WithNoConfirmDialogTheYesActionRunsAtOnce) {
  TScreens s;
  s.settings.NoConfirmDialog = true;
  int yes = 0;
  s.screens.Confirm(
      s.context, "RETURN_TITLE:?", [&](TScreenContext&) { ++yes; }, true);
  // No step has run yet, so the action must have been called from within Confirm.
  EXPECT_EQ(yes, 1);
  EXPECT_FALSE(s.screens.IsOpen());
}

}  // namespace
