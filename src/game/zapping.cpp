/*
 * Holds a captured image of the live objects for each route and swaps those images in and out.
 * SetUp jumps to every route from the same script state, captures the result and then activates
 * route 0. Refresh overwrites the active slot with the live state, while Activate writes a slot
 * into the live objects without first capturing what it replaces, so a caller that wants to keep
 * the old route's progress calls Refresh before it. LoadFrom replaces only the slots and the
 * active index.
 */
#include "game/zapping.h"

#include <algorithm>

#include "qelib/littleendian.h"

TAllZapping::TAllZapping(TParts objects, std::function<void(int32_t target)> jumpTo)
    : parts(objects), jump(std::move(jumpTo)) {}

void TAllZapping::Take(TSlot& slot) {
  for (int32_t i = 0; i < kParts; ++i) {
    if (parts[i]) slot.parts[i].Capture(*parts[i]);
  }
}

void TAllZapping::Restore(const TLoadContext& context, const TSlot& slot) {
  for (int32_t i = 0; i < kParts; ++i) {
    if (parts[i]) slot.parts[i].RestoreInto(context, *parts[i]);
  }
}

void TAllZapping::SetUp(const TLoadContext& context, std::span<const TRoute> routes) {
  Clear();
  routes = routes.first(std::min(routes.size(), static_cast<size_t>(kMaxRoutes)));
  slots = std::vector<TSlot>(routes.size());
  TSavableObject* scripts = parts[0];
  for (size_t i = 0; i < routes.size(); ++i) {
    TDumpedObject here;
    if (scripts) here.Capture(*scripts);
    jump(routes[i].target);
    slots[i].value = routes[i].value;
    Take(slots[i]);
    // Every jump has to start from the state before set-up, or a failed jump would leave this
    // route at the previous route's start.
    if (scripts) here.RestoreInto(context, *scripts);
  }
  if (!slots.empty()) Activate(context, 0);
}

void TAllZapping::Clear() {
  slots.clear();
  active = 0;
}

void TAllZapping::Refresh() {
  if (active < Count()) Take(slots[static_cast<size_t>(active)]);
}

bool TAllZapping::Activate(const TLoadContext& context, int32_t k) {
  if (k < 0 || k >= Count()) return false;
  Restore(context, slots[static_cast<size_t>(k)]);
  active = k;
  return true;
}

int32_t TAllZapping::SavedSize() {
  int32_t size = 8;
  for (TSlot& slot : slots) {
    size += 4;
    for (TDumpedObject& part : slot.parts) size += part.SavedSize();
  }
  return size;
}

int32_t TAllZapping::SaveTo(uint8_t* buffer) {
  uint8_t* out = buffer;
  qelib::WriteI32(out, Count());
  out += 4;
  for (TSlot& slot : slots) {
    qelib::WriteI32(out, slot.value);
    out += 4;
    for (TDumpedObject& part : slot.parts) out += part.SaveTo(out);
  }
  qelib::WriteI32(out, active);
  return static_cast<int32_t>(out + 4 - buffer);
}

int32_t TAllZapping::LoadFrom(const TLoadContext& context, const uint8_t* buffer, int32_t length) {
  if (length < 8) return -1;
  const int32_t count = qelib::ReadI32(buffer);
  // Every slot needs at least its value and four empty images.
  constexpr int32_t kSmallestSlot = 4 + 4 * kParts;
  // Dividing avoids an overflow in count * 20 and bounds the allocation below: 48 bytes leave 40,
  // so at most 2 slots.
  if (count < 0 || count > kMaxRoutes || count > (length - 8) / kSmallestSlot) return -1;
  std::vector<TSlot> loaded(static_cast<size_t>(count));
  int32_t at = 4;
  for (TSlot& slot : loaded) {
    if (length - at < 4) return -1;
    slot.value = qelib::ReadI32(buffer + at);
    at += 4;
    for (TDumpedObject& part : slot.parts) {
      const int32_t used = part.LoadFrom(context, buffer + at, length - at);
      if (used < 0) return -1;
      at += used;
    }
  }
  if (length - at < 4) return -1;
  const int32_t loadedActive = qelib::ReadI32(buffer + at);
  // Index 0 is accepted even with no slots, since that is what Clear leaves; with 3 slots, 0 to 2
  // pass.
  if (loadedActive < 0 || (loadedActive > 0 && loadedActive >= count)) return -1;
  slots = std::move(loaded);
  active = loadedActive;
  return at + 4;
}
