/*
 * Checks ParseAutomationLine, which turns one line of an automation script into a frame number and
 * a list of input events. The tests cover the events each command yields, the lines it refuses,
 * and the values that pad and stick events carry.
 */
#include "app/automation.h"

#include <gtest/gtest.h>

namespace {

using platform::TEvent;

TEST(AutomationScript, LinesBecomeEventsAtTheirFrames) {
  struct TCase {
    const char* line;
    int32_t frame;
    std::vector<TEvent::TKind> kinds;
  };
  // Mouse buttons are preceded by a move to their position, so a click yields three events. A key
  // with a modifier, such as "alt+enter", still yields one press and one release.
  const TCase cases[] = {
      {"3 click 10 20", 3, {TEvent::TKind::MouseMove, TEvent::TKind::ButtonDown, TEvent::TKind::ButtonUp}},
      {"0 move 5 5", 0, {TEvent::TKind::MouseMove}},
      {"7 down 1 2 right", 7, {TEvent::TKind::MouseMove, TEvent::TKind::ButtonDown}},
      {"8 up 1 2 right", 8, {TEvent::TKind::MouseMove, TEvent::TKind::ButtonUp}},
      {"2 key enter", 2, {TEvent::TKind::KeyDown, TEvent::TKind::KeyUp}},
      {"2 keydown ctrl", 2, {TEvent::TKind::KeyDown}},
      {"5 key alt+enter", 5, {TEvent::TKind::KeyDown, TEvent::TKind::KeyUp}},
      {"5 keydown ctrl+L", 5, {TEvent::TKind::KeyDown}},
      {"4 wheel -2", 4, {TEvent::TKind::Wheel}},
      {"4 char 3", 4, {TEvent::TKind::Char}},
      {"9 command 40004", 9, {TEvent::TKind::Command}},
      {"9 close", 9, {TEvent::TKind::Close}},
      {"6 pad a", 6, {TEvent::TKind::PadDown, TEvent::TKind::PadUp}},
      {"6 pad start", 6, {TEvent::TKind::PadDown, TEvent::TKind::PadUp}},
      {"6 stick 0 -100", 6, {TEvent::TKind::PadStick}},
      {"6 stick 50 0 right", 6, {TEvent::TKind::PadStick}},
  };
  for (const TCase& c : cases) {
    // No case expects -1, so a frame left unset would show up.
    int32_t frame = -1;
    std::vector<TAutomation::TAction> actions;
    ASSERT_TRUE(ParseAutomationLine(c.line, frame, actions)) << c.line;
    EXPECT_EQ(frame, c.frame) << c.line;
    // Has to stop the test on a mismatch, because the loop below indexes both lists by the same
    // position.
    ASSERT_EQ(actions.size(), c.kinds.size()) << c.line;
    for (size_t i = 0; i < actions.size(); ++i) EXPECT_EQ(actions[i].event.kind, c.kinds[i]) << c.line;
  }
}

// The refused lines include missing and surplus words, unknown names, negative numbers, and a
// stick deflection of 101, one past the full 100 used elsewhere.
TEST(AutomationScript, MalformedLinesAreRejectedAndCommentsIgnored) {
  for (const char* line :
       {"x click 1 2", "1 click 1", "1 click 1 2 sideways", "1 key f13", "1 fly", "-1 close", "1 stall -5",
        "1 close now", "1 pad", "1 pad z", "1 pad a b", "1 stick 0", "1 stick 101 0", "1 stick 0 0 middle"}) {
    int32_t frame = 0;
    std::vector<TAutomation::TAction> actions;
    EXPECT_FALSE(ParseAutomationLine(line, frame, actions)) << line;
  }
  // Comments and blank lines succeed without adding an action, which sets them apart from
  // malformed lines.
  int32_t frame = 0;
  std::vector<TAutomation::TAction> actions;
  EXPECT_TRUE(ParseAutomationLine("# nothing", frame, actions));
  EXPECT_TRUE(ParseAutomationLine("   ", frame, actions));
  EXPECT_TRUE(actions.empty());
}

TEST(AutomationScript, PadAndStickCarryTheirButtonAndDeflection) {
  int32_t frame = 0;
  std::vector<TAutomation::TAction> actions;
  ASSERT_TRUE(ParseAutomationLine("1 pad l1", frame, actions));
  ASSERT_TRUE(ParseAutomationLine("1 stick -100 50 right", frame, actions));
  // The second call appends to the same list: the pad's press and release take places 0 and 1, so
  // the stick is at 2.
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_EQ(actions[0].event.pad, platform::TPadButton::L1);
  EXPECT_EQ(actions[2].event.stick, platform::TStick::Right);
  // Deflections are percentages of kStickMax: -100 is the full negative value and 50 is half.
  EXPECT_EQ(actions[2].event.x, -platform::kStickMax);
  EXPECT_EQ(actions[2].event.y, platform::kStickMax / 2);
}

}  // namespace
