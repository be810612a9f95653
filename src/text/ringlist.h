#pragma once
// A bit-packed record table used as a ring: when it is full, each new record
// overwrites the oldest one. Its saved image is the table's followed by head.
#include <cstdint>

#include "text/bitelementlist.h"

class TRingList : public TBitElementList {
public:
  // Stores the record at head and moves head on, wrapping at the capacity;
  // when full the oldest record is overwritten. False only for a list with no
  // room at all (capacity 0).
  bool AddValues(const int32_t* values) override;
  void Clear() override;

  // The index of the next record to write.
  int32_t Head() const { return head; }
  bool Full() const { return Count() == Capacity(); }

  int32_t SavedSize() override;
  int32_t SaveTo(uint8_t* buffer) override;
  // As the table's, and -1 when the saved head is not one the ring can have.
  int32_t LoadFrom(const TLoadContext& context, const uint8_t* buffer, int32_t length) override;

protected:
  void ResetFields() override;

  // Parses and checks the ring part of an image (the table and head); returns
  // the bytes it takes or -1.
  static int32_t ReadRingImage(const uint8_t* buffer, int32_t length, TTableImage& image, int32_t& savedHead);
  void ApplyRingImage(const TTableImage& image, int32_t savedHead);
  int32_t RingSavedSize() const;
  int32_t SaveRing(uint8_t* buffer) const;

private:
  int32_t head = 0;
};
