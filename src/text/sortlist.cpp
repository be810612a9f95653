/*
 * Packs values into a key, finds its place by binary search, then inserts it there or compares it
 * with the record already at that place.
 */
#include "text/sortlist.h"

#include <cstring>

int TSortList::CompareRecords(const uint8_t* a, const uint8_t* b) const {
  for (int32_t i = RecordSize() - 1; i >= 0; --i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

int32_t TSortList::SearchPosition(const uint8_t* key) const {
  int32_t lo = 0;
  int32_t hi = Count();
  while (lo < hi - 1) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int order = CompareRecords(key, RecordAt(mid));
    if (order < 0) {
      hi = mid;
    } else if (order > 0) {
      lo = mid;
    } else {
      lo = hi = mid;
    }
  }
  // The loop ends without having compared the key with record 0 when lo never moved, so this last
  // comparison decides between lo and the place after it. An empty list gives 0.
  if (lo < Count() && CompareRecords(RecordAt(lo), key) < 0) return lo + 1;
  return lo;
}

bool TSortList::AddValues(const int32_t* values) {
  if (Count() >= Capacity()) return false;
  const uint8_t* key = PackScratch(values);
  InsertRecord(SearchPosition(key), key);
  return true;
}

bool TSortList::ContainsValues(const int32_t* values) {
  const uint8_t* key = PackScratch(values);
  const int32_t position = SearchPosition(key);
  return position < Count() && std::memcmp(RecordAt(position), key, static_cast<size_t>(RecordSize())) == 0;
}
