#pragma once
// Marking a message or choice read in the read-state set.
#include <algorithm>
#include <cstdint>

#include "text/sortlist.h"

// The set is sized for the game's messages, but choices and links mark
// records too: when it is full it grows (doubling, at least 64 records).
// False only when it could not grow.
inline bool MarkRead(TSortList& readState, int32_t unique, int32_t number, int32_t sub) {
  constexpr int64_t kMinGrowth = 64;
  if (readState.Contains(unique, number, sub) || readState.Add(unique, number, sub)) return true;
  const int64_t grown =
      std::min<int64_t>(std::max<int64_t>(int64_t(readState.Capacity()) * 2, kMinGrowth), INT32_MAX);
  return readState.Grow(static_cast<int32_t>(grown)) && readState.Add(unique, number, sub);
}
