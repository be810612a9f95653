#pragma once
// The one place where the player's mouse and keyboard meet the game logic.
// The window procedure writes it as messages arrive; the script step reads it
// once per step; the frame loop clears the one-shot events after every step.
// Positions are in the 1280 x 720 logical screen whatever the window size.
#include <cstdint>

class TInputState {
public:
  // After a script step: the position becomes the previous one and every
  // one-shot event (pressed, by-key, digits, wheel) is cleared. Down flags
  // stay set until their release.
  void ClearEvents();

  int32_t mouseX = 0;
  int32_t mouseY = 0;
  int32_t prevX = 0;
  int32_t prevY = 0;
  uint8_t leftPressed = 0, leftDown = 0;
  uint8_t rightPressed = 0, rightDown = 0;
  uint8_t middlePressed = 0, middleDown = 0;
  uint8_t x1Pressed = 0, x1Down = 0;
  uint8_t x2Pressed = 0, x2Down = 0;
  uint8_t leftByKey = 0, rightByKey = 0, middleByKey = 0, x1ByKey = 0, x2ByKey = 0;
  uint8_t upPressed = 0, upDown = 0;
  uint8_t downPressed = 0, downDown = 0;
  uint8_t leftKeyPressed = 0, leftKeyDown = 0;
  uint8_t rightKeyPressed = 0, rightKeyDown = 0;
  uint8_t digitPressed[4] = {0, 0, 0, 0};
  uint8_t pageUpPressed = 0, pageUpDown = 0;
  uint8_t pageDownPressed = 0, pageDownDown = 0;
  float wheel = 0.0f;
};
