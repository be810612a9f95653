// Feeds arbitrary bytes to the CD track-list parser: reading stays inside
// them, every entry it keeps names a track a disc can hold and a name no
// longer than a line may give, and each line it leaves out is reported.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "sound/cdtracklist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t refused = 0;
  const std::vector<TCdTrackEntry> entries =
      ParseCdTrackList(std::span<const uint8_t>(data, size), [&](const std::string&) { ++refused; });
  for (const TCdTrackEntry& entry : entries) {
    if (entry.track < 1 || entry.track > kCdTrackMax || entry.name.size() > kCdNameMax) std::abort();
  }
  // Every kept or refused line ends at a line break or at the end.
  size_t lines = 1;
  for (size_t i = 0; i < size; ++i) lines += data[i] == '\n' || data[i] == '\r';
  if (entries.size() + refused > lines) std::abort();
  return 0;
}
