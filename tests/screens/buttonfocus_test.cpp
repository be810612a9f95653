#include "screens/buttonfocus.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "config/inputstate.h"
#include "config/settings.h"
#include "screens/screenbutton.h"

namespace {

using screens::EntryInDirection;
using screens::NearestInDirection;
using screens::TFocusDirection;
using screens::TFocusRect;
using D = TFocusDirection;

// Three in a row, one straight under the first (farther than the small one
// just off to its lower right), one under the last, and a wide one at the
// bottom:
//   A . B . C
//   . s . . .
//   D . . . E
//   . . F F .
constexpr std::array<TFocusRect, 7> kLayout{{
    {0, 0, 100, 50},      // 0 A, centre (50, 25)
    {300, 0, 100, 50},    // 1 B
    {600, 0, 100, 50},    // 2 C
    {90, 60, 40, 30},     // 3 s, centre (110, 75): near A, but off to the side
    {0, 120, 100, 50},    // 4 D, centre (50, 145)
    {600, 120, 100, 50},  // 5 E
    {250, 250, 300, 50},  // 6 F, centre (400, 275)
}};

TEST(FocusMoves, GoToTheNearestButtonThatWayOrNowhere) {
  struct TCase {
    int from;
    D direction;
    int expected;
  };
  for (const TCase& c : {
           TCase{1, D::Right, 2},   // along the row
           TCase{0, D::Right, 3},   // s lies nearer than B, a little across
           TCase{2, D::Right, -1},  // the row's end
           TCase{0, D::Up, -1},     // the top edge
           TCase{0, D::Left, -1},
           TCase{0, D::Down, 4},  // straight ahead beats the nearer one off to the side
           TCase{2, D::Down, 5},
           TCase{4, D::Down, 6},  // the wide one is the only one below
           TCase{6, D::Up, 1},    // B lies nearest above F's centre
           TCase{5, D::Up, 2},
           TCase{3, D::Left, 0},  // A's centre is left of s's, though they overlap
           TCase{3, D::Up, 0},
       }) {
    EXPECT_EQ(NearestInDirection(kLayout, kLayout[size_t(c.from)], c.direction), c.expected)
        << "from " << c.from << " direction " << int(c.direction);
  }
}

TEST(FocusMoves, TheFirstPressEntersFromTheEdgeItLeaves) {
  EXPECT_EQ(EntryInDirection(kLayout, D::Down), 0);   // the topmost, then the leftmost
  EXPECT_EQ(EntryInDirection(kLayout, D::Up), 6);     // the bottommost
  EXPECT_EQ(EntryInDirection(kLayout, D::Right), 0);  // the leftmost, then the topmost
  EXPECT_EQ(EntryInDirection(kLayout, D::Left), 2);   // the rightmost, then the topmost
  EXPECT_EQ(EntryInDirection({}, D::Down), -1);
}

// Buttons 100 wide side by side on y 0-49 and one under the first, run the
// way the game runs them: the focus begins every step, then the list runs.
struct TFocusedButtons {
  TSettings settings;
  TInputState input;
  bool menusChanged = false;
  screens::TButtonFocus focus;
  screens::TScreenContext context{nullptr, nullptr, settings, input, menusChanged, &focus};
  screens::TButtonList list;
  std::vector<uint32_t> acted;

  TFocusedButtons() {
    input.mouseX = input.prevX = 900;
    input.mouseY = input.prevY = 300;
    for (uint32_t id : {1u, 2u, 4u}) Add(id, int16_t(100 * list.items.size()), 0);
    Add(8, 0, 100);
  }
  screens::TScreenButton& Add(uint32_t id, int16_t x, int16_t y) {
    screens::TScreenButton button;
    button.id = id;
    button.Place(x, y, 100, 50);
    button.fireOnRelease = true;
    button.onClick = [this](screens::TScreenContext&, uint32_t fired) { acted.push_back(fired); };
    list.items.push_back(button);
    return list.items.back();
  }
  // One step; the flag set by set (a key pressed) is raised for it alone.
  uint32_t Step(uint8_t TInputState::*set = nullptr) {
    if (set) input.*set = 1;
    focus.BeginStep(input);
    list.Prepare();
    list.Run(context);
    input.ClearEvents();
    input.leftDown = 0;
    return list.hoveredMask;
  }
  uint32_t Enter() {
    input.leftByKey = 1;
    input.leftDown = 1;
    Step(&TInputState::leftPressed);
    return Step();
  }
  void MovePointer(int32_t x, int32_t y) {
    input.mouseX = x;
    input.mouseY = y;
  }
};

TEST(ButtonFocus, NothingChangesUntilAnArrowKeyIsPressed) {
  TFocusedButtons b;
  b.MovePointer(150, 20);
  EXPECT_EQ(b.Step(), 2u);
  EXPECT_EQ(b.Step(), 2u);
  EXPECT_FALSE(b.focus.KeyboardActive());
  // Enter is a click where the pointer is.
  b.Enter();
  EXPECT_EQ(b.acted, std::vector<uint32_t>{2});
}

TEST(ButtonFocus, ArrowsMoveFromThePointersButtonAndEnterPressesTheFocus) {
  TFocusedButtons b;
  b.MovePointer(150, 20);
  b.Step();
  b.Step();
  EXPECT_EQ(b.Step(&TInputState::rightKeyPressed), 4u);  // the pointer stays on 2, which goes dark
  EXPECT_TRUE(b.focus.KeyboardActive());
  EXPECT_EQ(b.Step(&TInputState::rightKeyPressed), 4u);  // nothing further right
  EXPECT_EQ(b.Step(&TInputState::leftKeyPressed), 2u);
  EXPECT_EQ(b.Step(&TInputState::leftKeyPressed), 1u);
  EXPECT_EQ(b.Step(&TInputState::downPressed), 8u);
  b.Enter();
  EXPECT_EQ(b.acted, std::vector<uint32_t>{8});
  // The pointer moves: its button lights, and the next key moves from there.
  b.MovePointer(250, 20);
  EXPECT_EQ(b.Step(), 4u);
  EXPECT_FALSE(b.focus.KeyboardActive());
  EXPECT_EQ(b.Step(&TInputState::leftKeyPressed), 2u);
  // A click of the pointer's button is the pointer's, even unmoved.
  b.input.leftDown = 1;
  b.Step(&TInputState::leftPressed);
  b.Step();
  EXPECT_EQ(b.acted, (std::vector<uint32_t>{8, 4}));
}

TEST(ButtonFocus, ABarThatTakesOnlyLeftAndRightIgnoresUpAndDown) {
  TFocusedButtons b;
  b.list.focusAxes = screens::kFocusHorizontal;
  EXPECT_EQ(b.Step(), 0u);
  EXPECT_EQ(b.Step(&TInputState::downPressed), 0u);
  EXPECT_FALSE(b.focus.KeyboardActive());
  EXPECT_EQ(b.Step(&TInputState::rightKeyPressed), 1u);  // entered from the left
  EXPECT_EQ(b.Step(&TInputState::upPressed), 1u);
}

TEST(ButtonFocus, AButtonGoneFromTheScreenLosesTheFocus) {
  TFocusedButtons b;
  b.Step();
  EXPECT_EQ(b.Step(&TInputState::rightKeyPressed), 1u);
  // A step in which the list did not run (its screen closed): the next one
  // has no focus, and Enter presses nothing.
  b.focus.BeginStep(b.input);
  EXPECT_EQ(b.Step(), 0u);
  b.Enter();
  EXPECT_TRUE(b.acted.empty());
}

TEST(ButtonFocus, LeftAndRightStepAFocusedSliderWhichEnterDoesNotPress) {
  TFocusedButtons b;
  std::vector<int32_t> steps;
  b.list.items[3].onStep = [&steps](screens::TScreenContext&, uint32_t, int32_t step) {
    steps.push_back(step);
  };
  b.Step();
  b.Step(&TInputState::upPressed);  // enters at the bottom: the slider
  b.Step(&TInputState::rightKeyPressed);
  b.Step(&TInputState::leftKeyPressed);
  b.Step(&TInputState::leftKeyPressed);
  b.Enter();
  EXPECT_EQ(steps, (std::vector<int32_t>{1, -1, -1}));
  EXPECT_TRUE(b.acted.empty());
  EXPECT_EQ(b.Step(&TInputState::upPressed), 1u);
}

}  // namespace
