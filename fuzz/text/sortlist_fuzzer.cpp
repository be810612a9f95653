// Loads arbitrary bytes as the saved image of a read-state set. The stored
// order is not checked, so lookups in a loaded set may miss, but they must
// never leave the table.
#include "listfuzz.h"
#include "text/sortlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzListImage<TSortList>(data, size);
}
