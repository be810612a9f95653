#pragma once
// Shared body of the read-state list fuzzers: loads arbitrary bytes as a
// list's saved image, then checks that an accepted image saves back to exactly
// the bytes it was read from, and works the loaded list a little.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "text/bitelementlist.h"

// Operations a particular list adds to the common ones.
template <class TList>
void WorkExtra(TList&, const uint8_t*, size_t) {}

template <class TList>
int FuzzListImage(const uint8_t* data, size_t size) {
  // An empty input would be a null buffer, which reads as nothing at all.
  if (size == 0 || size > (1u << 20)) return 0;
  const std::vector<uint8_t> image(data, data + size);
  TList list;
  const int32_t used = list.LoadFrom(TLoadContext{}, image.data(), static_cast<int32_t>(image.size()));
  if (used < 0) return 0;
  if (used > static_cast<int32_t>(size) || list.SavedSize() != used) std::abort();
  std::vector<uint8_t> saved(static_cast<size_t>(used));
  if (list.SaveTo(saved.data()) != used) std::abort();
  if (!std::equal(saved.begin(), saved.end(), image.begin())) std::abort();

  // Values for a few operations come from the bytes after the image.
  const uint8_t* extra = data + used;
  const size_t extraSize = size - static_cast<size_t>(used);
  std::vector<int32_t> values(static_cast<size_t>(list.FieldCount()));
  for (size_t i = 0; i + 4 <= extraSize && i < 64; i += 4) {
    for (size_t f = 0; f < values.size(); ++f) {
      const int32_t width = list.FieldWidth(static_cast<int32_t>(f));
      const uint32_t raw = static_cast<uint32_t>(extra[i]) << 24 | static_cast<uint32_t>(extra[i + 1]) << 16 |
                           static_cast<uint32_t>(extra[i + 2]) << 8 | extra[i + 3];
      values[f] = static_cast<int32_t>(width >= 32 ? raw : raw & ((1u << width) - 1));
    }
    const int32_t before = list.Count();
    const bool added = list.AddValues(values.data());
    if (added && list.Count() < before) std::abort();
    if (list.Count() > list.Capacity()) std::abort();
    list.ContainsValues(values.data());
  }
  for (int32_t i = 0; i < list.Count() && i < 64; ++i) {
    if (!list.GetValues(i, values.data())) std::abort();
  }
  WorkExtra(list, extra, extraSize);
  return 0;
}
