// Feeds arbitrary text to the directory-alias parser: nothing may be read
// outside the text, every alias name it keeps is folded to upper case as the
// lookups expect, and no value is longer than a line may be.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/directoryconfig.h"
#include "files/names.h"

namespace {
constexpr size_t kMaxField = 1023;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TDirectoryConfig config =
      ParseDirectoryConfig(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const TDirectoryAlias& alias : config.aliases) {
    if (alias.name != files::FoldUpper(alias.name) || alias.target.size() > kMaxField) std::abort();
  }
  return 0;
}
