// Loads arbitrary bytes as the saved image of a plain bit-packed list.
#include "listfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzListImage<TBitElementList>(data, size);
}
