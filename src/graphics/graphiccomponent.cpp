/*
 * Manages a scene's graphics in four lists of places: background, sprites, under/over and top.
 * Draw applies scroll and shake once, then paints the lists back to front, each sorted by priority
 * into shared scratch arrays. Resize replaces all the objects, while ReleaseAll keeps them and
 * empties what they hold. Saving covers three of the lists, the sprite spacing and the scroll
 * limits; loading reads the whole record before it changes anything.
 */
#include "graphics/graphiccomponent.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "qelib/littleendian.h"

namespace {

constexpr int32_t kHeaderSize = 16;
constexpr int32_t kLimitsSize = 16;
// SaveTo writes the lists in this order and LoadFrom applies them in the same order, so changing
// it changes the saved format. The top list is not saved.
constexpr TGraphicList kSavedLists[] = {kBackgroundList, kSpriteList, kUnderOverList};

// Takes 64 bits so that callers can add and subtract coordinates without wrapping before the
// limits apply.
int32_t Clamp(int64_t value, int32_t low, int32_t high) {
  return int32_t(std::max<int64_t>(low, std::min<int64_t>(value, high)));
}

}  // namespace

TGraphicComponent::TGraphicComponent() {
  Resize(nullptr, kBackgroundPlaces, kSpritePlaces, 0, kUnderOverPlaces, kTopPlaces);
}

void TGraphicComponent::ReleaseLists(VOveruv* renderer) {
  for (auto& list : lists) {
    for (const auto& object : list) object->Release(renderer);
  }
  // A script may have loaded into a place out of range; the spare gives its
  // slots back too.
  spare.Release(renderer);
}

void TGraphicComponent::Resize(VOveruv* renderer, int32_t background, int32_t sprites, int32_t newSpacing,
                               int32_t underOver, int32_t top) {
  // Must come before the lists are cleaned, while the objects still exist to give their slots back
  // to the renderer.
  ReleaseLists(renderer);
  spacing = newSpacing;
  const int32_t counts[kListCount] = {background, sprites, underOver, top};
  int32_t largest = 0;
  for (int32_t list = 0; list < kListCount; ++list) {
    lists[list].Clean();
    const int32_t count = std::max(0, counts[list]);
    for (int32_t place = 0; place < count; ++place) lists[list].Append(std::make_unique<TAnimatedGraphic>());
    largest = std::max(largest, count);
  }
  // Sized for the longest list, because the lists take turns using the same two arrays.
  order.Resize(largest);
  orderKeys.Resize(largest);
}

int32_t TGraphicComponent::Count(TGraphicList list) const {
  return list >= 0 && list < kListCount ? lists[list].Count() : 0;
}

// A bad list or place yields the shared spare, so callers always get an object to work on.
// References into the lists end with the next Resize.
TAnimatedGraphic& TGraphicComponent::Object(TGraphicList list, int32_t place) {
  if (list < 0 || list >= kListCount) return spare;
  TAnimatedGraphic* object = lists[list].At(place);
  return object ? *object : spare;
}

// Leaves in order[i] the place to draw i-th, lowest priority first, so higher priorities end up on
// top. The next call overwrites the result, so use it before ordering another list.
void TGraphicComponent::OrderByPriority(const qelib::Tu<TAnimatedGraphic>& list) {
  for (int32_t place = 0; place < list.Count(); ++place) {
    order[place] = place;
    orderKeys[place] = list[place]->Priority();
  }
  // Stable, so equal priorities keep their place order.
  std::stable_sort(order.Data(), order.Data() + list.Count(),
                   [this](int32_t a, int32_t b) { return orderKeys[a] < orderKeys[b]; });
}

void TGraphicComponent::DrawPlaces(VOveruv& renderer, const qelib::Tu<TAnimatedGraphic>& list, int32_t first,
                                   int32_t end, int32_t x, int32_t y, bool* started, bool withOverlay) {
  OrderByPriority(list);
  // The whole list is ordered, then the places of the range are drawn in
  // that order.
  for (int32_t i = 0; i < list.Count(); ++i) {
    const int32_t place = order[i];
    if (place >= first && place < end) list[place]->DrawCurrent(renderer, x, y, 1.0f, started, withOverlay);
  }
}

void TGraphicComponent::DrawSprites(VOveruv& renderer, int32_t x, int32_t y, bool* started,
                                    bool withOverlay) {
  const qelib::Tu<TAnimatedGraphic>& list = lists[kSpriteList];
  OrderByPriority(list);
  const int32_t count = list.Count();
  for (int32_t i = 0; i < count; ++i) {
    // Centres the row on x: three sprites 100 apart get -100, 0 and 100, two get -50 and 50. The
    // shift follows the position in priority order, not the place number, and fractions are cut
    // towards zero.
    const int32_t shift = int32_t(std::trunc((i - (count - 1) * 0.5) * spacing));
    list[order[i]]->DrawCurrent(renderer, x + shift, y, 1.0f, started, withOverlay);
  }
}

void TGraphicComponent::Draw(VOveruv& renderer, int32_t x, int32_t y, bool* started, bool withOverlay) {
  // Scroll is subtracted because moving the view right moves the pictures left.
  const int32_t baseX = x + shakeX - scrollX, baseY = y + shakeY - scrollY;
  const qelib::Tu<TAnimatedGraphic>& underOver = lists[kUnderOverList];
  // The first half of this list goes below the sprites and the rest above; with 5 places, 2 are
  // below and 3 above.
  const int32_t half = underOver.Count() / 2;
  DrawPlaces(renderer, lists[kBackgroundList], 0, lists[kBackgroundList].Count(), baseX, baseY, started,
             withOverlay);
  DrawPlaces(renderer, underOver, 0, half, baseX, baseY, started, withOverlay);
  DrawSprites(renderer, baseX, baseY, started, withOverlay);
  DrawPlaces(renderer, underOver, half, underOver.Count(), baseX, baseY, started, withOverlay);
  DrawPlaces(renderer, lists[kTopList], 0, lists[kTopList].Count(), baseX, baseY, started, withOverlay);
}

void TGraphicComponent::Tick() {
  for (auto& list : lists) {
    for (const auto& object : list) object->Tick();
  }
}

void TGraphicComponent::Reload(VOveruv* renderer) {
  for (auto& list : lists) {
    for (const auto& object : list) object->Reload(renderer);
  }
}

// The lists keep their lengths and objects, so places can be loaded again without a Resize.
void TGraphicComponent::ReleaseAll(VOveruv* renderer) {
  shakeX = shakeY = 0;
  // The view returns to the origin with its limits, so the next scene is
  // not drawn at the old scroll offset.
  SetScrollLimits(0, 0, 0, 0);
  EnableScroll(false);
  ReleaseLists(renderer);
}

// With no objects this returns false, while AllSettled returns true.
bool TGraphicComponent::AnyMoving() const {
  for (const auto& list : lists) {
    for (const auto& object : list) {
      if (object->Moving()) return true;
    }
  }
  return false;
}

bool TGraphicComponent::AllSettled() const {
  for (const auto& list : lists) {
    for (const auto& object : list) {
      if (!object->Settled()) return false;
    }
  }
  return true;
}

int32_t TGraphicComponent::ClampX(int64_t value) const { return Clamp(value, minX, maxX); }

int32_t TGraphicComponent::ClampY(int64_t value) const { return Clamp(value, minY, maxY); }

// The corners may come in either order. The current position is pulled inside the new limits at
// once.
void TGraphicComponent::SetScrollLimits(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  minX = std::min(x0, x1);
  maxX = std::max(x0, x1);
  minY = std::min(y0, y1);
  maxY = std::max(y0, y1);
  scrollX = ClampX(scrollX);
  scrollY = ClampY(scrollY);
}

void TGraphicComponent::GetScrollLimits(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const {
  x0 = minX;
  y0 = minY;
  x1 = maxX;
  y1 = maxY;
}

// Stores the position unclamped; the next Drag, ScrollBy or SetScrollLimits brings it within the
// limits.
void TGraphicComponent::SetScrollPosition(int32_t x, int32_t y) {
  scrollX = x;
  scrollY = y;
}

void TGraphicComponent::GetScrollPosition(int32_t& x, int32_t& y) const {
  x = scrollX;
  y = scrollY;
}

void TGraphicComponent::BeginDrag(int32_t x, int32_t y) {
  dragStartX = x;
  dragStartY = y;
  dragOriginX = scrollX;
  dragOriginY = scrollY;
}

void TGraphicComponent::Drag(int32_t x, int32_t y) {
  if (!Dragging()) return;
  // Measured from where the drag began, not from the last move, so clamping builds up no error.
  // With origin 100 and start 300, a pointer at 250 gives 150.
  scrollX = ClampX(int64_t(dragOriginX) + dragStartX - x);
  scrollY = ClampY(int64_t(dragOriginY) + dragStartY - y);
}

void TGraphicComponent::EndDrag() { dragStartX = dragStartY = -1; }

void TGraphicComponent::ScrollBy(int32_t notches) {
  const int64_t distance = int64_t(notches) * kScrollNotch;
  scrollY = ClampY(scrollY - distance);
  // The drag's origin moves along, otherwise the next Drag would undo the wheel step.
  if (Dragging()) dragOriginY = ClampY(dragOriginY - distance);
}

void TGraphicComponent::EnableScroll(bool enabled) {
  scrollEnabled = enabled;
  // Either setting ends a drag in progress.
  EndDrag();
}

void TGraphicComponent::SetShake(int32_t dx, int32_t dy) {
  shakeX = dx;
  shakeY = dy;
}

// Must match what SaveTo writes: the header, each saved object's bytes and the four limits.
int32_t TGraphicComponent::SavedSize() {
  int32_t size = kHeaderSize + kLimitsSize;
  for (TGraphicList list : kSavedLists) {
    for (const auto& object : lists[list]) size += object->SavedSize();
  }
  return size;
}

// The buffer needs SavedSize bytes. The spacing sits at byte 8, between the sprite and under/over
// counts, and LoadFrom relies on that order. Scroll position and shake are not stored.
int32_t TGraphicComponent::SaveTo(uint8_t* buffer) {
  qelib::WriteU32(buffer, uint32_t(lists[kBackgroundList].Count()));
  qelib::WriteU32(buffer + 4, uint32_t(lists[kSpriteList].Count()));
  qelib::WriteI32(buffer + 8, spacing);
  qelib::WriteU32(buffer + 12, uint32_t(lists[kUnderOverList].Count()));
  int32_t at = kHeaderSize;
  for (TGraphicList list : kSavedLists) {
    for (const auto& object : lists[list]) at += object->SaveTo(buffer + at);
  }
  for (int32_t limit : {minX, minY, maxX, maxY}) {
    qelib::WriteI32(buffer + at, limit);
    at += 4;
  }
  return at;
}

// Returns the bytes used, or -1 for a record that does not parse. Every -1 return comes before
// Resize, so the component is then unchanged.
int32_t TGraphicComponent::LoadFrom(const TLoadContext& context, const uint8_t* buffer, int32_t length) {
  if (!buffer || length < kHeaderSize + kLimitsSize) return -1;
  const uint32_t counts[3] = {qelib::ReadU32(buffer), qelib::ReadU32(buffer + 4),
                              qelib::ReadU32(buffer + 12)};
  const int32_t savedSpacing = qelib::ReadI32(buffer + 8);
  // Every object takes some bytes, so counts the record cannot hold are
  // refused before anything is allocated.
  const uint64_t room = uint64_t(length - kHeaderSize - kLimitsSize) / TAnimatedGraphic::kMinimumSavedSize;
  // Widening the first count makes the sum 64-bit, so three large counts cannot wrap to a small
  // total. Passing this check also keeps the later int32_t casts in range.
  if (uint64_t(counts[0]) + counts[1] + counts[2] > room) return -1;

  std::vector<TAnimatedGraphic::TRecord> records;
  records.reserve(size_t(counts[0]) + counts[1] + counts[2]);
  int32_t at = kHeaderSize;
  for (uint64_t i = 0; i < uint64_t(counts[0]) + counts[1] + counts[2]; ++i) {
    int32_t used = 0;
    auto record = TAnimatedGraphic::ReadRecord(buffer + at, length - at, used);
    if (!record) return -1;
    records.push_back(std::move(*record));
    at += used;
  }
  // The objects were allowed to read up to the end of the buffer, so the room for the limits has
  // to be checked again.
  if (length - at < kLimitsSize) return -1;
  const uint8_t* limits = buffer + at;

  // The top list keeps its length but gets new objects, since Resize rebuilds all four lists.
  Resize(context.renderer, int32_t(counts[0]), int32_t(counts[1]), savedSpacing, int32_t(counts[2]),
         lists[kTopList].Count());
  size_t next = 0;
  for (TGraphicList list : kSavedLists) {
    // Records were read in list order, so one running index pairs each with its object.
    for (const auto& object : lists[list]) object->ApplyRecord(context.renderer, records[next++]);
  }
  // Also clamps the current scroll position, which the record does not contain.
  SetScrollLimits(qelib::ReadI32(limits), qelib::ReadI32(limits + 4), qelib::ReadI32(limits + 8),
                  qelib::ReadI32(limits + 12));
  return at + kLimitsSize;
}
