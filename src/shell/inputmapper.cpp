/*
 * Translates platform input through the bindings into the events the engine handles, appending
 * them to a list the caller owns. Map deals with each event as it arrives, while Tick produces
 * what time alone causes: repeats of held pad buttons and pointer motion from the right stick.
 * Both work on the same held slots, stick state and pointer position, so their times have to come
 * from one millisecond clock.
 */
#include "shell/inputmapper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using platform::TEvent;
using platform::TPadButton;

// A pointer report this close to where the right stick put the pointer is
// the echo of that move, not the player's mouse.
constexpr double kPointerEcho = 1.5;

// The result indexes held, which ends at Right, so Right has to stay the last button in the
// enumeration.
size_t Index(TPadButton button) { return static_cast<size_t>(button); }

TEvent Released(const TEvent& pressed) {
  TEvent released = pressed;
  released.kind = TEvent::TKind::KeyUp;
  return released;
}

// The share of the deflection beyond the dead zone, squared so that a
// small deflection moves the pointer finely: -1 … 1.
double PointerShare(int32_t deflection) {
  const int32_t beyond = std::abs(deflection) - kPointerDeadZone;
  if (beyond <= 0) return 0.0;
  // Half of the range beyond the dead zone gives 0.5 * 0.5 = 0.25, or 250 of the 1000 pixels per
  // second. Squaring loses the sign, so the return puts it back.
  const double share = std::min(1.0, static_cast<double>(beyond) / (platform::kStickMax - kPointerDeadZone));
  return deflection < 0 ? -share * share : share * share;
}

}  // namespace

TInputMapper::TInputMapper(int32_t pictureWidth, int32_t pictureHeight)
    : width(pictureWidth), height(pictureHeight) {}

void TInputMapper::Map(const TEvent& event, uint32_t now, std::vector<TEvent>& out) {
  switch (event.kind) {
    case TEvent::TKind::KeyDown:
    case TEvent::TKind::KeyUp:
      MapKey(event, out);
      return;
    case TEvent::TKind::PadDown:
      PadDown(event.pad, now, out);
      return;
    case TEvent::TKind::PadUp:
      PadUp(event.pad, out);
      return;
    case TEvent::TKind::PadStick:
      if (event.stick == platform::TStick::Left) {
        LeftStick(event.x, event.y, now, out);
      } else {
        // The pointer starts moving from this moment, not from the last tick.
        if (rightX == 0 && rightY == 0) lastPointerTick = now;
        rightX = event.x;
        rightY = event.y;
      }
      return;
    case TEvent::TKind::MouseMove:
      // The stored position keeps fractions that an event cannot carry. With 10.4 stored, an echo
      // at 10 is not taken over, so slow stick motion keeps its 0.4; the event itself is still
      // passed on.
      if (std::abs(event.x - pointerX) > kPointerEcho || std::abs(event.y - pointerY) > kPointerEcho) {
        pointerX = event.x;
        pointerY = event.y;
      }
      out.push_back(event);
      return;
    default:
      out.push_back(event);
      return;
  }
}

void TInputMapper::MapKey(const TEvent& event, std::vector<TEvent>& out) {
  TEvent down = event;
  down.kind = TEvent::TKind::KeyDown;
  std::optional<TInput> input = InputOf(down);
  std::optional<TAction> action = input ? bindings.ActionOf(*input) : std::nullopt;
  // A key let go after its modifier still ends the key it pressed.
  if (!action && event.kind == TEvent::TKind::KeyUp) {
    // The second lookup drops all modifiers: a plain key released while Shift is down still finds
    // its binding. A key-down gets no such second try.
    down.ctrl = down.alt = down.shift = false;
    input = InputOf(down);
    action = input ? bindings.ActionOf(*input) : std::nullopt;
  }
  if (!action) {
    out.push_back(event);
    return;
  }
  // A command runs once per press: a held key does not toggle it back.
  if (event.repeat && !ActionRepeats(*action)) return;
  TEvent mapped = ActionEvent(*action);
  if (event.kind == TEvent::TKind::KeyUp) {
    if (mapped.kind == TEvent::TKind::KeyDown) out.push_back(Released(mapped));
    return;
  }
  mapped.repeat = event.repeat;
  out.push_back(mapped);
}

void TInputMapper::PadDown(TPadButton button, uint32_t now, std::vector<TEvent>& out) {
  TInput input;
  input.pad = true;
  input.button = button;
  const std::optional<TAction> action = bindings.ActionOf(input);
  // The left stick presses through the d-pad's slots, so a direction already held by either one
  // sends no second press.
  if (!action || held[Index(button)]) return;
  held[Index(button)] = THeld{*action, now + kPadRepeatDelayMs};
  out.push_back(ActionEvent(*action));
}

void TInputMapper::PadUp(TPadButton button, std::vector<TEvent>& out) {
  std::optional<THeld>& pressed = held[Index(button)];
  if (!pressed) return;
  // The action comes from the press, not from the current bindings, so SetBindings during a hold
  // cannot leave the old key down.
  const TEvent event = ActionEvent(pressed->action);
  if (event.kind == TEvent::TKind::KeyDown) out.push_back(Released(event));
  pressed.reset();
}

// The direction the left stick presses: the axis deflected most, beyond the
// press deflection; a direction already pressed holds down to the release
// deflection.
void TInputMapper::LeftStick(int32_t x, int32_t y, uint32_t now, std::vector<TEvent>& out) {
  const auto along = [&](TPadButton direction) {
    switch (direction) {
      case TPadButton::Up:
        return -y;
      case TPadButton::Down:
        return y;
      case TPadButton::Left:
        return -x;
      default:
        return x;
    }
  };
  std::optional<TPadButton> next = stickDirection;
  // At 60% to the right the stick presses Right, at 40% it keeps it, and below 30% it lets go.
  // Until then a stronger vertical axis cannot take over.
  if (next && along(*next) < kStickReleaseDeflection) next.reset();
  if (!next) {
    const bool horizontal = std::abs(x) > std::abs(y);
    const TPadButton strongest = horizontal ? (x < 0 ? TPadButton::Left : TPadButton::Right)
                                            : (y < 0 ? TPadButton::Up : TPadButton::Down);
    if (along(strongest) >= kStickPressDeflection) next = strongest;
  }
  if (next == stickDirection) return;
  if (stickDirection) PadUp(*stickDirection, out);
  stickDirection = next;
  if (next) PadDown(*next, now, out);
}

void TInputMapper::Tick(uint32_t now, std::vector<TEvent>& out) {
  for (std::optional<THeld>& pressed : held) {
    // The signed difference survives the clock's wrap: with now at 5 and nextRepeat at 0xFFFFFFFB
    // it is 10, so the repeat is due.
    if (!pressed || !ActionRepeats(pressed->action) || static_cast<int32_t>(now - pressed->nextRepeat) < 0)
      continue;
    TEvent event = ActionEvent(pressed->action);
    event.repeat = true;
    out.push_back(event);
    // Counting from now gives a late tick one repeat instead of a burst: due at 400 but ticked at
    // 429, the next is due at 529.
    pressed->nextRepeat = now + kPadRepeatPeriodMs;
  }
  MovePointer(now, out);
}

void TInputMapper::MovePointer(uint32_t now, std::vector<TEvent>& out) {
  const double seconds = std::min(now - lastPointerTick, kPointerLongestStepMs) / 1000.0;
  lastPointerTick = now;
  const double shareX = PointerShare(rightX), shareY = PointerShare(rightY);
  if (shareX == 0.0 && shareY == 0.0) return;
  const int32_t oldX = static_cast<int32_t>(std::lround(pointerX));
  const int32_t oldY = static_cast<int32_t>(std::lround(pointerY));
  // std::clamp needs an upper bound no lower than its lower one, so width and height must be at
  // least 1.
  pointerX = std::clamp(pointerX + shareX * kPointerSpeed * seconds, 0.0, width - 1.0);
  pointerY = std::clamp(pointerY + shareY * kPointerSpeed * seconds, 0.0, height - 1.0);
  TEvent move;
  move.kind = TEvent::TKind::MouseMove;
  move.x = static_cast<int32_t>(std::lround(pointerX));
  move.y = static_cast<int32_t>(std::lround(pointerY));
  // Fractions add up until the rounded position changes: from 0, at 10 pixels per second and 33 ms
  // ticks, 0.33 sends nothing and 0.66 sends a move to 1.
  if (move.x == oldX && move.y == oldY) return;
  out.push_back(move);
  if (movePointer) movePointer(move.x, move.y);
}
