#pragma once
// The button engine every interface screen runs on. A button has a hit
// rectangle (optionally cut by diagonal limits on x + y), four looks copied
// from full-screen interface sheets, an action, optional state callbacks, key
// shortcuts and auto-repeat. A list of buttons is run once per step: it draws
// each button's look, tracks presses across steps, and runs at most one
// action per step — that of the last button in the list that fired.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "screens/buttonfocus.h"
#include "screens/screen.h"

namespace screens {

// Where a look is copied from: an image slot and a source position. Any -1
// means the look draws no image.
struct TLook {
  int16_t slot = -1;
  int16_t x = -1;
  int16_t y = -1;
  bool Draws() const { return slot != -1 && x != -1 && y != -1; }
};

// The keys a button answers to as if the pointer were on it and pressed.
enum TButtonKey : uint16_t {
  kKeyUp = 1 << 0,
  kKeyDown = 1 << 1,
  kKeyLeft = 1 << 2,
  kKeyRight = 1 << 3,
  kKeyPageUp = 1 << 4,
  kKeyPageDown = 1 << 5,
};

struct TScreenButton {
  using TAction = std::function<void(TScreenContext&, uint32_t id)>;
  using TTest = std::function<bool(TScreenContext&, uint32_t id)>;
  // Custom drawing of a look, called before its image is added, with the
  // draw rectangle and the look.
  using TStep = std::function<void(TScreenContext&, uint32_t id, int32_t step)>;
  using TDraw = std::function<void(TScreenContext&, uint32_t id, int32_t x, int32_t y, const TLook& look,
                                   int32_t width, int32_t height)>;

  uint32_t id = 0;  // 0: an unused record, skipped entirely
  int16_t hitX = 0, hitY = 0, hitWidth = 0, hitHeight = 0;
  // Limits on x + y for diagonal edges: at least min, below max; -1 none.
  int16_t diagonalMin = -1, diagonalMax = -1;
  int16_t drawX = 0, drawY = 0, drawWidth = 0, drawHeight = 0;
  TLook normalLook, rolloverLook, downLook, disabledLook;
  TAction onClick;
  // Left and right step the button by -1 or +1 while it has the keyboard's
  // focus (a slider); Enter does not press it.
  TStep onStep;
  TTest isOn;       // true shows the down look; absent: off
  TTest isEnabled;  // absent: enabled
  TTest isVisible;  // absent: visible; invisible buttons are neither drawn nor hit
  int16_t hoverSound = -1;
  int16_t pressSound = -1;
  uint16_t keys = 0;
  bool fireOnRelease = false;
  bool autoRepeat = false;
  TDraw drawNormal, drawRollover, drawDown, drawDisabled;
  std::function<bool()> mayDraw;
  // The pointer on this enabled button stops the walk: later buttons are
  // not processed in this step.
  bool exclusive = false;
  // A button that acted at the press stays down while the left button is held.
  bool keepDown = false;
  float fade = 0.0f;  // looks are drawn at opacity 1 - fade
  // What the button says (UTF-8), told to the rollover listener when the
  // button becomes the rollover; empty: nothing to tell.
  std::string label;

  bool hovered = false, pressed = false, fired = false, wasHovered = false;
  int32_t repeatCounter = 0;

  // A button whose hit and draw rectangles are the same.
  void Place(int16_t x, int16_t y, int16_t width, int16_t height);
  // The four looks taken from sheets at the button's own draw position.
  void SheetLooks(int16_t normal, int16_t rollover, int16_t down, int16_t disabled);
};

class TButtonList {
public:
  TButtonList() = default;
  explicit TButtonList(std::vector<TScreenButton> buttons) : items(std::move(buttons)) {}

  // Every button forgets its pointer and press state.
  void Reset();
  // Called before Run in every step: a list that was not run in the
  // previous step starts clean.
  void Prepare();
  // Draws and runs the buttons; an id within the inactive mask is only
  // drawn, within the disabled mask drawn disabled. True when the pointer
  // is on a button, enabled or not.
  bool Run(TScreenContext& context, uint32_t inactiveMask = 0, uint32_t disabledMask = 0);

  // The hit rectangle of the item, where the focus outline goes.
  static TFocusRect HitRect(const TScreenButton& button);
  // The item has the keyboard's focus.
  bool Focused(const TScreenContext& context, size_t index) const;

  std::vector<TScreenButton> items;
  bool prepared = false;
  // The arrow keys that reach these buttons.
  uint8_t focusAxes = kFocusBothAxes;
  // As left by the last run: the button that acted, those under the
  // pointer, those pressed.
  uint32_t firedMask = 0;
  uint32_t hoveredMask = 0;
  uint32_t pressedMask = 0;

private:
  bool RunActive(TScreenContext& context, size_t index, bool& stop);
  static void AutoRepeat(TScreenButton& button, bool enabled);
  void Finish(TScreenContext& context);
};

// Adds the look's image (after its custom drawing) at the button's draw
// rectangle.
void DrawLook(TScreenContext& context, const TScreenButton& button, const TLook& look,
              const TScreenButton::TDraw& custom);

}  // namespace screens
