/*
 * Drives the settings screen through its screen stack with simulated pointer input, then checks
 * the values left in TSettings and the places of the knobs. A test of the screen builds a TConfig,
 * which opens it, sets up the settings and runs one step before the first click. Input is written
 * to the shared TInputState, a step of the stack consumes it, and the result is read back from the
 * same settings object. The knob arithmetic is also checked alone, without a screen.
 */
#include "screens/configscreen.h"

#include <gtest/gtest.h>

#include "config/inputstate.h"
#include "config/settings.h"
#include "screens/systemscreens.h"

namespace {

using screens::TConfigScreen;

constexpr int32_t kFontSpeedSlider = 0;
constexpr int32_t kAlphaSlider = 9;
// A knob's left edge is its track's x plus KnobOffset, which runs from 0 to 233.
constexpr int32_t kFirstTrackX = 350;
constexpr int32_t kFirstTrackY = 234;
constexpr int32_t kAlphaTrackX = 943;
constexpr int32_t kAlphaTrackY = 304;

struct TConfig {
  TSettings settings;
  TInputState input;
  bool menusChanged = false;
  screens::TScreenContext context{nullptr, nullptr, settings, input, menusChanged};
  screens::TSystemScreens stack;
  // Constructed from stack, so it must stay declared after it.
  TConfigScreen screen{stack};

  TConfig() { stack.Open(screen); }
  void Step() {
    stack.Run(context);
    // A press counts for one step; left raised, it would act again in the next.
    input.ClearEvents();
  }
  void Move(int32_t x, int32_t y) {
    input.mouseX = x;
    input.mouseY = y;
    Step();
  }
  void Press(int32_t x, int32_t y) {
    input.leftPressed = input.leftDown = 1;
    Move(x, y);
  }
  // The left button stays down while the pointer moves.
  void Drag(int32_t x, int32_t y) {
    input.leftDown = 1;
    Move(x, y);
  }
  // Runs a step with the button up at the last pointer position, so a click takes two steps.
  void Release() {
    input.leftDown = 0;
    Move(input.mouseX, input.mouseY);
  }
  void Click(int32_t x, int32_t y) {
    Press(x, y);
    Release();
  }
};

TEST(ConfigScreen, PressingTheFarLeftOfTheSpeedTrackMakesTextSlowest) {
  TConfig c;
  c.settings.FontSpeed = 2;
  c.Step();
  // The scale runs backwards, with speed 3 at the left end: speed 2 is index 1 of 0 to 3, and 1 *
  // 233 / 3 gives 77.
  EXPECT_EQ(c.screen.KnobOffset(kFontSpeedSlider), 77);
  c.Click(kFirstTrackX, kFirstTrackY + 5);
  EXPECT_EQ(c.settings.FontSpeed, 3);
  EXPECT_EQ(c.screen.KnobOffset(kFontSpeedSlider), 0);
}

TEST(ConfigScreen, TheAlphaKnobFollowsThePointerWhereItWasGrabbed) {
  struct TCase {
    int32_t dragToOffset;
    uint32_t alpha;
  };
  // Offset 116 is where the knob already stands, yet holding it there gives 127: 128 * 233 / 255
  // was cut to 116, and 116 * 255 / 233 = 126.95 rounds to 127. Offsets 400 and -50 stop at the
  // ends.
  for (const TCase& t : {TCase{116, 127}, TCase{400, 255}, TCase{-50, 0}, TCase{233, 255}}) {
    TConfig c;
    c.Step();
    // The factory alpha 0x80 puts the knob at 116; grab it 5 pixels in.
    const int32_t knobX = kAlphaTrackX + c.screen.KnobOffset(kAlphaSlider);
    c.Press(knobX + 5, kAlphaTrackY + 4);
    // Grabbing the knob must not change the value; the next held step does.
    EXPECT_EQ(static_cast<uint32_t>(c.settings.TextColorBackground), 0x80000000u);
    // Off the track too, until the button is let go.
    c.Drag(kAlphaTrackX + t.dragToOffset + 5, kAlphaTrackY + 100);
    c.Release();
    EXPECT_EQ(static_cast<uint32_t>(c.settings.TextColorBackground), t.alpha << 24) << t.dragToOffset;
  }
}

TEST(ConfigScreen, KnobArithmetic) {
  EXPECT_EQ(screens::KnobOffsetOf(1, 4), 77);
  EXPECT_EQ(screens::KnobOffsetOf(255, 256), 233);
  EXPECT_EQ(screens::StepIndexAt(116, 256), 127);
  EXPECT_EQ(screens::StepIndexAt(38, 4), 0);
  EXPECT_EQ(screens::StepIndexAt(39, 4), 1);
  EXPECT_EQ(screens::StepIndexAt(233, 2), 1);
}

TEST(ConfigScreen, RadioPairsSetTheirSettings) {
  struct TCase {
    int32_t x, y;
    bool (*check)(const TSettings&);
  };
  const TCase cases[] = {
      {483 + 5, 194 + 5, [](const TSettings& s) { return s.SkipMode == 1; }},
      {1012 + 5, 194 + 5, [](const TSettings& s) { return s.NoConfirmDialog; }},
      {1012 + 5, 229 + 5, [](const TSettings& s) { return s.NoEffect; }},
      {1077 + 5, 265 + 5, [](const TSettings& s) { return s.FullScreenMode; }},
  };
  for (const TCase& t : cases) {
    TConfig c;
    c.Step();
    c.Click(t.x, t.y);
    EXPECT_TRUE(t.check(c.settings)) << t.x << "," << t.y;
  }
}

TEST(ConfigScreen, ResetWithoutConfirmationRestoresFactoryValuesButKeepsTheWindowSize) {
  TConfig c;
  const TSettings factory;
  c.settings.NoConfirmDialog = true;
  c.settings.FontSpeed = 0;
  c.settings.MusicVolume = 4;
  c.settings.CVList = 0;
  c.settings.FontDecoration = 2;
  c.settings.ScreenResolution = 2;
  c.settings.DesktopScreenWidth = 1600;
  c.Step();
  c.Click(1038 + 10, 572 + 10);
  EXPECT_FALSE(c.stack.Asking());
  EXPECT_EQ(c.settings.ScreenResolution, 2);
  EXPECT_EQ(c.settings.DesktopScreenWidth, 1600);
  // Level the two kept fields so that Equals judges the others.
  c.settings.ScreenResolution = factory.ScreenResolution;
  c.settings.DesktopScreenWidth = factory.DesktopScreenWidth;
  EXPECT_TRUE(c.settings.Equals(factory));
  EXPECT_EQ(c.screen.KnobOffset(kFontSpeedSlider), 77);
}

TEST(ConfigScreen, ResetAsksFirstAndReturnsToTheScreen) {
  TConfig c;
  c.settings.FontSpeed = 0;
  c.Step();
  c.Click(1038 + 10, 572 + 10);
  ASSERT_TRUE(c.stack.Asking());
  c.Click(370 + 10, 363 + 10);  // yes
  EXPECT_EQ(c.settings.FontSpeed, 2);
  EXPECT_TRUE(c.stack.Showing(c.screen));
}

TEST(ConfigScreen, CloseButtonAndRightClickCloseEvenWhileAKnobIsHeld) {
  TConfig c;
  c.Step();
  c.Click(1168 + 10, 650 + 10);
  EXPECT_FALSE(c.stack.IsOpen());

  TConfig held;
  held.Step();
  held.Press(kFirstTrackX + 100, kFirstTrackY + 5);
  // Raised before Drag, so one step sees both the held knob and the right click.
  held.input.rightPressed = 1;
  held.Drag(kFirstTrackX + 120, kFirstTrackY + 5);
  EXPECT_FALSE(held.stack.IsOpen());
}

}  // namespace
