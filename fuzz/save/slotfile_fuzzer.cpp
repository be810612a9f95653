// Reads arbitrary bytes as a slot file and as the global file, and decodes a
// slot's thumbnail. Whatever the bytes, reading stays inside them; a slot
// file that reads writes back out to one that reads back the same.
#include <cstdint>
#include <cstdlib>

#include "graphics/bitmap.h"
#include "save/slotfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  save::ReadGlobalFile(data, size);
  save::TSlotFile header;
  save::ReadSlotHeader(data, size, header);
  save::TSlotFile slot;
  if (!save::ReadSlotFile(data, size, slot)) return 0;
  TBitmap thumbnail;
  thumbnail.DecodePng(slot.thumbnail.data(), slot.thumbnail.size());

  qelib::TRandom random;
  const std::vector<uint8_t> again = save::WriteSlotFile(slot, random);
  save::TSlotFile reread;
  if (!save::ReadSlotFile(again.data(), again.size(), reread) || reread.state != slot.state ||
      reread.thumbnail != slot.thumbnail || reread.caption != slot.caption) {
    std::abort();
  }
  return 0;
}
