#pragma once
// The engine's own input and window messages. The platform turns its native
// events into these; the engine's window procedure handles them.
#include <cstdint>

namespace platform {

enum class TButton : uint8_t { Left, Right, Middle, X1, X2 };

enum class TKey : uint8_t {
  Other,
  Enter,
  Space,
  Escape,
  Up,
  Down,
  Left,
  Right,
  PageUp,
  PageDown,
  Control,
};

// The buttons of a gamepad, named after SDL's standard layout (Xbox
// labels): L2 and R2 are the triggers taken as buttons.
enum class TPadButton : uint8_t { A, B, X, Y, Back, Start, L1, R1, L2, R2, Up, Down, Left, Right };

enum class TStick : uint8_t { Left, Right };

// A stick's full deflection either way.
constexpr int32_t kStickMax = 32767;

struct TEvent {
  enum class TKind : uint8_t {
    MouseMove,   // x, y: client coordinates (may lie outside the client area)
    ButtonDown,  // x, y, button
    ButtonUp,    // x, y, button
    Wheel,       // wheelDelta: 120 per notch, positive away from the user
    KeyDown,     // key, repeat, ctrl, alt, shift
    KeyUp,       // key
    Char,        // character: a Unicode code point typed
    Close,       // the user asked to close the window
    Activate,    // the window gained the input focus
    Deactivate,  // the window lost the input focus
    Timer,       // the 50 ms window timer
    Command,     // command: a menu command or accelerator id
    MciNotify,   // command: the code a "notify" CD play ended with (kNotifySuccessful, …)
    Quit,        // the message loop must end
    PadDown,     // pad: a gamepad button pressed
    PadUp,       // pad: a gamepad button released
    PadStick,    // stick, x, y: the stick's deflection, -kStickMax … kStickMax, right and down positive
  };

  TKind kind = TKind::MouseMove;
  int32_t x = 0;
  int32_t y = 0;
  TButton button = TButton::Left;
  TKey key = TKey::Other;
  bool repeat = false;
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  int32_t wheelDelta = 0;
  uint32_t character = 0;
  int32_t command = 0;
  TPadButton pad = TPadButton::A;
  TStick stick = TStick::Left;
};

}  // namespace platform
