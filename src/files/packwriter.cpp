/*
 * Writes a pack archive in one forward pass. WritePack checks, folds and sorts the members, builds
 * the entry table and names area in memory, and works out every size before the first byte goes
 * out. It then writes the headers and both tables as one block, followed by the members' bytes in
 * table order. Failures are thrown as TPackError, and one thrown while members are being copied
 * leaves a partial archive in the stream.
 */
#include "files/packwriter.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>

#include "files/names.h"
#include "qelib/codepage.h"
#include "qelib/scramble.h"

namespace {

constexpr size_t kCopyPiece = 1048576;

class TWords {
public:
  explicit TWords(bool variant2) : variant2(variant2) {}
  // The lowest byte goes first, as Le32 reads it: 0x01020304 becomes 04 03 02 01.
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  // Variant 1 drops the upper 32 bits, so WritePack must refuse a total that does not fit before
  // anything is written.
  void Wide(uint64_t v) { variant2 ? U64(v) : U32(static_cast<uint32_t>(v)); }
  void Tag(const char* tag) { bytes.insert(bytes.end(), tag, tag + 4); }

  std::vector<uint8_t> bytes;

private:
  bool variant2;
};

std::string Shown(const qelib::TString& name) { return "\"" + qelib::Cp932ToUtf8(name) + "\""; }

void CopyFileBytes(std::ostream& out, const TPackInput& input) {
  std::ifstream in(input.file, std::ios::binary);
  if (!in || !in.seekg(static_cast<std::streamoff>(input.offset))) {
    throw TPackError(input.file.string() + ": cannot read");
  }
  std::vector<char> piece(static_cast<size_t>(std::min<uint64_t>(kCopyPiece, input.size)));
  uint64_t left = input.size;
  // Exactly input.size bytes must be copied, because the table and chunk sizes are already
  // written; a shorter file would shift every member after it.
  while (left > 0) {
    const auto n = static_cast<std::streamsize>(std::min<uint64_t>(left, piece.size()));
    if (!in.read(piece.data(), n)) throw TPackError(input.file.string() + ": shorter than expected");
    out.write(piece.data(), n);
    left -= static_cast<uint64_t>(n);
  }
}

}  // namespace

void KeysFromSeed(uint64_t seed, TPackOptions& options) {
  // splitmix64: every seed gives well-mixed, reproducible keys.
  auto next = [&seed] {
    uint64_t z = (seed += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  };
  // The order of the two calls is part of the result: swapping them would give other keys for the
  // same seed.
  options.listKey = static_cast<uint32_t>(next());
  options.namesKey = static_cast<uint32_t>(next());
}

void WritePack(std::ostream& out, std::vector<TPackInput> members, const TPackOptions& options,
               const TPackProgress& progress) {
  const bool v2 = options.variant2;
  for (TPackInput& m : members) {
    if (m.name.empty()) throw TPackError("a member has an empty name");
    if (m.name.find('\0') != qelib::TString::npos)
      throw TPackError(Shown(m.name) + ": zero byte in the name");
    // Folding comes before sorting and the duplicate check, since it can change the order and make
    // two names equal, such as "a" and "A".
    if (options.upperCase) m.name = files::FoldPackName(m.name);
  }
  // TPackArchive::Find needs the names in ascending order of unsigned bytes. Sorting also puts
  // equal names side by side, so the check below compares neighbours only.
  std::sort(members.begin(), members.end(),
            [](const TPackInput& a, const TPackInput& b) { return a.name < b.name; });
  for (size_t i = 1; i < members.size(); ++i) {
    if (members[i].name == members[i - 1].name)
      throw TPackError(Shown(members[i].name) + ": two members with this name");
  }
  if (members.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw TPackError("too many members");

  const uint64_t headerSize = v2 ? 12 : 8;
  const uint64_t chunkHeader = v2 ? 12 : 8;
  const uint64_t listFields = v2 ? 32 : 24;
  const uint64_t namesFields = v2 ? 28 : 20;
  const uint64_t dataFields = chunkHeader + (v2 ? 8 : 4);

  // The names area and the entry table.
  std::vector<uint8_t> names;
  TWords table(v2);
  uint64_t dataOffset = 0;
  for (const TPackInput& m : members) {
    table.Wide(names.size());
    // Data offsets count from the first member's byte: sizes 5 and 7 give offsets 0 and 5, and
    // dataOffset ends at 12, the size of all data.
    table.Wide(dataOffset);
    table.Wide(m.Size());
    names.insert(names.end(), m.name.begin(), m.name.end());
    names.push_back(0);
    dataOffset += m.Size();
  }
  // Rounds up to a multiple of 4, so 5 bytes become 8. This must come before namesSize is
  // computed.
  if (options.padNames) names.resize((names.size() + 3) / 4 * 4, 0);
  table.bytes.insert(table.bytes.end(), options.tableTail.begin(), options.tableTail.end());

  const uint64_t listSize = listFields + table.bytes.size();
  const uint64_t namesSize = namesFields + names.size();
  const uint64_t dataSize = dataFields + dataOffset;
  const uint64_t total = headerSize + listSize + namesSize + dataSize;
  if (!v2 && total > std::numeric_limits<uint32_t>::max()) {
    throw TPackError("the archive would be larger than 4 GiB, which only variant 2 (--v2) can hold");
  }

  // Scrambling works in place and must come after the last change to either area and before both
  // are copied into head.
  qelib::ScrambleWords(table.bytes.data(), table.bytes.size(), options.listKey);
  qelib::ScrambleWords(names.data(), names.size(), options.namesKey);

  TWords head(v2);
  head.Tag(v2 ? "fPK2" : "fPK ");
  head.Wide(total);
  head.Tag("cLST");
  head.Wide(listSize);
  // The table starts right after the fixed fields, so their size is also its offset from the
  // chunk's start.
  head.Wide(listFields);
  head.U32(options.upperCase ? 1 : 0);
  head.U32(static_cast<uint32_t>(members.size()));
  head.U32(options.listKey);
  head.bytes.insert(head.bytes.end(), table.bytes.begin(), table.bytes.end());
  head.Tag("cNAM");
  head.Wide(namesSize);
  head.Wide(namesFields);
  head.U32(0);
  head.U32(options.namesKey);
  head.bytes.insert(head.bytes.end(), names.begin(), names.end());
  head.Tag("cDAT");
  head.Wide(dataSize);
  head.Wide(dataFields);
  out.write(reinterpret_cast<const char*>(head.bytes.data()),
            static_cast<std::streamsize>(head.bytes.size()));

  for (size_t i = 0; i < members.size(); ++i) {
    const TPackInput& m = members[i];
    if (progress) progress(i, members.size(), m.name);
    // An empty file path means that the member's contents are held in memory.
    if (m.file.empty()) {
      out.write(reinterpret_cast<const char*>(m.bytes.data()), static_cast<std::streamsize>(m.bytes.size()));
    } else {
      CopyFileBytes(out, m);
    }
    if (!out) throw TPackError("writing the archive failed");
  }
  if (!out.flush()) throw TPackError("writing the archive failed");
}

std::vector<uint8_t> BuildPack(std::vector<TPackInput> members, const TPackOptions& options) {
  std::ostringstream out(std::ios::binary);
  WritePack(out, std::move(members), options);
  const std::string bytes = std::move(out).str();
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
