// Feeds arbitrary bytes to the archive opener and to Find. Whatever the
// bytes, nothing may be read outside them, and every member reported found
// must lie inside them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/names.h"
#include "files/packarchive.h"

namespace {

void CheckFound(const TPackMember& m, size_t size) {
  if (!m.found) return;
  if (m.offset < 0 || m.size < 0 || static_cast<uint64_t>(m.offset) > size ||
      static_cast<uint64_t>(m.size) > size - static_cast<uint64_t>(m.offset)) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TPackArchive archive;
  if (!archive.OpenMemory({data, size})) {
    if (archive.Count() != 0) __builtin_trap();
    return 0;
  }
  // Every name the table points at, and a few keys around it.
  const int32_t count = archive.Count() < 256 ? archive.Count() : 256;
  for (int32_t i = 0; i < count; ++i) {
    const std::string name = archive.NameAt(i);
    CheckFound(archive.Find(name), size);
    CheckFound(archive.Find(name + "x"), size);
    if (!name.empty()) CheckFound(archive.Find(name.substr(0, name.size() - 1)), size);
    CheckFound(archive.Find(files::FoldUpper(name)), size);
  }
  // Keys taken from the input itself, including bytes past any name.
  for (size_t length = 0; length <= 16 && length <= size; length += 4) {
    CheckFound(archive.Find(std::string(reinterpret_cast<const char*>(data + size - length), length)), size);
  }
  return 0;
}
