// Feeds arbitrary text to the hint-table parser: reading stays inside the
// text, a table it accepts keeps at most 3 hints per entry and at least one
// line per hint, and a refused text says why and leaves the table alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "screens/hinttable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  screens::THintTable table;
  table.entries[0] = {{"kept"}};
  std::string error;
  if (!screens::ParseHintTable(std::string_view(reinterpret_cast<const char*>(data), size), table, error)) {
    if (error.empty() || table.entries[0].size() != 1 || table.entries[0][0][0] != "kept") std::abort();
    return 0;
  }
  for (const auto& entry : table.entries) {
    if (entry.size() > static_cast<size_t>(screens::THintTable::kHintsPerEntry)) std::abort();
    for (const screens::THintTable::THint& hint : entry) {
      if (hint.empty()) std::abort();
    }
  }
  return 0;
}
