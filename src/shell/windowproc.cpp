/*
 * Sorts platform events into changes of the shared input record and the settings, and into calls
 * of the hooks. Handle is the entry point; it passes mouse, button and key events to the private
 * methods, which set a pressed and a down flag at a press and clear only the down flag at a
 * release. Closing takes two events: CloseProgram posts Close, and when Handle receives that,
 * Close posts Quit unless the user declines. Hooks may be empty and are tested before each call.
 */
#include "shell/windowproc.h"

#include "resources/dialogs.h"
#include "shell/modaldialog.h"

namespace {

constexpr double kLogicalWidth = 1280.0;
constexpr double kLogicalHeight = 720.0;
constexpr double kWheelDelta = 120.0;

using platform::TButton;
using platform::TEvent;
using platform::TKey;

struct TButtonFlags {
  uint8_t* pressed;
  uint8_t* down;
  uint8_t* byKey;
};

TButtonFlags FlagsOf(TInputState& input, TButton button) {
  switch (button) {
    case TButton::Left:
      return {&input.leftPressed, &input.leftDown, &input.leftByKey};
    case TButton::Right:
      return {&input.rightPressed, &input.rightDown, &input.rightByKey};
    case TButton::Middle:
      return {&input.middlePressed, &input.middleDown, &input.middleByKey};
    case TButton::X1:
      return {&input.x1Pressed, &input.x1Down, &input.x1ByKey};
    case TButton::X2:
      // X2 leaves the switch for the shared return below, so the function yields usable pointers
      // whatever button it gets.
      break;
  }
  return {&input.x2Pressed, &input.x2Down, &input.x2ByKey};
}

// The pressed and down flags of the keys that have them; null for others.
std::pair<uint8_t*, uint8_t*> KeyFlags(TInputState& input, TKey key) {
  switch (key) {
    case TKey::Up:
      return {&input.upPressed, &input.upDown};
    case TKey::Down:
      return {&input.downPressed, &input.downDown};
    case TKey::Left:
      return {&input.leftKeyPressed, &input.leftKeyDown};
    case TKey::Right:
      return {&input.rightKeyPressed, &input.rightKeyDown};
    case TKey::PageUp:
      return {&input.pageUpPressed, &input.pageUpDown};
    case TKey::PageDown:
      return {&input.pageDownPressed, &input.pageDownDown};
    default:
      return {nullptr, nullptr};
  }
}

}  // namespace

TWindowProc::TWindowProc(TShellState& shellState, TSettings& settingsRecord, TInputState& inputRecord,
                         platform::TEventQueue& eventQueue, platform::TDialogs& dialogManager,
                         THooks windowHooks)
    : state(shellState),
      settings(settingsRecord),
      input(inputRecord),
      events(eventQueue),
      dialogs(dialogManager),
      hooks(std::move(windowHooks)) {}

void TWindowProc::Handle(const TEvent& event) {
  switch (event.kind) {
    case TEvent::TKind::MouseMove:
      MouseMove(event.x, event.y);
      break;
    case TEvent::TKind::ButtonDown:
      ButtonDown(event);
      break;
    case TEvent::TKind::ButtonUp:
      ButtonUp(event.button);
      break;
    case TEvent::TKind::Wheel:
      // Deltas accumulate, and parts of a notch count: a delta of 60 adds 0.5.
      input.wheel += static_cast<float>(event.wheelDelta / kWheelDelta);
      break;
    case TEvent::TKind::KeyDown:
      KeyDown(event);
      break;
    case TEvent::TKind::KeyUp:
      KeyUp(event.key);
      break;
    case TEvent::TKind::Char:
      // The digit's distance from '1' is the index: '3' sets digitPressed[2].
      if (event.character >= '1' && event.character <= '4') input.digitPressed[event.character - '1'] = 1;
      break;
    case TEvent::TKind::Close:
      Close();
      break;
    case TEvent::TKind::Timer:
      if (hooks.timer) hooks.timer();
      break;
    case TEvent::TKind::Command:
      if (hooks.menuCommand) hooks.menuCommand(event.command);
      break;
    case TEvent::TKind::MciNotify:
      if (hooks.mciNotify) hooks.mciNotify(static_cast<uint32_t>(event.command));
      break;
    case TEvent::TKind::Activate:
    case TEvent::TKind::Deactivate:
      if (hooks.activation) hooks.activation(event.kind == TEvent::TKind::Activate);
      break;
    case TEvent::TKind::Quit:
    case TEvent::TKind::PadDown:
    case TEvent::TKind::PadUp:
    case TEvent::TKind::PadStick:
      break;
  }
}

// Scales from the client size to 1280 x 720: in a client 640 wide, x = 320 gives 640. The client
// size must not be zero, and positions outside the client area are not clamped.
void TWindowProc::MouseMove(int32_t x, int32_t y) {
  input.mouseX = static_cast<int32_t>(x * kLogicalWidth / state.clientWidth);
  input.mouseY = static_cast<int32_t>(y * kLogicalHeight / state.clientHeight);
}

// A negative coordinate turns into a huge unsigned number, so one comparison per axis catches both
// sides: -1 becomes 4294967295, which is not below the width.
void TWindowProc::ButtonDown(const TEvent& event) {
  // Presses outside the client area (the menu bar, or a captured drag that
  // left the window) are not the game's.
  if (static_cast<uint32_t>(event.x) >= static_cast<uint32_t>(state.clientWidth) ||
      static_cast<uint32_t>(event.y) >= static_cast<uint32_t>(state.clientHeight)) {
    return;
  }
  const TButtonFlags flags = FlagsOf(input, event.button);
  *flags.pressed = 1;
  *flags.down = 1;
  *flags.byKey = 0;
  if (hooks.pressed) hooks.pressed();
}

// There is no position test here: a button pressed inside and released outside must not stay down.
void TWindowProc::ButtonUp(TButton button) { *FlagsOf(input, button).down = 0; }

void TWindowProc::KeyDown(const TEvent& event) {
  switch (event.key) {
    case TKey::Enter:
    case TKey::Space:
      // Enter and Space act as the left button; byKey marks the press as coming from the keyboard,
      // where ButtonDown writes 0.
      input.leftPressed = input.leftDown = input.leftByKey = 1;
      if (hooks.pressed) hooks.pressed();
      return;
    case TKey::Escape:
      input.rightPressed = input.rightDown = input.rightByKey = 1;
      return;
    case TKey::Control:
      // Only the first event of a held Ctrl starts skipping; without the repeat test, a skip that
      // ended meanwhile would start again while the key is still held.
      if (!event.repeat && settings.CtrlSkip && !settings.Skip) settings.Skip = true;
      return;
    default:
      break;
  }
  if (const auto [pressed, down] = KeyFlags(input, event.key); pressed) *pressed = *down = 1;
}

void TWindowProc::KeyUp(TKey key) {
  switch (key) {
    case TKey::Enter:
    case TKey::Space:
      input.leftDown = 0;
      return;
    case TKey::Escape:
      input.rightDown = 0;
      return;
    case TKey::Control:
      if (settings.CtrlSkip && settings.Skip) settings.Skip = false;
      return;
    default:
      break;
  }
  if (const auto [pressed, down] = KeyFlags(input, key); down) *down = 0;
}

void TWindowProc::Close() {
  // The tests run from left to right, so the dialog appears only when neither flag suppresses it;
  // an answer of 0 keeps the program open.
  if (!state.closeWithoutConfirm && !settings.NoConfirmDialog && ModalDialog(dialogs, kDialogExit) == 0)
    return;
  TEvent quit;
  quit.kind = TEvent::TKind::Quit;
  events.Post(quit);
}

void TWindowProc::CloseProgram(bool confirm) {
  // Set before the event is posted, so that Close finds it when the event arrives. Passing true
  // does not clear it.
  if (!confirm) state.closeWithoutConfirm = true;
  TEvent close;
  close.kind = TEvent::TKind::Close;
  events.Post(close);
}
