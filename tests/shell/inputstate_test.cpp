/*
 * Checks that clearing the step's input events drops presses, digits, key marks and the wheel, yet
 * keeps a held button down and makes the current mouse position the previous one.
 */
#include "config/inputstate.h"

#include <gtest/gtest.h>

namespace {

TEST(InputState, ClearEventsKeepsHeldButtonsAndMovesThePosition) {
  TInputState input;
  input.mouseX = 10;
  input.mouseY = 20;
  input.leftPressed = input.leftDown = 1;
  input.rightPressed = 1;  // pressed and released within the step
  input.leftByKey = 1;
  input.digitPressed[3] = 1;
  input.wheel = 2.0f;
  input.ClearEvents();
  EXPECT_EQ(input.prevX, 10);
  EXPECT_EQ(input.prevY, 20);
  EXPECT_EQ(input.leftPressed, 0);
  EXPECT_EQ(input.leftDown, 1);
  EXPECT_EQ(input.rightPressed, 0);
  EXPECT_EQ(input.leftByKey, 0);
  EXPECT_EQ(input.digitPressed[3], 0);
  EXPECT_EQ(input.wheel, 0.0f);
}

}  // namespace
