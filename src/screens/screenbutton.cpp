/*
 * Draws a list of buttons and turns one step's input into at most one action. Run walks the items
 * in order and passes those open to input to RunActive, which merges pointer, keyboard focus and
 * shortcut keys and may mark a button fired. Finish then picks the action and carries the hover
 * state into the next step. Press state lives in the buttons between steps, so Prepare has to come
 * before each Run.
 */
#include "screens/screenbutton.h"

#include <array>

#include "config/inputstate.h"
#include "graphics/voveruv.h"
#include "screens/systemsound.h"

namespace screens {

namespace {

// Steps between the press and the first repeat of a held button.
constexpr int32_t kRepeatDelay = 15;

// True when every bit of id is in mask: id 6 is within 7 but not within 4. Zero would be within
// any mask, but Run skips id 0 first.
bool Within(uint32_t id, uint32_t mask) { return (id & mask) == id; }

bool Test(const TScreenButton::TTest& test, TScreenContext& context, uint32_t id, bool absent) {
  return test ? test(context, id) : absent;
}

// The rectangle is half open: with hitX 10 and hitWidth 20, x from 10 to 29 hits and 30 does not,
// so buttons placed edge to edge share no pixel. The diagonal limits likewise include the minimum
// and exclude the maximum.
bool Hit(const TScreenButton& b, const TInputState& input) {
  const int32_t x = input.mouseX;
  const int32_t y = input.mouseY;
  if (x < b.hitX || x >= b.hitX + b.hitWidth || y < b.hitY || y >= b.hitY + b.hitHeight) return false;
  if (b.diagonalMin != -1 && x + y < b.diagonalMin) return false;
  if (b.diagonalMax != -1 && x + y >= b.diagonalMax) return false;
  return true;
}

struct TKeyFlags {
  uint16_t bit;
  uint8_t TInputState::*pressed;
  uint8_t TInputState::*down;
};

constexpr std::array<TKeyFlags, 6> kKeyFlags{{
    {kKeyUp, &TInputState::upPressed, &TInputState::upDown},
    {kKeyDown, &TInputState::downPressed, &TInputState::downDown},
    {kKeyLeft, &TInputState::leftKeyPressed, &TInputState::leftKeyDown},
    {kKeyRight, &TInputState::rightKeyPressed, &TInputState::rightKeyDown},
    {kKeyPageUp, &TInputState::pageUpPressed, &TInputState::pageUpDown},
    {kKeyPageDown, &TInputState::pageDownPressed, &TInputState::pageDownDown},
}};

void DrawNormal(TScreenContext& c, const TScreenButton& b) { DrawLook(c, b, b.normalLook, b.drawNormal); }
void DrawRollover(TScreenContext& c, const TScreenButton& b) {
  DrawLook(c, b, b.rolloverLook, b.drawRollover);
}
void DrawDown(TScreenContext& c, const TScreenButton& b) { DrawLook(c, b, b.downLook, b.drawDown); }
void DrawDisabled(TScreenContext& c, const TScreenButton& b) {
  DrawLook(c, b, b.disabledLook, b.drawDisabled);
}

// The button has just become the rollover.
void RolledOver(TScreenContext& context, const TScreenButton& button) {
  PlaySystemSound(context.sound, button.hoverSound);
  if (context.rollover && !button.label.empty()) context.rollover->RolledOver(button.label);
}

void Press(TScreenContext& context, TScreenButton& button, bool pressNow) {
  button.pressed = pressNow;
  if (pressNow) PlaySystemSound(context.sound, button.pressSound);
}

}  // namespace

void TScreenButton::Place(int16_t x, int16_t y, int16_t width, int16_t height) {
  hitX = drawX = x;
  hitY = drawY = y;
  hitWidth = drawWidth = width;
  hitHeight = drawHeight = height;
}

// Copies drawX and drawY, so Place must come first; a sheet of -1 leaves that look without an
// image.
void TScreenButton::SheetLooks(int16_t normal, int16_t rollover, int16_t down, int16_t disabled) {
  normalLook = {normal, drawX, drawY};
  rolloverLook = {rollover, drawX, drawY};
  downLook = {down, drawX, drawY};
  disabledLook = {disabled, drawX, drawY};
}

void DrawLook(TScreenContext& context, const TScreenButton& button, const TLook& look,
              const TScreenButton::TDraw& custom) {
  // Custom drawing runs even for a look without an image and ahead of the mayDraw and renderer
  // checks, so it has to handle a null renderer itself.
  if (custom)
    custom(context, button.id, button.drawX, button.drawY, look, button.drawWidth, button.drawHeight);
  if (!look.Draws() || (button.mayDraw && !button.mayDraw()) || !context.renderer) return;
  context.renderer->AddImage(button.drawX, button.drawY, look.slot, look.x, look.y, button.drawWidth,
                             button.drawHeight, 1.0f - button.fade, 0, 0);
}

void TButtonList::Reset() {
  for (TScreenButton& button : items) {
    button.hovered = button.pressed = button.fired = button.wasHovered = false;
    button.repeatCounter = 0;
  }
  firedMask = hoveredMask = 0;
  prepared = false;
}

// Finish sets prepared and this clears it, so two calls with no Run between them reset the list,
// and a press begun before the gap cannot fire after it.
void TButtonList::Prepare() {
  if (prepared) {
    prepared = false;
  } else {
    Reset();
  }
}

bool TButtonList::Run(TScreenContext& context, uint32_t inactiveMask, uint32_t disabledMask) {
  bool result = false;
  bool stop = false;
  for (size_t index = 0; index < items.size(); ++index) {
    TScreenButton& button = items[index];
    // An exclusive button under the pointer ends the walk, so the buttons after it are not even
    // drawn.
    if (stop) break;
    if (button.id == 0 || !Test(button.isVisible, context, button.id, true)) continue;
    if (!Within(button.id, inactiveMask)) {
      // RunActive stands first so that || cannot skip it once an earlier button was hit.
      result = RunActive(context, index, stop) || result;
    } else if (Within(button.id, disabledMask)) {
      DrawDisabled(context, button);
    } else if (Test(button.isOn, context, button.id, false)) {
      DrawDown(context, button);
    } else if (!Test(button.isEnabled, context, button.id, true)) {
      DrawDisabled(context, button);
    } else {
      DrawNormal(context, button);
    }
  }
  Finish(context);
  return result;
}

TFocusRect TButtonList::HitRect(const TScreenButton& button) {
  return {button.hitX, button.hitY, button.hitWidth, button.hitHeight};
}

bool TButtonList::Focused(const TScreenContext& context, size_t index) const {
  return context.focus && context.focus->Focused({this, index});
}

// One button that takes input this step; true when the pointer (or, while
// the keys choose, the focus) is on it.
bool TButtonList::RunActive(TScreenContext& context, size_t index, bool& stop) {
  TScreenButton& button = items[index];
  const TInputState& input = context.input;
  TButtonFocus* focus = context.focus;
  const TButtonFocus::TItem item{this, index};
  const bool byKeys = focus && focus->KeyboardActive();
  bool pressNow = input.leftPressed != 0;
  bool held = input.leftDown != 0;
  const bool hit = byKeys ? focus->Focused(item) : Hit(button, input);
  const bool enabled = Test(button.isEnabled, context, button.id, true);
  bool over = hit && enabled;
  if (focus && enabled) focus->Offer(item, HitRect(button), focusAxes, static_cast<bool>(button.onStep));
  if (focus && over && !byKeys) focus->Follow(item);
  if (byKeys && button.onStep) {
    // Dropping the press keeps a focused slider from firing; its shortcut keys, read below, can
    // still press it.
    pressNow = held = false;
    if (const int32_t step = focus->StepOf(item); over && step != 0) button.onStep(context, button.id, step);
  }
  // Taken before the shortcut keys widen over, so a key alone does not cut the walk short.
  stop = over && button.exclusive;
  // Reloaded whether or not the button is hit, so one that a held pointer slides onto also waits
  // out the delay.
  if (input.leftPressed) button.repeatCounter = kRepeatDelay;
  for (const TKeyFlags& key : kKeyFlags) {
    if (!(button.keys & key.bit)) continue;
    const bool keyPressed = input.*key.pressed != 0;
    const bool keyDown = input.*key.down != 0;
    pressNow = pressNow || keyPressed;
    held = held || keyDown;
    over = over || keyPressed || keyDown;
  }

  if (!over) {
    button.hovered = false;
    // A press outlasts the pointer leaving while the input is held, so coming back and releasing
    // still fires; releasing outside drops it without firing.
    if (button.pressed && !held) button.pressed = false;
    if (Test(button.isOn, context, button.id, false)) {
      DrawDown(context, button);
    } else if (!enabled) {
      DrawDisabled(context, button);
    } else if (button.keepDown && button.pressed) {
      DrawDown(context, button);
    } else {
      DrawNormal(context, button);
    }
    // This is hit rather than over: a disabled button still reports the pointer, while a shortcut
    // key does not.
    return hit;
  }

  button.hovered = true;
  if (button.pressed) {
    DrawDown(context, button);
    if (!held) {
      button.pressed = false;
      button.fired = true;
    } else {
      AutoRepeat(button, enabled);
    }
  } else {
    bool drawDisabledLater = false;
    if (Test(button.isOn, context, button.id, false)) {
      Press(context, button, pressNow);
      DrawDown(context, button);
    } else if (enabled) {
      Press(context, button, pressNow);
      DrawRollover(context, button);
    } else {
      drawDisabledLater = true;
    }
    // Without fireOnRelease the action comes in the step of the press. With it pressed stays set,
    // and the branch above fires once the press ends over the button.
    if (button.pressed && !button.fireOnRelease) {
      button.fired = true;
      if (!button.keepDown) button.pressed = false;
    } else if (held) {
      AutoRepeat(button, enabled);
    }
    if (drawDisabledLater) DrawDisabled(context, button);
  }
  if (byKeys && hit && (!button.mayDraw || button.mayDraw()))
    DrawFocusOutline(context.renderer, HitRect(button));
  // wasHovered holds the last run's hover, so the sound and the label come once on entry, not in
  // each step.
  if (!button.wasHovered) RolledOver(context, button);
  return hit;
}

// A held button acts again when its counter runs out, then every second step.
void TButtonList::AutoRepeat(TScreenButton& button, bool enabled) {
  if (!button.autoRepeat) return;
  if (!enabled) {
    button.pressed = false;
  } else if (button.repeatCounter == 0) {
    // From 15 the counter reaches 0 in 15 held steps and the next step fires. Set to 1 here, it
    // needs one step to reach 0 again and fires on the one after.
    button.repeatCounter = 1;
    button.fired = true;
  } else {
    --button.repeatCounter;
  }
}

// Only the last button that fired acts; the masks record this run.
void TButtonList::Finish(TScreenContext& context) {
  prepared = true;
  firedMask = hoveredMask = pressedMask = 0;
  TScreenButton::TAction action;
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    TScreenButton& button = *it;
    // Walking backwards, the first fired button found is the last in the list; the others lose
    // their fired flag without acting.
    if (button.fired && firedMask == 0) {
      firedMask = button.id;
      action = button.onClick;
    }
    if (button.hovered) hoveredMask |= button.id;
    if (button.pressed) pressedMask |= button.id;
    button.fired = false;
    button.wasHovered = button.hovered;
    button.hovered = false;
  }
  // Run last, from a copy: an action may rebuild the list.
  if (action) action(context, firedMask);
}

}  // namespace screens
