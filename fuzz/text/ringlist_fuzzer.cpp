// Loads arbitrary bytes as the saved image of a ring list.
#include "listfuzz.h"
#include "text/ringlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzListImage<TRingList>(data, size);
}
