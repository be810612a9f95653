/*
 * Picks which on-screen item the arrow keys act on, and draws the outline around it. Owners call
 * Offer while they run; BeginStep then turns those offers into the list that Move searches, so a
 * key press works on the previous step's layout. Move scores rectangles by their centres when an
 * item already has the focus, and otherwise enters from an edge. The target and the keyboard flag
 * are kept apart: pointer activity clears only the flag, so the next arrow key continues from the
 * last target.
 */
#include "screens/buttonfocus.h"

#include <cstdlib>
#include <limits>
#include <utility>

#include "config/inputstate.h"
#include "graphics/voveruv.h"

namespace screens {

namespace {

// A step across the direction costs this many steps along it.
constexpr int32_t kAcrossWeight = 2;
constexpr uint32_t kOuterRing = 0xFFFFFF;
constexpr uint32_t kInnerRing = 0x000000;

// Centres doubled, so that odd sizes stay whole.
int32_t CentreX(const TFocusRect& r) { return 2 * r.x + r.width; }
int32_t CentreY(const TFocusRect& r) { return 2 * r.y + r.height; }

bool Vertical(TFocusDirection d) { return d == TFocusDirection::Up || d == TFocusDirection::Down; }

// How far the candidate lies ahead in the direction, and how far across.
void Offsets(const TFocusRect& from, const TFocusRect& to, TFocusDirection d, int32_t& along,
             int32_t& across) {
  // Both distances are in doubled units; a negative along means the candidate lies behind.
  const int32_t dx = CentreX(to) - CentreX(from);
  const int32_t dy = CentreY(to) - CentreY(from);
  switch (d) {
    case TFocusDirection::Up:
      along = -dy;
      break;
    case TFocusDirection::Down:
      along = dy;
      break;
    case TFocusDirection::Left:
      along = -dx;
      break;
    case TFocusDirection::Right:
      along = dx;
      break;
  }
  across = std::abs(Vertical(d) ? dx : dy);
}

void Ring(VOveruv& renderer, const TFocusRect& r, uint32_t colour) {
  // Below 2 units opposite edges would coincide and the side height could turn negative.
  if (r.width < 2 || r.height < 2) return;
  renderer.AddFill(r.x, r.y, r.width, 1, colour, 1.0f, 0);
  renderer.AddFill(r.x, r.y + r.height - 1, r.width, 1, colour, 1.0f, 0);
  // The sides leave out the corner rows that the top and bottom fills already cover.
  renderer.AddFill(r.x, r.y + 1, 1, r.height - 2, colour, 1.0f, 0);
  renderer.AddFill(r.x + r.width - 1, r.y + 1, 1, r.height - 2, colour, 1.0f, 0);
}

}  // namespace

int32_t NearestInDirection(std::span<const TFocusRect> candidates, const TFocusRect& from,
                           TFocusDirection direction) {
  int32_t best = -1;
  int64_t bestScore = std::numeric_limits<int64_t>::max();
  for (size_t i = 0; i < candidates.size(); ++i) {
    int32_t along = 0, across = 0;
    Offsets(from, candidates[i], direction, along, across);
    // This also rules out the focused item itself, whose distance to itself is 0.
    if (along <= 0) continue;
    // With along 100 and across 40 the score is 180, so a candidate at along 150 and across 0 wins
    // with 150. The sum is 64-bit so that the weighting cannot overflow.
    const int64_t score = int64_t(along) + int64_t(kAcrossWeight) * across;
    // On equal scores the candidate offered first stays.
    if (score < bestScore) {
      bestScore = score;
      best = static_cast<int32_t>(i);
    }
  }
  return best;
}

int32_t EntryInDirection(std::span<const TFocusRect> candidates, TFocusDirection direction) {
  // The sort key: first along the direction (smallest first), then across
  // it from the top or the left.
  const auto key = [direction](const TFocusRect& r) {
    switch (direction) {
      case TFocusDirection::Down:
        return std::pair{CentreY(r), CentreX(r)};
      case TFocusDirection::Up:
        return std::pair{-CentreY(r), CentreX(r)};
      case TFocusDirection::Right:
        return std::pair{CentreX(r), CentreY(r)};
      case TFocusDirection::Left:
        break;
    }
    // Left ends up here; negating the centre makes the rightmost candidate sort first.
    return std::pair{-CentreX(r), CentreY(r)};
  };
  int32_t best = -1;
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (best < 0 || key(candidates[i]) < key(candidates[size_t(best)])) best = static_cast<int32_t>(i);
  }
  return best;
}

void DrawFocusOutline(VOveruv* renderer, const TFocusRect& rect) {
  if (!renderer) return;
  Ring(*renderer, rect, kOuterRing);
  // Inset by one unit; a rectangle under 4 units wide or high gets the outer ring alone.
  Ring(*renderer, {rect.x + 1, rect.y + 1, rect.width - 2, rect.height - 2}, kInnerRing);
}

void TButtonFocus::BeginStep(const TInputState& input) {
  // Must come before this step's offers, or they would be cleared with the old ones.
  shown.swap(offered);
  offered.clear();
  step = 0;
  if (hasTarget && !Shown(target)) hasTarget = false;
  // A left or right press that came from a key does not count as the pointer acting.
  const bool pointerActed = input.mouseX != input.prevX || input.mouseY != input.prevY ||
                            (input.leftPressed && !input.leftByKey) ||
                            (input.rightPressed && !input.rightByKey) || input.middlePressed;
  if (pointerActed) {
    keyboard = false;
    return;
  }
  if (input.upPressed) {
    Move(TFocusDirection::Up);
  } else if (input.downPressed) {
    Move(TFocusDirection::Down);
  } else if (input.leftKeyPressed) {
    Move(TFocusDirection::Left);
  } else if (input.rightKeyPressed) {
    Move(TFocusDirection::Right);
  }
}

// A key along an axis the focused item is reached by shows the focus even
// where nothing lies that way; one along another axis (up over the bar
// under the message text) changes nothing unless it finds an item.
void TButtonFocus::Move(TFocusDirection direction) {
  const uint8_t axis = Vertical(direction) ? kFocusVertical : kFocusHorizontal;
  const TCandidate* from = hasTarget ? Shown(target) : nullptr;
  // A stepping item keeps left and right for itself, so only up and down can leave it.
  if (from && from->steps && axis == kFocusHorizontal) {
    step = direction == TFocusDirection::Left ? -1 : 1;
    keyboard = true;
    return;
  }
  std::vector<TFocusRect> rects;
  std::vector<const TCandidate*> reachable;
  for (const TCandidate& c : shown) {
    if (!(c.axes & axis)) continue;
    rects.push_back(c.rect);
    // Kept parallel to rects, so the index found there also selects the item here.
    reachable.push_back(&c);
  }
  const int32_t i =
      from ? NearestInDirection(rects, from->rect, direction) : EntryInDirection(rects, direction);
  if (i >= 0) {
    target = reachable[size_t(i)]->item;
    hasTarget = keyboard = true;
  } else if (from && (from->axes & axis)) {
    keyboard = true;
  }
}

const TButtonFocus::TCandidate* TButtonFocus::Shown(const TItem& item) const {
  for (const TCandidate& c : shown) {
    if (c.item == item) return &c;
  }
  return nullptr;
}

void TButtonFocus::Offer(const TItem& item, const TFocusRect& rect, uint8_t axes, bool steps) {
  offered.push_back({item, rect, axes, steps});
}

void TButtonFocus::Follow(const TItem& item) {
  // Without this a pointer resting on a button would pull the focus back from the keys.
  if (keyboard) return;
  target = item;
  hasTarget = true;
}

void TButtonFocus::Take(const TItem& item) {
  // The item must also be offered this step, or the next BeginStep drops it.
  target = item;
  hasTarget = keyboard = true;
}

}  // namespace screens
