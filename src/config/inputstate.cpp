/*
 * Closes one input step; prevX and prevY take the current position, so their later difference is
 * the pointer's movement since this call.
 */
#include "config/inputstate.h"

void TInputState::ClearEvents() {
  prevX = mouseX;
  prevY = mouseY;
  leftPressed = rightPressed = middlePressed = x1Pressed = x2Pressed = 0;
  leftByKey = rightByKey = middleByKey = x1ByKey = x2ByKey = 0;
  upPressed = downPressed = leftKeyPressed = rightKeyPressed = 0;
  pageUpPressed = pageDownPressed = 0;
  for (uint8_t& digit : digitPressed) digit = 0;
  wheel = 0.0f;
}
