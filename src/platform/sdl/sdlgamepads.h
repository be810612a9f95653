#pragma once
// The gamepads SDL's game-controller layer knows: every joystick its mapping
// database (with the player's own mappings from SDL_GAMECONTROLLERCONFIG or
// the file named by SDL_GAMECONTROLLERCONFIG_FILE) maps, plugged in before
// or during play. Their buttons, triggers and sticks become the engine's pad
// messages.
#include <SDL.h>

#include <map>

#include "platform/events.h"

namespace platform {

// A trigger counts as pressed beyond the first pull and released below the
// second, so a trigger resting half way does not flutter.
constexpr int32_t kTriggerPress = kStickMax / 2;
constexpr int32_t kTriggerRelease = kStickMax / 4;

// SDL_Quit closes the gamepads still open.
class TSdlGamepads {
public:
  // Starts SDL's game-controller layer; the gamepads present arrive as
  // added devices.
  void Start();
  // Opens and closes gamepads as they come and go; translates their input.
  // False when the event gives the engine nothing.
  bool Translate(const SDL_Event& in, TEvent& out);

private:
  bool Axis(const SDL_ControllerAxisEvent& in, TEvent& out);

  std::map<SDL_JoystickID, SDL_GameController*> open;
  bool triggerHeld[2] = {false, false};
};

}  // namespace platform
