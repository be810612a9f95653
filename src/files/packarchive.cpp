/*
 * Reads a pack archive's tables into memory and looks members up in them. The ways to open one all
 * clear the object and run Parse, which walks the chunks strictly forwards, hands the list and
 * names chunks to ReadList and ReadNames, and takes the base of the member data from the data
 * chunk. CheckNames then ties the two tables together, which is what lets NameAt return plain
 * pointers. Find does a binary search over the names and reports a hit only if Readable places the
 * member inside the file.
 */
#include "files/packarchive.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "files/file.h"
#include "files/files.h"
#include "files/names.h"
#include "qelib/scramble.h"

namespace {

// Built byte by byte, so neither the alignment of p nor the byte order of the machine matters.
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

uint64_t Le64(const uint8_t* p) { return Le32(p) | static_cast<uint64_t>(Le32(p + 4)) << 32; }

// A source may deliver less than was asked for, so reading goes on until the buffer is full; a
// read of 0 bytes before that counts as failure.
bool ReadExact(TByteSource& source, void* buffer, size_t size) {
  auto* out = static_cast<uint8_t*>(buffer);
  while (size > 0) {
    const size_t got = source.Read(out, size);
    if (got == 0) return false;
    out += got;
    size -= got;
  }
  return true;
}

// Layout of the fixed fields in each variant.
struct TLayout {
  size_t fileHeader;
  size_t chunkHeader;
  size_t listFields;   // end of the "cLST" fields
  size_t namesFields;  // end of the "cNAM" fields
  size_t entrySize;

  // Sizes and offsets are 8 bytes in variant 2 and 4 bytes in variant 1; flags, counts and keys
  // are 4 bytes in both.
  uint64_t Wide(const uint8_t* p, bool v2) const { return v2 ? Le64(p) : Le32(p); }
};

// The list fields are the chunk header, a wide table offset, flags, entry count and key: 8 + 4 + 4
// + 4 + 4 = 24, or 12 + 8 + 4 + 4 + 4 = 32 in variant 2. An entry is three wide values, so 12 or
// 24 bytes. WritePack uses the same numbers and must change together with these.
constexpr TLayout kLayout1{8, 8, 24, 20, 12};
constexpr TLayout kLayout2{12, 12, 32, 28, 24};

const TLayout& LayoutOf(bool variant2) { return variant2 ? kLayout2 : kLayout1; }

// Reads the rest of a chunk whose header is already in hand. The size has
// been checked against what the source can still deliver.
bool ReadChunk(TByteSource& source, const uint8_t* header, size_t headerSize, uint64_t chunkSize,
               std::vector<uint8_t>& chunk) {
  // The header is kept at the front because offsets stored in a chunk count from the chunk's
  // start. chunkSize must be at least headerSize, or the subtraction below would wrap; Parse
  // checks this first.
  chunk.resize(static_cast<size_t>(chunkSize));
  std::memcpy(chunk.data(), header, headerSize);
  return ReadExact(source, chunk.data() + headerSize, chunk.size() - headerSize);
}

}  // namespace

size_t TMemorySource::Read(void* buffer, size_t size) {
  const size_t n = std::min(size, bytes.size() - position);
  if (n > 0) std::memcpy(buffer, bytes.data() + position, n);
  position += n;
  return n;
}

// The result is negative, zero or positive: key "AB" against name "ABC" gives -1, and "ABC"
// against "AB" gives 1. The table must be sorted by this same order for Find to work.
int ComparePackName(std::string_view key, const char* name) {
  const auto* n = reinterpret_cast<const unsigned char*>(name);
  for (size_t i = 0; i < key.size(); ++i) {
    if (n[i] == 0) return 1;  // the name ends first
    const int difference = static_cast<unsigned char>(key[i]) - n[i];
    if (difference != 0) return difference;
  }
  return n[key.size()] == 0 ? 0 : -1;
}

void TPackArchive::Clear() {
  path.clear();
  dataBase = 0;
  upperCaseNames = false;
  count = 0;
  entries.clear();
  names.clear();
  fileSize = 0;
  variant2 = false;
  listKey = 0;
  namesKey = 0;
}

bool TPackArchive::Open(std::string_view virtualPath, bool retry) {
  Clear();
  const qelib::TString folded = files::FoldUpper(virtualPath);
  TFile file = files::OpenRead(virtualPath, retry);
  const bool ok = file.Valid() && Parse(file);
  file.Close();
  if (!ok) {
    Clear();
    return false;
  }
  // The path is set only after a successful parse, in the folded form that TPackList::IndexOf
  // compares with. Archives opened in the other ways keep an empty path.
  path = folded;
  return true;
}

bool TPackArchive::OpenFile(const std::filesystem::path& file) {
  Clear();
  TFile handle = TFile::OpenForRead(file);
  const bool ok = handle.Valid() && Parse(handle);
  handle.Close();
  if (!ok) Clear();
  return ok;
}

bool TPackArchive::OpenMemory(std::span<const uint8_t> bytes) {
  TMemorySource source(bytes);
  return OpenSource(source);
}

bool TPackArchive::OpenSource(TByteSource& source) {
  Clear();
  if (Parse(source)) return true;
  Clear();
  return false;
}

bool TPackArchive::Parse(TByteSource& source) {
  fileSize = source.Size();
  uint8_t head[12];
  // Both variants have at least 8 header bytes; the tag in the first 4 tells whether 4 more belong
  // to the size.
  if (!ReadExact(source, head, 8)) return false;
  if (std::memcmp(head, "fPK ", 4) == 0) {
    variant2 = false;
  } else if (std::memcmp(head, "fPK2", 4) == 0) {
    variant2 = true;
    if (!ReadExact(source, head + 8, 4)) return false;
  } else {
    return false;
  }
  const TLayout& layout = LayoutOf(variant2);
  const uint64_t total = layout.Wide(head + 4, variant2);
  if (total < layout.fileHeader) return false;
  uint64_t remaining = total - layout.fileHeader;
  uint64_t position = layout.fileHeader;
  // The reader never seeks, so once it has stopped reading a chunk partway
  // (the data chunk, or a chunk it does not know) no other chunk can follow.
  bool stopped = false;
  // position + remaining equals total on every pass, and chunkSize is at most remaining, so
  // neither update at the end of the loop can wrap. A chunk must also be at least as long as its
  // own header, so the loop moves on each time.
  while (remaining != 0) {
    if (stopped) return false;
    uint8_t header[12];
    if (!ReadExact(source, header, layout.chunkHeader)) return false;
    const uint64_t chunkSize = layout.Wide(header + 4, variant2);
    if (chunkSize < layout.chunkHeader || chunkSize > remaining) return false;
    if (std::memcmp(header, "cLST", 4) == 0 || std::memcmp(header, "cNAM", 4) == 0) {
      // Both are read whole, so they must fit in what the source still holds.
      if (position > fileSize || chunkSize > fileSize - position) return false;
      std::vector<uint8_t> chunk;
      if (!ReadChunk(source, header, layout.chunkHeader, chunkSize, chunk)) return false;
      const bool isList = std::memcmp(header, "cLST", 4) == 0;
      const bool ok = isList ? ReadList(chunk) : ReadNames(chunk);
      if (!ok) return false;
    } else if (std::memcmp(header, "cDAT", 4) == 0) {
      const size_t field = variant2 ? 8 : 4;
      if (chunkSize < layout.chunkHeader + field) return false;
      uint8_t offset[8];
      if (!ReadExact(source, offset, field)) return false;
      // The offset counts from the start of the data chunk, not of the file. With the chunk at
      // position 100 and a stored offset of 12, dataBase becomes 112.
      const uint64_t dataOffset = layout.Wide(offset, variant2);
      // An impossible base leaves every member unreadable rather than wrapping.
      dataBase = dataOffset > std::numeric_limits<uint64_t>::max() - position
                     ? std::numeric_limits<uint64_t>::max()
                     : position + dataOffset;
      stopped = true;
    } else {
      stopped = true;
    }
    position += chunkSize;
    remaining -= chunkSize;
  }
  // The list and names chunks may come in either order, so their contents can be matched only
  // after the loop.
  return CheckNames();
}

bool TPackArchive::ReadList(const std::vector<uint8_t>& chunk) {
  const TLayout& layout = LayoutOf(variant2);
  if (chunk.size() < layout.listFields) return false;
  const uint8_t* p = chunk.data() + layout.chunkHeader;
  const uint64_t tableOffset = layout.Wide(p, variant2);
  p += variant2 ? 8 : 4;
  const uint32_t flags = Le32(p);
  const uint32_t entryCount = Le32(p + 4);
  const uint32_t key = Le32(p + 8);
  if (tableOffset < layout.listFields || tableOffset > chunk.size()) return false;
  const size_t tableSize = chunk.size() - static_cast<size_t>(tableOffset);
  // Dividing the table size avoids a product that could overflow. Bytes left over after the last
  // entry are allowed; WritePack can put a tail there.
  if (entryCount > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) ||
      entryCount > tableSize / layout.entrySize) {
    return false;
  }
  std::vector<uint8_t> table(chunk.begin() + static_cast<std::ptrdiff_t>(tableOffset), chunk.end());
  // The whole area up to the chunk's end is descrambled, tail included, because WritePack
  // scrambles it as one block.
  qelib::DescrambleWords(table.data(), table.size(), key);
  entries.resize(entryCount);
  const size_t field = variant2 ? 8 : 4;
  for (uint32_t i = 0; i < entryCount; ++i) {
    const uint8_t* e = table.data() + i * layout.entrySize;
    entries[i] = {layout.Wide(e, variant2), layout.Wide(e + field, variant2),
                  layout.Wide(e + 2 * field, variant2)};
  }
  count = static_cast<int32_t>(entryCount);
  upperCaseNames = (flags & 1) != 0;
  listKey = key;
  return true;
}

bool TPackArchive::ReadNames(const std::vector<uint8_t>& chunk) {
  const TLayout& layout = LayoutOf(variant2);
  if (chunk.size() < layout.namesFields) return false;
  const uint8_t* p = chunk.data() + layout.chunkHeader;
  const uint64_t namesOffset = layout.Wide(p, variant2);
  // The key follows the wide offset and one 4-byte field that is skipped here; WritePack stores 0
  // in that field.
  const uint32_t key = Le32(p + (variant2 ? 8 : 4) + 4);
  if (namesOffset < layout.namesFields || namesOffset > chunk.size()) return false;
  names.assign(chunk.begin() + static_cast<std::ptrdiff_t>(namesOffset), chunk.end());
  qelib::DescrambleWords(names.data(), names.size(), key);
  namesKey = key;
  return true;
}

bool TPackArchive::CheckNames() const {
  // With no entries there is no name to check, so an archive without a list chunk opens as an
  // empty one.
  if (count == 0) return true;
  // Every offset at or before the last zero byte has a terminator inside the
  // area; that one test bounds every name in constant time.
  const auto last = std::find(names.rbegin(), names.rend(), uint8_t{0});
  if (last == names.rend()) return false;
  // For the four bytes 'A', 0, 'B', 0 the reverse search stops at once, and 4 - 1 = 3 is the index
  // of the last zero. A name offset of 3 still passes, as an empty name.
  const uint64_t lastZero = static_cast<uint64_t>(names.rend() - last) - 1;
  return std::all_of(entries.begin(), entries.end(),
                     [&](const TEntry& e) { return e.nameOffset <= lastZero; });
}

const char* TPackArchive::NameAt(int32_t index) const {
  if (index < 0 || index >= count) return nullptr;
  // No bounds test is needed here, since CheckNames has placed a terminator at or after every name
  // offset. The pointer goes into names and dies with the next Clear or open.
  return reinterpret_cast<const char*>(names.data() + entries[static_cast<size_t>(index)].nameOffset);
}

const TPackArchive::TEntry* TPackArchive::EntryAt(int32_t index) const {
  if (index < 0 || index >= count) return nullptr;
  return &entries[static_cast<size_t>(index)];
}

bool TPackArchive::Readable(int32_t index) const {
  const TEntry* e = EntryAt(index);
  if (!e || dataBase > fileSize) return false;
  const uint64_t room = fileSize - dataBase;
  // Subtracting from what is left avoids sums that could wrap. With fileSize 100 and dataBase 60
  // the room is 40: offset 30 with size 10 passes, size 11 does not.
  return e->dataOffset <= room && e->size <= room - e->dataOffset;
}

TPackMember TPackArchive::Find(std::string_view name) const {
  qelib::TString foldedName;
  std::string_view folded = name;
  if (upperCaseNames) {
    // The stored names are folded bytewise in such an archive, so the key needs the same folding
    // and not FoldUpper's.
    foldedName = files::FoldPackName(name);
    folded = foldedName;
  }
  int32_t lo = 0;
  int32_t hi = count;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int c = ComparePackName(folded, NameAt(mid));
    if (c > 0) {
      lo = mid + 1;
    } else if (c < 0) {
      hi = mid;
    } else {
      lo = mid;
      break;
    }
  }
  TPackMember result;
  // The loop can also end without a match, with lo at the insertion point or equal to count, so
  // the name is compared once more.
  if (lo < count && ComparePackName(folded, NameAt(lo)) == 0 && Readable(lo)) {
    const TEntry& e = entries[static_cast<size_t>(lo)];
    result.found = true;
    result.offset = static_cast<int64_t>(dataBase + e.dataOffset);
    result.size = static_cast<int64_t>(e.size);
  }
  return result;
}
