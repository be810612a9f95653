/*
 * Feeds hand-made events to the window procedure on the headless platform and checks what it
 * leaves in the input state, the settings and the event queue. The fixture shares these objects
 * with the procedure, so a test hands an event to Handle and reads the result from the fixture.
 * Closing takes two steps: a Close event may first ask through a dialog, and a Quit event follows
 * unless the player cancels.
 */
#include "shell/windowproc.h"

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "resources/dialogs.h"

namespace {

using platform::TButton;
using platform::TEvent;
using platform::TKey;

class WindowProcTest : public ::testing::Test {
protected:
  static TEvent Mouse(TEvent::TKind kind, int32_t x, int32_t y, TButton button = TButton::Left) {
    TEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.button = button;
    return e;
  }
  static TEvent Key(TEvent::TKind kind, TKey key, bool repeat = false) {
    TEvent e;
    e.kind = kind;
    e.key = key;
    e.repeat = repeat;
    return e;
  }
  // Polling removes events, so a Quit is reported once and a second true needs a new one. A false
  // result means the queue has been emptied.
  bool QuitPosted() {
    TEvent e;
    while (platform.events.Poll(e)) {
      if (e.kind == TEvent::TKind::Quit) return true;
    }
    return false;
  }

  platform::THeadlessPlatform platform;
  TShellState state;
  TSettings settings;
  TInputState input;
  TWindowProc proc{state, settings, input, platform.events, platform.dialogs, {}};
};

TEST_F(WindowProcTest, PointerMapsToTheLogicalScreenForEveryClientSize) {
  struct TCase {
    int32_t width, height, x, y, logicalX, logicalY;
  };
  // The logical screen is 1280 by 720 and fractions are cut off: in an 800 by 450 client, x 799
  // gives 799 * 1280 / 800 = 1278.4, so 1278, and y 449 gives 718.
  for (const TCase& c : {TCase{640, 360, 320, 180, 640, 360}, TCase{1280, 720, 1279, 719, 1279, 719},
                         TCase{1024, 576, 512, 0, 640, 0}, TCase{800, 450, 799, 449, 1278, 718}}) {
    state.clientWidth = c.width;
    state.clientHeight = c.height;
    proc.Handle(Mouse(TEvent::TKind::MouseMove, c.x, c.y));
    EXPECT_EQ(input.mouseX, c.logicalX) << c.width;
    EXPECT_EQ(input.mouseY, c.logicalY) << c.width;
  }
}

TEST_F(WindowProcTest, ButtonsSetPressedAndDownAndIgnorePressesOutsideTheClient) {
  proc.Handle(Mouse(TEvent::TKind::ButtonDown, -1, 10));
  proc.Handle(Mouse(TEvent::TKind::ButtonDown, 10, 720));
  EXPECT_EQ(input.leftPressed, 0);
  proc.Handle(Mouse(TEvent::TKind::ButtonDown, 10, 10, TButton::X2));
  proc.Handle(Mouse(TEvent::TKind::ButtonUp, 10, 10, TButton::X2));
  // Pressed outlasts the release, so a click that begins and ends within one step is still seen;
  // down follows the button itself.
  EXPECT_EQ(input.x2Pressed, 1);
  EXPECT_EQ(input.x2Down, 0);
  TEvent wheel;
  wheel.kind = TEvent::TKind::Wheel;
  wheel.wheelDelta = 240;
  proc.Handle(wheel);
  // A delta of 120 counts as one wheel step, so 240 gives 2.0.
  EXPECT_EQ(input.wheel, 2.0f);
}

TEST_F(WindowProcTest, KeysActAsButtonsAndCtrlHoldsSkip) {
  proc.Handle(Key(TEvent::TKind::KeyDown, TKey::Space));
  EXPECT_EQ(input.leftPressed, 1);
  EXPECT_EQ(input.leftByKey, 1);
  proc.Handle(Key(TEvent::TKind::KeyDown, TKey::Escape));
  EXPECT_EQ(input.rightByKey, 1);
  proc.Handle(Key(TEvent::TKind::KeyDown, TKey::PageDown));
  EXPECT_EQ(input.pageDownDown, 1);
  proc.Handle(Key(TEvent::TKind::KeyUp, TKey::PageDown));
  EXPECT_EQ(input.pageDownDown, 0);
  EXPECT_EQ(input.pageDownPressed, 1);

  proc.Handle(Key(TEvent::TKind::KeyDown, TKey::Control));
  EXPECT_FALSE(settings.Skip);  // CtrlSkip is off
  settings.CtrlSkip = true;
  proc.Handle(Key(TEvent::TKind::KeyDown, TKey::Control));
  EXPECT_TRUE(settings.Skip);
  // Reset by hand, so that a repeat wrongly treated as a new press would show.
  settings.Skip = false;
  proc.Handle(Key(TEvent::TKind::KeyDown, TKey::Control, true));  // auto-repeat does nothing
  EXPECT_FALSE(settings.Skip);
  settings.Skip = true;
  proc.Handle(Key(TEvent::TKind::KeyUp, TKey::Control));
  EXPECT_FALSE(settings.Skip);

  TEvent digit;
  digit.kind = TEvent::TKind::Char;
  digit.character = '4';
  proc.Handle(digit);
  // The index is one less than the digit: '4' lands at 3.
  EXPECT_EQ(input.digitPressed[3], 1);
}

TEST_F(WindowProcTest, CloseAsksUnlessConfirmationIsOff) {
  TEvent close;
  close.kind = TEvent::TKind::Close;
  platform.dialogs.Answer(kButtonCancel);
  proc.Handle(close);
  EXPECT_EQ(platform.dialogs.shown, std::vector<int32_t>{kDialogExit});
  EXPECT_FALSE(QuitPosted());
  platform.dialogs.Answer(kButtonOk);
  proc.Handle(close);
  EXPECT_TRUE(QuitPosted());

  settings.NoConfirmDialog = true;
  proc.Handle(close);
  EXPECT_TRUE(QuitPosted());
  EXPECT_EQ(platform.dialogs.shown.size(), 2u);
}

TEST_F(WindowProcTest, CloseWithoutConfirmationStaysThatWay) {
  // Posts a Close event instead of quitting at once, and turns the question off for later closes
  // too.
  proc.CloseProgram(false);
  TEvent close;
  ASSERT_TRUE(platform.events.Poll(close));
  ASSERT_EQ(close.kind, TEvent::TKind::Close);
  proc.Handle(close);
  EXPECT_TRUE(QuitPosted());
  proc.Handle(close);  // a later close asks nothing either
  EXPECT_TRUE(QuitPosted());
  EXPECT_TRUE(platform.dialogs.shown.empty());
}

}  // namespace
