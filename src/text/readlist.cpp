/*
 * Makes a ring of backlog records searchable by line position. AddLines stores the running total
 * in each record, and FindLine's binary search relies on those totals rising from oldest to
 * newest. PhysicalIndex translates that age order into ring slots. base and total are reset, saved
 * and loaded along with the ring.
 */
#include "text/readlist.h"

#include <array>

#include "qelib/littleendian.h"

namespace {
constexpr int32_t kIntSize = 4;
constexpr int32_t kExtraInts = 2;  // base and total
}  // namespace

int32_t TReadList::LineEndAt(int32_t index) {
  // A list created with fewer than four fields has no line total to read.
  if (FieldCount() <= kLineField) return 0;
  std::array<int32_t, kMaxFields> values;
  if (!GetValues(index, values.data())) return 0;
  return values[kLineField];
}

bool TReadList::AddLines(int32_t value1, int32_t value2, int32_t value3, int32_t lines) {
  // Has to run before Add, which overwrites the record at head. A list of capacity 0 also counts
  // as full, hence the second test.
  if (Full() && Capacity() > 0) base = LineEndAt(Head());
  // The total wraps like the 32-bit counter it is rather than overflowing.
  total = static_cast<int32_t>(static_cast<uint32_t>(total) + static_cast<uint32_t>(lines));
  return Add(value1, value2, value3, total);
}

int32_t TReadList::PhysicalIndex(int32_t logical) const {
  // Until the ring is full, slot 0 is the oldest. After that head is: with capacity 5 and head 2,
  // logical 0 is slot 2 and logical 4 is slot 1.
  if (!Full() || Capacity() == 0) return logical;
  return static_cast<int32_t>((static_cast<int64_t>(logical) + Head()) % Capacity());
}

int32_t TReadList::FindLine(int32_t position) {
  int32_t lo = 0;
  int32_t hi = Count();
  while (lo < hi - 1) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int32_t lineEnd = LineEndAt(PhysicalIndex(mid));
    if (position < lineEnd) {
      hi = mid;
    } else if (position == lineEnd) {
      return PhysicalIndex(mid);
    } else {
      // With two records, mid is 1, and a position past its end sets lo to 2, which the clamp
      // below brings back to 1.
      lo = mid + 1;
    }
  }
  // Past the newest end the search runs off the records; stay on the newest
  // rather than answer with a slot that holds no record or the oldest one.
  if (lo >= Count() && Count() > 0) lo = Count() - 1;
  return PhysicalIndex(lo);
}

int32_t TReadList::Next(int32_t index) const {
  if (Capacity() == 0) return 0;
  return static_cast<int32_t>((static_cast<int64_t>(index) + 1) % Capacity());
}

void TReadList::Clear() {
  TRingList::Clear();
  base = 0;
  total = 0;
}

void TReadList::ResetFields() {
  TRingList::ResetFields();
  base = 0;
  total = 0;
}

int32_t TReadList::SavedSize() { return RingSavedSize() + kExtraInts * kIntSize; }

int32_t TReadList::SaveTo(uint8_t* buffer) {
  const int32_t used = SaveRing(buffer);
  qelib::WriteI32(buffer + used, base);
  qelib::WriteI32(buffer + used + kIntSize, total);
  return used + kExtraInts * kIntSize;
}

int32_t TReadList::LoadFrom(const TLoadContext&, const uint8_t* buffer, int32_t length) {
  if (!buffer) return 0;
  TTableImage image;
  int32_t savedHead = 0;
  const int32_t used = ReadRingImage(buffer, length, image, savedHead);
  // Everything is checked before anything is applied, so a short or bad image leaves the list as
  // it was.
  if (used < 0 || length - used < kExtraInts * kIntSize) return -1;
  ApplyRingImage(image, savedHead);
  base = qelib::ReadI32(buffer + used);
  total = qelib::ReadI32(buffer + used + kIntSize);
  return used + kExtraInts * kIntSize;
}
