#pragma once
// The record layouts of the read-state set and the backlog history. Both hold
// the UNIQUE number of a script module and a message number, then 4 bits that
// are always 0; the history adds the running line total. The first two fields
// widen beyond their minimum when the loaded scripts need more bits.
#include <cstdint>

#include "text/readlist.h"
#include "text/sortlist.h"

struct TReadStateWidths {
  static constexpr int32_t kMinUniqueBits = 12;
  static constexpr int32_t kMinMessageBits = 16;
  static constexpr int32_t kReservedBits = 4;
  static constexpr int32_t kLineBits = 24;

  int32_t unique = kMinUniqueBits;
  int32_t message = kMinMessageBits;
};

// The widths for the largest UNIQUE number and the largest message count of
// any one module in the catalogue.
TReadStateWidths ReadStateWidthsFor(uint32_t largestUnique, uint32_t largestMessageCount);

// Re-create (and so empty) the two lists for capacity messages.
bool CreateReadStateSet(TSortList& set, int32_t capacity, const TReadStateWidths& widths);
bool CreateBacklogHistory(TReadList& history, int32_t capacity, const TReadStateWidths& widths);
