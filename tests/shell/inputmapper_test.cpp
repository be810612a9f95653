/*
 * Feeds pad, key, stick and mouse events through TInputMapper and checks the events that come out.
 * Map translates one event at once, while Tick gives what time alone brings about: repeats of held
 * buttons and the pointer's travel under the right stick. Both fill a list and take the time as an
 * argument, so the tests choose their own clock values and need no waiting. The mapper remembers
 * what is held, how the sticks lean and where the pointer is, so the order of calls within a test
 * matters.
 */
#include "shell/inputmapper.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "resources/commandids.h"

namespace {

using platform::TEvent;
using platform::TKey;
using platform::TPadButton;
using K = TEvent::TKind;

TEvent Pad(K kind, TPadButton button) {
  TEvent event;
  event.kind = kind;
  event.pad = button;
  return event;
}

TEvent Stick(platform::TStick stick, int32_t x, int32_t y) {
  TEvent event;
  event.kind = K::PadStick;
  event.stick = stick;
  event.x = x;
  event.y = y;
  return event;
}

// GoogleTest builds a new fixture for each test, so a button left held in one does not repeat in
// the next.
class InputMapperTest : public ::testing::Test {
protected:
  // Each call starts with an empty list, so the result holds the events of this call alone, though
  // the mapper keeps its state between calls.
  std::vector<TEvent> Map(const TEvent& event, uint32_t now = 0) {
    std::vector<TEvent> out;
    mapper.Map(event, now, out);
    return out;
  }
  std::vector<TEvent> Tick(uint32_t now) {
    std::vector<TEvent> out;
    mapper.Tick(now, out);
    return out;
  }

  TInputMapper mapper{1280, 720};
};

// Each default button sends what its action's key or menu command sends;
// a key action lets its key go with the button.
TEST_F(InputMapperTest, PadButtonsSendTheirActionsKeysCommandsAndWheel) {
  struct TCase {
    TPadButton button;
    K kind;
    TKey key;
    int32_t command;
    int32_t wheel;
  };
  const TCase cases[] = {
      {TPadButton::A, K::KeyDown, TKey::Enter, 0, 0},
      {TPadButton::B, K::KeyDown, TKey::Escape, 0, 0},
      {TPadButton::X, K::Command, TKey::Other, cmd::kTextWindow, 0},
      {TPadButton::Y, K::Command, TKey::Other, cmd::kLogMode, 0},
      {TPadButton::Start, K::Command, TKey::Other, cmd::kOpenConfiguration, 0},
      {TPadButton::Back, K::Command, TKey::Other, cmd::kOpenMenuBar, 0},
      {TPadButton::L1, K::Command, TKey::Other, cmd::kSkip, 0},
      {TPadButton::R1, K::Command, TKey::Other, cmd::kAutoMode, 0},
      {TPadButton::L2, K::Wheel, TKey::Other, 0, 120},
      {TPadButton::R2, K::Wheel, TKey::Other, 0, -120},
      {TPadButton::Up, K::KeyDown, TKey::Up, 0, 0},
      {TPadButton::Down, K::KeyDown, TKey::Down, 0, 0},
      {TPadButton::Left, K::KeyDown, TKey::Left, 0, 0},
      {TPadButton::Right, K::KeyDown, TKey::Right, 0, 0},
  };
  for (const TCase& c : cases) {
    const std::vector<TEvent> down = Map(Pad(K::PadDown, c.button));
    ASSERT_EQ(down.size(), 1u) << static_cast<int>(c.button);
    EXPECT_EQ(down[0].kind, c.kind) << static_cast<int>(c.button);
    EXPECT_EQ(down[0].key, c.key) << static_cast<int>(c.button);
    EXPECT_EQ(down[0].command, c.command) << static_cast<int>(c.button);
    EXPECT_EQ(down[0].wheelDelta, c.wheel) << static_cast<int>(c.button);
    const std::vector<TEvent> up = Map(Pad(K::PadUp, c.button));
    // Only key actions have something to let go; commands and wheel steps are complete on the
    // press, so their release sends nothing.
    ASSERT_EQ(up.size(), c.kind == K::KeyDown ? 1u : 0u) << static_cast<int>(c.button);
    if (!up.empty()) EXPECT_EQ(up[0].kind, K::KeyUp);
    if (!up.empty()) EXPECT_EQ(up[0].key, c.key);
  }
}

// The shortcuts stay; an unbound key passes as it came; a key bound to a
// key action sends that key.
TEST_F(InputMapperTest, KeysFollowTheBindings) {
  struct TCase {
    TKey key;
    uint32_t character;
    bool ctrl, alt;
    K kind;
    int32_t command;
    TKey sent;
    bool repeat = false;
  };
  TBindings bindings = TBindings::Defaults();
  TInput space;
  ASSERT_TRUE(ParseInput("space", space));
  // Space takes the place of Enter as the key of Advance. Space below therefore arrives as Enter,
  // while Enter itself is now unbound and passes through unchanged, even as a repeat.
  bindings.Rebind(TAction::Advance, space);
  mapper.SetBindings(bindings);
  const TCase cases[] = {
      {TKey::Enter, '\r', false, true, K::Command, cmd::kFullScreen, TKey::Other},
      {TKey::Other, 'l', true, false, K::Command, cmd::kQuickLoadFirst, TKey::Other},
      {TKey::Other, 'l', false, false, K::KeyDown, 0, TKey::Other},
      {TKey::Enter, '\r', true, false, K::KeyDown, 0, TKey::Enter},
      {TKey::Other, 'x', true, false, K::KeyDown, 0, TKey::Other},
      {TKey::Space, ' ', false, false, K::KeyDown, 0, TKey::Enter},
      {TKey::Other, 'v', false, false, K::Command, cmd::kSelfVoicing, TKey::Other},
      {TKey::Enter, '\r', false, false, K::KeyDown, 0, TKey::Enter, true},
  };
  for (const TCase& c : cases) {
    TEvent key;
    key.kind = K::KeyDown;
    key.key = c.key;
    key.character = c.character;
    key.ctrl = c.ctrl;
    key.alt = c.alt;
    key.repeat = c.repeat;
    const std::vector<TEvent> out = Map(key);
    ASSERT_EQ(out.size(), 1u) << c.character;
    EXPECT_EQ(out[0].kind, c.kind) << c.character;
    EXPECT_EQ(out[0].command, c.command) << c.character;
    EXPECT_EQ(out[0].key, c.sent) << c.character;
  }
  // A held shortcut (a plain letter too) acts once, not again as the key repeats.
  for (const char letter : {'v', 'q'}) {
    TEvent held;
    held.kind = K::KeyDown;
    held.character = letter;
    held.ctrl = letter == 'q';
    held.repeat = true;
    EXPECT_TRUE(Map(held).empty()) << letter;
  }
}

TEST_F(InputMapperTest, AHeldDirectionOrTriggerRepeatsAndACommandDoesNot) {
  Map(Pad(K::PadDown, TPadButton::Down), 1000);
  Map(Pad(K::PadDown, TPadButton::L2), 1000);
  Map(Pad(K::PadDown, TPadButton::Y), 1000);
  // The delay runs from the press at 1000, and the repeat falls due exactly when it ends, not a
  // millisecond earlier.
  EXPECT_TRUE(Tick(1000 + kPadRepeatDelayMs - 1).empty());
  const std::vector<TEvent> first = Tick(1000 + kPadRepeatDelayMs);
  ASSERT_EQ(first.size(), 2u);
  // Looks events up by kind, so the order of the key and wheel repeats is left open.
  const auto sent = [&first](K kind) {
    return std::find_if(first.begin(), first.end(), [kind](const TEvent& e) { return e.kind == kind; });
  };
  ASSERT_NE(sent(K::KeyDown), first.end());
  EXPECT_TRUE(sent(K::KeyDown)->repeat);
  EXPECT_EQ(sent(K::KeyDown)->key, TKey::Down);
  EXPECT_NE(sent(K::Wheel), first.end());
  // Further repeats are spaced by the period, counted from the first one.
  EXPECT_TRUE(Tick(1000 + kPadRepeatDelayMs + kPadRepeatPeriodMs - 1).empty());
  EXPECT_EQ(Tick(1000 + kPadRepeatDelayMs + kPadRepeatPeriodMs).size(), 2u);
  Map(Pad(K::PadUp, TPadButton::Down), 2000);
  // The trigger's release sends no event but still has to end its repeats.
  Map(Pad(K::PadUp, TPadButton::L2), 2000);
  EXPECT_TRUE(Tick(5000).empty());
}

// The left stick presses the direction it leans to most, past the dead
// zone, holds it down to the release deflection and lets it go at the centre.
TEST_F(InputMapperTest, TheLeftStickMovesAsTheDPadWithADeadZone) {
  using platform::TStick;
  EXPECT_TRUE(Map(Stick(TStick::Left, 0, kStickPressDeflection - 1)).empty());
  std::vector<TEvent> out = Map(Stick(TStick::Left, 1000, kStickPressDeflection));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].kind, K::KeyDown);
  EXPECT_EQ(out[0].key, TKey::Down);
  // Exactly the release deflection still counts as held; the gap between the two limits keeps a
  // stick that trembles near one of them from pressing again and again.
  EXPECT_TRUE(Map(Stick(TStick::Left, 0, kStickReleaseDeflection)).empty());
  // Swinging from down to left lets the old key go before the new one is pressed, so the two
  // directions are not held at once.
  out = Map(Stick(TStick::Left, -platform::kStickMax, 0));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].kind, K::KeyUp);
  EXPECT_EQ(out[0].key, TKey::Down);
  EXPECT_EQ(out[1].kind, K::KeyDown);
  EXPECT_EQ(out[1].key, TKey::Left);
  out = Map(Stick(TStick::Left, 0, 0));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].kind, K::KeyUp);
}

// The right stick moves the pointer from where the mouse left it, faster
// the further it leans, never off the picture; the system pointer follows.
TEST_F(InputMapperTest, TheRightStickMovesThePointerBySpeed) {
  using platform::TStick;
  std::vector<std::pair<int32_t, int32_t>> moved;
  mapper.movePointer = [&moved](int32_t x, int32_t y) { moved.emplace_back(x, y); };
  TEvent mouse;
  mouse.kind = K::MouseMove;
  mouse.x = 640;
  mouse.y = 360;
  Map(mouse, 0);
  Map(Stick(TStick::Right, kPointerDeadZone, 0), 0);
  EXPECT_TRUE(Tick(100).empty());
  Map(Stick(TStick::Right, platform::kStickMax, platform::kStickMax / 2), 100);
  std::vector<TEvent> out = Tick(200);
  ASSERT_EQ(out.size(), 1u);
  // The ticks at 100 and 200 are 100 ms apart, a tenth of a second, and full lean covers
  // kPointerSpeed pixels per second.
  const int32_t fullStep = static_cast<int32_t>(kPointerSpeed / 10);
  EXPECT_EQ(out[0].x, 640 + fullStep);
  EXPECT_GT(out[0].y, 360);
  // Half the lean gives less than half the speed.
  EXPECT_LT(out[0].y, 360 + fullStep / 2);
  for (uint32_t now = 300; now < 3000; now += 100) Tick(now);
  ASSERT_FALSE(moved.empty());
  // The pointer is held to the last pixel of the 1280 by 720 picture, one less than its width and
  // height.
  EXPECT_EQ(moved.back(), std::make_pair(1279, 719));
  Map(Stick(TStick::Right, 0, 0), 3000);
  EXPECT_TRUE(Tick(3100).empty());
}

}  // namespace
