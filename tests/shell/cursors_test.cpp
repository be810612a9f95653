/*
 * Checks which slot a cursor kind and mode select, and how a change of kind or hiding reaches the
 * headless display and the shell state, with busy time measured on a clock that the tests advance
 * by hand.
 */
#include "shell/cursors.h"

#include <gtest/gtest.h>

#include "platform/headless/headless.h"

namespace {

class CursorsTest : public ::testing::Test {
protected:
  platform::THeadlessPlatform platform;
  TShellState state;
  TSettings settings;
  TCursors cursors{platform.display, platform.clock, state, settings};
};

TEST_F(CursorsTest, SlotsFollowTheCursorSet) {
  struct TCase {
    int32_t mode;
    TCursorKind kind;
    int32_t slot;
  };
  // The slots fit mode for Normal, 3 + mode for Busy and 6 + 4 * mode + n for Pointer n, so
  // Pointer3 in mode 2 is 6 + 8 + 3 = 17. Mode 7 is out of range and counts as 0, giving 3 for
  // Busy.
  for (const TCase& c : {TCase{0, TCursorKind::Normal, 0}, TCase{2, TCursorKind::Normal, 2},
                         TCase{1, TCursorKind::Busy, 4}, TCase{0, TCursorKind::Pointer1, 7},
                         TCase{2, TCursorKind::Pointer3, 17}, TCase{7, TCursorKind::Busy, 3}}) {
    settings.CursorMode = c.mode;
    EXPECT_EQ(cursors.Slot(c.kind), c.slot) << c.mode;
  }
}

TEST_F(CursorsTest, LongBusyPeriodsDropInputAndEveryChangeResyncs) {
  cursors.SetCursorKind(TCursorKind::Busy);
  EXPECT_EQ(platform.display.cursor, platform::TCursorShape::ArrowBusy);
  EXPECT_TRUE(state.resyncRequested);
  platform.clock.Advance(300);
  cursors.SetCursorKind(TCursorKind::Normal);
  EXPECT_FALSE(state.dropInputEvents);  // exactly 300 ms is not too long

  cursors.SetCursorKind(TCursorKind::Busy);
  platform.clock.Advance(301);
  cursors.SetCursorKind(TCursorKind::Pointer0);
  EXPECT_TRUE(state.dropInputEvents);
  EXPECT_EQ(platform.display.cursor, platform::TCursorShape::Arrow);
}

TEST_F(CursorsTest, AHiddenCursorOnlyRemembersItsKind) {
  cursors.SetHidden(true);
  cursors.SetCursorKind(TCursorKind::Busy);
  EXPECT_EQ(platform.display.cursor, platform::TCursorShape::Hidden);
  cursors.SetHidden(false);
  EXPECT_EQ(platform.display.cursor, platform::TCursorShape::ArrowBusy);
}

}  // namespace
