/*
 * Drives a list of on-screen buttons with simulated mouse and key input and checks which buttons
 * act. The fixture places the buttons, gives each a callback that logs the id it was called with,
 * and turns one set of pointer values into one step of the list. A step is Prepare followed by
 * Run, after which the one-shot events are cleared, so a press must be given again to count twice.
 * The tests then compare the log, or the list's bit masks, with what the input should have caused.
 */
#include "screens/screenbutton.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "config/inputstate.h"
#include "config/settings.h"

namespace {

using screens::TButtonList;
using screens::TScreenButton;
using screens::TScreenContext;

// A list of buttons 100 wide side by side on y 0-49, recording every action.
struct TButtons {
  TSettings settings;
  TInputState input;
  bool menusChanged = false;
  TScreenContext context{nullptr, nullptr, settings, input, menusChanged};
  TButtonList list;
  std::vector<uint32_t> acted;

  // Callers finish with the returned reference before adding another button, because a container
  // that grows may move its elements.
  TScreenButton& Add(uint32_t id) {
    TScreenButton button;
    button.id = id;
    // The count before insertion gives the position: the first button starts at x 0, the third at
    // x 200.
    button.Place(static_cast<int16_t>(100 * list.items.size()), 0, 100, 50);
    // The callback keeps a pointer to this fixture, so the fixture must stay at one address while
    // its list is in use.
    button.onClick = [this](TScreenContext&, uint32_t fired) { acted.push_back(fired); };
    list.items.push_back(button);
    return list.items.back();
  }
  // One step with the pointer at (x, y) and the left button as given.
  bool Step(int32_t x, int32_t y, bool pressed, bool down, uint32_t inactive = 0) {
    input.mouseX = x;
    input.mouseY = y;
    input.leftPressed = pressed;
    input.leftDown = down;
    list.Prepare();
    const bool result = list.Run(context, inactive);
    input.ClearEvents();
    return result;
  }
};

TEST(ButtonList, ReleaseOverTheButtonActsOnceAndReleaseOffDoesNothing) {
  TButtons b;
  b.Add(1).fireOnRelease = true;
  EXPECT_TRUE(b.Step(50, 20, true, true));
  EXPECT_TRUE(b.acted.empty());
  b.Step(250, 20, false, false);  // released off the button
  b.Step(50, 20, false, false);
  EXPECT_TRUE(b.acted.empty());

  // Press, hold, release and an idle step together leave one entry, so neither the hold nor the
  // step after the release fires again.
  b.Step(50, 20, true, true);
  b.Step(50, 20, false, true);
  b.Step(50, 20, false, false);
  b.Step(50, 20, false, false);
  EXPECT_EQ(b.acted, std::vector<uint32_t>{1});
}

TEST(ButtonList, OnlyTheLastButtonThatFiredActs) {
  TButtons b;
  b.Add(1).keys = screens::kKeyDown;
  b.Add(2).keys = screens::kKeyDown;
  // Both buttons answer the same key and the pointer is off both, so the key alone decides; the
  // mask ends as 2, without the bit of button 1.
  b.input.downPressed = b.input.downDown = 1;
  b.Step(900, 300, false, false);
  EXPECT_EQ(b.acted, std::vector<uint32_t>{2});
  EXPECT_EQ(b.list.firedMask, 2u);
}

TEST(ButtonList, AHeldButtonRepeatsSixteenStepsAfterThePressThenEverySecondStep) {
  TButtons b;
  b.Add(4).autoRepeat = true;
  std::vector<int> steps;
  for (int step = 0; step <= 22; ++step) {
    // Emptying the log before each step makes a non-empty log mean that the button fired in this
    // very step.
    b.acted.clear();
    b.Step(50, 20, step == 0, true);
    if (!b.acted.empty()) steps.push_back(step);
  }
  EXPECT_EQ(steps, (std::vector<int>{0, 16, 18, 20, 22}));
}

TEST(ButtonList, HitTestFollowsTheRectangleTheDiagonalAndTheMasks) {
  TButtons b;
  TScreenButton& slanted = b.Add(1);
  slanted.diagonalMin = 40;
  slanted.diagonalMax = 100;
  b.Add(2).isVisible = [](TScreenContext&, uint32_t) { return false; };
  b.Add(4);
  struct TCase {
    int32_t x, y;
    uint32_t inactive;
    bool hit;
  };
  // The first three points have x + y of 20, 40 and 105 against the limits 40 and 100, so the
  // lower limit itself still hits. The rest try the hidden button, the plain one, the same one
  // masked out by its id 4, and y 50, just below the last row.
  for (const TCase& c :
       {TCase{10, 10, 0, false}, TCase{30, 10, 0, true}, TCase{60, 45, 0, false}, TCase{150, 20, 0, false},
        TCase{250, 20, 0, true}, TCase{250, 20, 4, false}, TCase{250, 50, 0, false}})
    EXPECT_EQ(b.Step(c.x, c.y, false, false, c.inactive), c.hit) << c.x << "," << c.y;
}

TEST(ButtonList, AKeyActsWithThePointerElsewhereAndADisabledButtonNever) {
  TButtons b;
  b.Add(1).keys = screens::kKeyPageDown;
  TScreenButton& off = b.Add(2);
  off.keys = screens::kKeyPageUp;
  off.isEnabled = [](TScreenContext&, uint32_t) { return false; };
  b.input.pageDownPressed = b.input.pageDownDown = 1;
  b.input.pageUpPressed = b.input.pageUpDown = 1;
  b.Step(900, 600, false, false);
  EXPECT_EQ(b.acted, std::vector<uint32_t>{1});
  // The mask is 1 | 2: a key press marks its button as hovered even when that button is disabled
  // and does not act.
  EXPECT_EQ(b.list.hoveredMask, 3u);
}

TEST(ButtonList, AListSkippedForAStepForgetsItsPress) {
  TButtons b;
  b.Add(1).fireOnRelease = true;
  // The press is taken here. The second Prepare below follows one that had no Run, which drops the
  // press, so the later release over the button finds nothing to complete.
  b.Step(50, 20, true, true);
  EXPECT_EQ(b.list.pressedMask, 1u);
  b.list.Prepare();  // run, but skipped in the step before
  b.list.Prepare();
  b.list.Run(b.context);
  b.Step(50, 20, false, false);
  EXPECT_TRUE(b.acted.empty());
}

struct TRolloverLog : screens::TRolloverListener {
  // The label arrives as a view; building a string from it keeps the log valid whatever happens to
  // the viewed text later.
  void RolledOver(std::string_view label) override { labels.emplace_back(label); }
  std::vector<std::string> labels;
};

// The listener hears a button once as it becomes the rollover (by pointer
// or by key), never while it stays one; disabled and silent buttons say
// nothing.
TEST(ButtonList, AButtonThatBecomesTheRolloverTellsItsLabelOnce) {
  TButtons b;
  TRolloverLog log;
  b.context.rollover = &log;
  b.Add(1).label = "はい";
  b.Add(2).label = "いいえ";
  b.Add(4);
  TScreenButton& disabled = b.Add(8);
  disabled.label = "設定";
  disabled.isEnabled = [](TScreenContext&, uint32_t) { return false; };
  b.list.items[1].keys = screens::kKeyDown;
  // The stops are button 1 twice, button 2 twice, the unlabelled button, the disabled one, then
  // button 1 again, which yields three labels. The key step that follows moves the rollover to
  // button 2 while the pointer rests on button 1, giving the fourth.
  for (const int32_t x : {50, 60, 150, 150, 250, 350, 50}) b.Step(x, 20, false, false);
  b.input.downPressed = 1;
  b.Step(50, 20, false, false);
  EXPECT_EQ(log.labels, (std::vector<std::string>{"はい", "いいえ", "はい", "いいえ"}));
}

}  // namespace
