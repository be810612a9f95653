#pragma once
// The backlog history: a ring of records whose fourth field is the running
// line total at the end of each record, so that a line position can be mapped
// back to the record that shows it. Its saved image is the ring's followed by
// base and total.
#include <cstdint>

#include "text/ringlist.h"

class TReadList : public TRingList {
public:
  // The field that holds the running line total.
  static constexpr int32_t kLineField = 3;

  // Adds (value1, value2, value3, total + lines) with the ring add, first
  // moving base to the end of the record about to be overwritten when full.
  bool AddLines(int32_t value1, int32_t value2, int32_t value3, int32_t lines);
  // The physical index of the record that holds line position, by a binary
  // search over the records in age order: a position equal to a record's line
  // end finds that record, one at or before the oldest end the oldest, and one
  // past the running total the newest. 0 for an empty list.
  int32_t FindLine(int32_t position);
  // The physical index after index, wrapping at the capacity.
  int32_t Next(int32_t index) const;

  // The line position of the end of the last overwritten record.
  int32_t Base() const { return base; }
  // The running line total.
  int32_t Total() const { return total; }

  void Clear() override;

  int32_t SavedSize() override;
  int32_t SaveTo(uint8_t* buffer) override;
  int32_t LoadFrom(const TLoadContext& context, const uint8_t* buffer, int32_t length) override;

protected:
  void ResetFields() override;

private:
  // The line total stored in the record at a physical index (0 when there is
  // no such record or no such field).
  int32_t LineEndAt(int32_t index);
  int32_t PhysicalIndex(int32_t logical) const;

  int32_t base = 0;
  int32_t total = 0;
};
