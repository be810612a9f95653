/*
 * Turns SDL controller events into pad events. Device events only keep the map of open controllers
 * and give no pad event; SDL reports buttons and axes just for controllers opened that way.
 * Buttons go through a table, triggers become button presses, and stick motion becomes a position
 * with both axes.
 */
#include "platform/sdl/sdlgamepads.h"

#include <algorithm>
#include <array>
#include <utility>

namespace platform {

namespace {

// A button missing here gives no event. L2 and R2 are absent because SDL reports the triggers as
// axes.
constexpr std::array<std::pair<SDL_GameControllerButton, TPadButton>, 12> kButtons = {{
    {SDL_CONTROLLER_BUTTON_A, TPadButton::A},
    {SDL_CONTROLLER_BUTTON_B, TPadButton::B},
    {SDL_CONTROLLER_BUTTON_X, TPadButton::X},
    {SDL_CONTROLLER_BUTTON_Y, TPadButton::Y},
    {SDL_CONTROLLER_BUTTON_BACK, TPadButton::Back},
    {SDL_CONTROLLER_BUTTON_START, TPadButton::Start},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, TPadButton::L1},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, TPadButton::R1},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, TPadButton::Up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, TPadButton::Down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, TPadButton::Left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, TPadButton::Right},
}};

// SDL's axes reach one step further down (-32768) than up (32767), so the low end is cut at
// -kStickMax.
int32_t Deflection(SDL_GameController* controller, SDL_GameControllerAxis axis) {
  return std::max<int32_t>(SDL_GameControllerGetAxis(controller, axis), -kStickMax);
}

}  // namespace

void TSdlGamepads::Start() { SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER); }

bool TSdlGamepads::Translate(const SDL_Event& in, TEvent& out) {
  switch (in.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // Here "which" is a device index, but on removal it is an instance ID; the map is keyed by
      // the latter so that removal finds its controller.
      if (SDL_GameController* controller = SDL_GameControllerOpen(in.cdevice.which))
        open.emplace(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)), controller);
      return false;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (const auto it = open.find(in.cdevice.which); it != open.end()) {
        SDL_GameControllerClose(it->second);
        open.erase(it);
      }
      return false;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      for (const auto& [sdlButton, button] : kButtons) {
        if (sdlButton != in.cbutton.button) continue;
        out.kind = in.type == SDL_CONTROLLERBUTTONDOWN ? TEvent::TKind::PadDown : TEvent::TKind::PadUp;
        out.pad = button;
        return true;
      }
      return false;
    case SDL_CONTROLLERAXISMOTION:
      return Axis(in.caxis, out);
    default:
      return false;
  }
}

bool TSdlGamepads::Axis(const SDL_ControllerAxisEvent& in, TEvent& out) {
  if (in.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || in.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
    const bool left = in.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
    bool& held = triggerHeld[left ? 0 : 1];
    // From rest, a pull to 40% of kStickMax gives nothing and 60% gives PadDown; easing back to
    // 40% keeps it held, and 20% gives PadUp.
    const bool pressed = held ? in.value >= kTriggerRelease : in.value >= kTriggerPress;
    if (pressed == held) return false;
    held = pressed;
    out.kind = pressed ? TEvent::TKind::PadDown : TEvent::TKind::PadUp;
    out.pad = left ? TPadButton::L2 : TPadButton::R2;
    return true;
  }
  SDL_GameController* controller = SDL_GameControllerFromInstanceID(in.which);
  if (!controller) return false;
  const bool left = in.axis == SDL_CONTROLLER_AXIS_LEFTX || in.axis == SDL_CONTROLLER_AXIS_LEFTY;
  out.kind = TEvent::TKind::PadStick;
  out.stick = left ? TStick::Left : TStick::Right;
  // An SDL event carries one axis, while PadStick needs both, so both are read from the
  // controller: moving only Y with X held at 8000 still sends x = 8000.
  out.x = Deflection(controller, left ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_RIGHTX);
  out.y = Deflection(controller, left ? SDL_CONTROLLER_AXIS_LEFTY : SDL_CONTROLLER_AXIS_RIGHTY);
  return true;
}

}  // namespace platform
