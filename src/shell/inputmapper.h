#pragma once
// Turns the keys and gamepad input the platform reports into what the
// engine handles, through the bindings: a bound key or button sends its
// action's key, wheel notch or command; a held d-pad direction or trigger
// repeats; the left stick moves as the d-pad does, and the right stick moves
// the pointer at a speed that follows its deflection. Unbound keys and every
// other message pass unchanged.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "config/bindings.h"
#include "platform/events.h"

// A held key or wheel action repeats after this wait, then at this period.
constexpr uint32_t kPadRepeatDelayMs = 400;
constexpr uint32_t kPadRepeatPeriodMs = 100;
// The left stick presses a direction beyond the first deflection and lets
// it go below the second, so a stick held near the edge does not flutter.
constexpr int32_t kStickPressDeflection = platform::kStickMax / 2;
constexpr int32_t kStickReleaseDeflection = platform::kStickMax * 3 / 10;
// The right stick moves the pointer beyond this dead zone, up to this speed
// at full deflection (picture pixels per second).
constexpr int32_t kPointerDeadZone = platform::kStickMax / 6;
constexpr double kPointerSpeed = 1000.0;
// A tick after a long pause moves the pointer as far as this much time.
constexpr uint32_t kPointerLongestStepMs = 100;

class TInputMapper {
public:
  // picture: the size pointer positions are clamped to.
  TInputMapper(int32_t pictureWidth, int32_t pictureHeight);

  void SetBindings(TBindings next) { bindings = std::move(next); }
  const TBindings& Bindings() const { return bindings; }

  // The engine's messages for one message of the platform, appended to out.
  void Map(const platform::TEvent& event, uint32_t now, std::vector<platform::TEvent>& out);
  // The repeats of held inputs and the right stick's pointer moves due by
  // now, appended to out.
  void Tick(uint32_t now, std::vector<platform::TEvent>& out);

  // Moves the system's pointer with the right stick (picture coordinates).
  std::function<void(int32_t x, int32_t y)> movePointer;

private:
  struct THeld {
    TAction action;
    uint32_t nextRepeat;
  };
  void MapKey(const platform::TEvent& event, std::vector<platform::TEvent>& out);
  void PadDown(platform::TPadButton button, uint32_t now, std::vector<platform::TEvent>& out);
  void PadUp(platform::TPadButton button, std::vector<platform::TEvent>& out);
  void LeftStick(int32_t x, int32_t y, uint32_t now, std::vector<platform::TEvent>& out);
  void MovePointer(uint32_t now, std::vector<platform::TEvent>& out);

  TBindings bindings = TBindings::Defaults();
  int32_t width;
  int32_t height;
  // The held pad buttons with a repeating action, by button.
  std::optional<THeld> held[static_cast<size_t>(platform::TPadButton::Right) + 1];
  std::optional<platform::TPadButton> stickDirection;
  int32_t rightX = 0;
  int32_t rightY = 0;
  double pointerX = 0.0;
  double pointerY = 0.0;
  uint32_t lastPointerTick = 0;
};
