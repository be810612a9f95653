/*
 * Adds a wrapping write position to the bit-packed table. Until the ring is full, head equals the
 * record count; once full, head is the slot of the oldest record. Loading keeps this rule by
 * parsing and checking an image first and applying it only afterwards.
 */
#include "text/ringlist.h"

#include <algorithm>

#include "qelib/littleendian.h"

namespace {
constexpr int32_t kIntSize = 4;
}  // namespace

bool TRingList::AddValues(const int32_t* values) {
  if (Capacity() == 0) return false;
  StoreRecord(head, PackScratch(values));
  // With capacity 3, three adds give counts 1, 2, 3 and heads 1, 2, 0. The fourth overwrites slot
  // 0, and max keeps the count at 3.
  SetCount(std::max(Count(), head + 1));
  head = head + 1 == Capacity() ? 0 : head + 1;
  return true;
}

void TRingList::Clear() {
  TBitElementList::Clear();
  head = 0;
}

void TRingList::ResetFields() {
  TBitElementList::ResetFields();
  head = 0;
}

int32_t TRingList::RingSavedSize() const { return TableSavedSize() + kIntSize; }

int32_t TRingList::SaveRing(uint8_t* buffer) const {
  const int32_t used = SaveTable(buffer);
  qelib::WriteI32(buffer + used, head);
  return used + kIntSize;
}

int32_t TRingList::SavedSize() { return RingSavedSize(); }

int32_t TRingList::SaveTo(uint8_t* buffer) { return SaveRing(buffer); }

int32_t TRingList::ReadRingImage(const uint8_t* buffer, int32_t length, TTableImage& image,
                                 int32_t& savedHead) {
  const int32_t used = ReadTableImage(buffer, length, image);
  if (used < 0 || length - used < kIntSize) return -1;
  savedHead = qelib::ReadI32(buffer + used);
  // A ring that has not wrapped yet writes right after its last record; once
  // full it may write anywhere in it.
  const bool full = image.count == image.capacity;
  // The separate test for 0 admits an image of capacity 0, which counts as full but has no index
  // below its capacity.
  const bool headFits =
      full ? (savedHead >= 0 && (savedHead < image.capacity || savedHead == 0)) : savedHead == image.count;
  return headFits ? used + kIntSize : -1;
}

// Checks nothing itself, so pass only an image and head that ReadRingImage accepted.
void TRingList::ApplyRingImage(const TTableImage& image, int32_t savedHead) {
  ApplyTableImage(image);
  head = savedHead;
}

int32_t TRingList::LoadFrom(const TLoadContext&, const uint8_t* buffer, int32_t length) {
  if (!buffer) return 0;
  TTableImage image;
  int32_t savedHead = 0;
  const int32_t used = ReadRingImage(buffer, length, image, savedHead);
  if (used < 0) return -1;
  ApplyRingImage(image, savedHead);
  return used;
}
