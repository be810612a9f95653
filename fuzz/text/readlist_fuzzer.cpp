// Loads arbitrary bytes as the saved image of a backlog history, then adds
// entries and searches line positions in it.
#include "listfuzz.h"
#include "text/readlist.h"

template <>
void WorkExtra<TReadList>(TReadList& history, const uint8_t* extra, size_t size) {
  for (size_t i = 0; i < size && i < 16; ++i) {
    history.AddLines(extra[i], extra[i], 0, extra[i] % 5);
    // The total wraps like the 32-bit counter it is, so a position below it
    // is taken the same way rather than overflowing.
    const int32_t below = static_cast<int32_t>(static_cast<uint32_t>(history.Total()) - extra[i]);
    const int32_t index = history.FindLine(below);
    if (history.Count() > 0 && (index < 0 || index >= history.Count())) std::abort();
    history.Next(index);
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzListImage<TReadList>(data, size);
}
