#pragma once
// The read-state set: a bit-packed record table kept in ascending order of
// each record read as an unsigned little-endian number (the last byte weighs
// most, so the last field does), so that a lookup is a binary search. Its saved
// image is the table's; the stored order is trusted, and a set loaded out of
// order only answers lookups wrongly.
#include <cstdint>

#include "text/bitelementlist.h"

class TSortList : public TBitElementList {
public:
  // Inserts the record at its place in the order; false when the set is full.
  // An equal record already stored does not prevent the insert.
  bool AddValues(const int32_t* values) override;
  bool ContainsValues(const int32_t* values) override;

private:
  // The index at which key belongs: the first record not smaller than it.
  int32_t SearchPosition(const uint8_t* key) const;
  // Compares two packed records from the most significant byte down.
  int CompareRecords(const uint8_t* a, const uint8_t* b) const;
};
