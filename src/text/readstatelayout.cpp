/*
 * Turns the largest numbers in the scripts into field widths and creates both lists from them.
 */
#include "text/readstatelayout.h"

#include <algorithm>
#include <bit>

TReadStateWidths ReadStateWidthsFor(uint32_t largestUnique, uint32_t largestMessageCount) {
  TReadStateWidths widths;
  // 4095 fits the minimum of 12 bits, while 4096 needs 13. For 0 the bit width is 0 and the
  // minimum applies.
  widths.unique =
      std::max(TReadStateWidths::kMinUniqueBits, static_cast<int32_t>(std::bit_width(largestUnique)));
  widths.message =
      std::max(TReadStateWidths::kMinMessageBits, static_cast<int32_t>(std::bit_width(largestMessageCount)));
  return widths;
}

bool CreateReadStateSet(TSortList& set, int32_t capacity, const TReadStateWidths& widths) {
  return set.Create(capacity, {widths.unique, widths.message, TReadStateWidths::kReservedBits});
}

bool CreateBacklogHistory(TReadList& history, int32_t capacity, const TReadStateWidths& widths) {
  // The line total has to stay fourth, since TReadList reads it at index kLineField.
  return history.Create(capacity, {widths.unique, widths.message, TReadStateWidths::kReservedBits,
                                   TReadStateWidths::kLineBits});
}
