#pragma once
// The keyboard's focus over whatever can be pressed on screen: the buttons
// of every list that runs and the choice rows. An arrow key moves it to the
// nearest button in its direction, Enter then presses the focused button as
// a click would, and left and right step a focused slider. A pointer that
// moves or presses hands everything back to the pointer, and the focus
// follows the button under it, so the two never disagree. Until an arrow key
// is pressed nothing changes: the buttons answer the pointer alone.
//
// Everything that may take the focus is offered while it runs; a move at
// the start of a step chooses among what the step before offered, so one
// focus serves every screen whatever lists it runs. An item that was not
// offered in the step before (its screen closed) loses the focus.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class TInputState;
class VOveruv;

namespace screens {

enum class TFocusDirection : uint8_t { Up, Down, Left, Right };

// The axes a list's buttons are reached along: a row under the message text
// leaves up and down to the story.
enum TFocusAxes : uint8_t {
  kFocusNone = 0,
  kFocusHorizontal = 1,
  kFocusVertical = 2,
  kFocusBothAxes = 3,
};

struct TFocusRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

// The candidate nearest to from in the direction, among those whose centre
// lies beyond from's centre that way; the distance along the direction
// counts once and the distance across it twice, so a button straight ahead
// wins over a nearer one off to the side. -1 when there is none.
int32_t NearestInDirection(std::span<const TFocusRect> candidates, const TFocusRect& from,
                           TFocusDirection direction);
// Where a press enters when nothing has the focus: the candidate nearest the
// edge the direction moves away from (down: the topmost, then the leftmost;
// right: the leftmost, then the topmost). -1 when there are none.
int32_t EntryInDirection(std::span<const TFocusRect> candidates, TFocusDirection direction);

// The outline around a focused item: a white ring over a black one, so it
// reads on any picture.
void DrawFocusOutline(VOveruv* renderer, const TFocusRect& rect);

class TButtonFocus {
public:
  // What may take the focus: its owner (a button list, the choice rows) and
  // its place there.
  struct TItem {
    const void* owner = nullptr;
    size_t index = 0;
    bool operator==(const TItem&) const = default;
  };

  // At the start of every step, before anything runs.
  void BeginStep(const TInputState& input);

  // Keys, not the pointer, choose what is pressed.
  bool KeyboardActive() const { return keyboard; }
  // The item has the focus and the keys choose.
  bool Focused(const TItem& item) const { return keyboard && hasTarget && target == item; }
  // The focused item's step this step when it is one that left and right
  // step: -1, +1, or 0.
  int32_t StepOf(const TItem& item) const { return Focused(item) ? step : 0; }

  // item may take the focus in the next step; axes: the directions moves
  // reach it along; steps: left and right step it instead of moving away.
  void Offer(const TItem& item, const TFocusRect& rect, uint8_t axes, bool steps);
  // The pointer is on item: while the pointer chooses, the focus follows it.
  void Follow(const TItem& item);
  // An owner that moved its own selection by a key (the choice rows) takes
  // the focus there.
  void Take(const TItem& item);

private:
  struct TCandidate {
    TItem item;
    TFocusRect rect;
    uint8_t axes;
    bool steps;
  };

  const TCandidate* Shown(const TItem& item) const;
  void Move(TFocusDirection direction);

  std::vector<TCandidate> shown;
  std::vector<TCandidate> offered;
  TItem target;
  bool hasTarget = false;
  bool keyboard = false;
  int32_t step = 0;
};

}  // namespace screens
