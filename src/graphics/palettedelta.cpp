// Decoding of the palette-delta bit stream: per row a palette index
// accumulator driven by code-tree symbols, alternating between literal
// stretches and counted runs of one repeated delta.
#include <algorithm>

#include "graphics/codedlayout.h"
#include "graphics/pixel.h"
#include "graphics/rowdecoder.h"
#include "qelib/littleendian.h"

namespace graphics {
namespace {

constexpr uint32_t kLeafThreshold = 0x8000;
constexpr uint32_t kSymbolBase = 0xFFFF;
constexpr uint32_t kFirstTerminator = 256;
constexpr int32_t kMinimumRun = 3;

constexpr int kLookupBits = 8;
constexpr uint32_t kEntryValueMask = 0xFFFF;
constexpr int kEntryLengthShift = 16;
constexpr uint32_t kEntryLeaf = 1u << 20;
constexpr uint32_t kEntryBroken = 1u << 21;

// Reads bits most significant first from [at, end) through a 64-bit window;
// asking for more bits than are left makes the reader fail for good.
class TBitReader {
public:
  TBitReader(const uint8_t* data, size_t at, size_t end)
      : data(data), byte(at), end(end), bitsLeft(uint64_t(end - at) * 8) {}
  bool Failed() const { return failed; }
  uint32_t Peek8() {
    if (count < kLookupBits) Refill();
    return uint32_t(window >> (64 - kLookupBits));
  }
  void Skip(int n) {
    if (failed || uint64_t(n) > bitsLeft) {
      failed = true;
      bitsLeft = 0;
    } else {
      bitsLeft -= uint64_t(n);
    }
    window <<= n;
    count -= n;
  }
  // Up to 16 bits, most significant first.
  uint32_t Bits(int n) {
    if (count < n) Refill();
    const uint32_t value = uint32_t(window >> (64 - n));
    Skip(n);
    return failed ? 0 : value;
  }
  uint32_t Bit() { return Bits(1); }

private:
  // Tops the window up to at least 56 bits, with zeros past the end.
  void Refill() {
    while (count <= 56) {
      const uint64_t next = byte < end ? data[byte] : 0;
      ++byte;
      window |= next << (56 - count);
      count += 8;
    }
  }

  const uint8_t* data;
  size_t byte;
  size_t end;
  uint64_t bitsLeft;
  uint64_t window = 0;
  int count = 0;
  bool failed = false;
};

// Walks the code tree; the first eight bits of a code go through a lookup
// table built from the tree, the rest (long codes) bit by bit.
class TSymbolDecoder {
public:
  TSymbolDecoder(const uint8_t* tree, size_t nodes, const std::vector<uint32_t>& table)
      : tree(tree), nodes(nodes), table(table) {}

  // For each 8-bit lookahead: the symbol and its length when a leaf is
  // reached within those bits, the node to go on from after all eight, or
  // broken when the walk leaves the tree.
  static std::vector<uint32_t> BuildTable(const uint8_t* tree, size_t nodes) {
    std::vector<uint32_t> table(size_t(1) << kLookupBits);
    for (uint32_t bits = 0; bits < table.size(); ++bits) {
      uint32_t node = qelib::ReadU16(tree + 2 * (bits >> (kLookupBits - 1)));
      int used = 1;
      uint32_t entry = 0;
      while (true) {
        if (node >= kLeafThreshold) {
          entry = (kSymbolBase - node) | kEntryLeaf;
          break;
        }
        if (used == kLookupBits) {
          entry = node;
          break;
        }
        const size_t index = size_t(node) + ((bits >> (kLookupBits - 1 - used)) & 1);
        ++used;
        if (index >= nodes) {
          entry = kEntryBroken;
          break;
        }
        node = qelib::ReadU16(tree + 2 * index);
      }
      table[bits] = entry | (uint32_t(used) << kEntryLengthShift);
    }
    return table;
  }

  // The next symbol, or kSymbolBase + 1 when the stream or tree is corrupt.
  uint32_t Next(TBitReader& bits) const {
    const uint32_t entry = table[bits.Peek8()];
    bits.Skip(int(entry >> kEntryLengthShift) & 0xF);
    if (bits.Failed() || (entry & kEntryBroken)) return kSymbolBase + 1;
    if (entry & kEntryLeaf) return entry & kEntryValueMask;
    uint32_t node = entry & kEntryValueMask;
    while (node < kLeafThreshold) {
      const size_t index = size_t(node) + bits.Bit();
      if (bits.Failed() || index >= nodes) return kSymbolBase + 1;
      node = qelib::ReadU16(tree + 2 * index);
    }
    return kSymbolBase - node;
  }

private:
  const uint8_t* tree;
  size_t nodes;
  const std::vector<uint32_t>& table;
};

}  // namespace

bool DecodePaletteDeltaRow(const TImage& image, int32_t row, uint32_t* out) {
  const std::vector<uint8_t>& data = image.data;
  if (row < 0 || row >= image.height) return false;
  if (data.size() < MinimumCodedSize(kFormPaletteDelta, image.width, image.height)) return false;
  const uint8_t* palette = data.data();
  const size_t treeStart = RowBase(kFormPaletteDelta, image.height);
  const size_t start =
      treeStart + qelib::ReadU32(&data[kPaletteBytes + static_cast<size_t>(row) * kRowOffsetBytes]);
  if (start >= data.size()) return false;
  const size_t nodes = (data.size() - treeStart) / 2;
  if (image.codeTable.empty()) image.codeTable = TSymbolDecoder::BuildTable(&data[treeStart], nodes);
  const TSymbolDecoder symbols(&data[treeStart], nodes, image.codeTable);
  TBitReader bits(data.data(), start, data.size());

  uint8_t accumulator = 0;
  bool literal = bits.Bit() != 0;
  int32_t produced = 0;
  while (produced < image.width) {
    if (bits.Failed()) return false;
    if (literal) {
      const uint32_t symbol = symbols.Next(bits);
      if (symbol > kSymbolBase) return false;
      if (symbol >= kFirstTerminator) {
        literal = false;
        continue;
      }
      accumulator = uint8_t(accumulator + symbol);
      out[produced++] = qelib::ReadU32(palette + accumulator * 4u);
      continue;
    }
    const uint32_t g = bits.Bit();
    const uint32_t h = bits.Bit();
    const int countBits = 2 << (2 * g + h);
    const int32_t count = static_cast<int32_t>(bits.Bits(countBits)) + kMinimumRun;
    const uint32_t delta = symbols.Next(bits);
    if (delta >= kFirstTerminator || bits.Failed()) return false;
    const int32_t last = std::min(image.width, produced + count);
    while (produced < last) {
      accumulator = uint8_t(accumulator + delta);
      out[produced++] = qelib::ReadU32(palette + accumulator * 4u);
    }
    if (produced < image.width) literal = bits.Bit() != 0;
  }
  return true;
}

const uint32_t* CachedPaletteDeltaRow(const TImage& image, int32_t row) {
  if (image.rowCache.size() != static_cast<size_t>(TImage::kRowCacheSize)) image.ResetRowCache();
  for (const TImage::TRowCacheEntry& entry : image.rowCache) {
    if (entry.row == row) return entry.pixels.data();
  }
  TImage::TRowCacheEntry& entry = image.rowCache[static_cast<size_t>(image.nextCacheEntry)];
  image.nextCacheEntry = (image.nextCacheEntry + 1) % TImage::kRowCacheSize;
  entry.pixels.resize(static_cast<size_t>(image.width));
  if (!DecodePaletteDeltaRow(image, row, entry.pixels.data())) {
    entry.row = -1;
    return nullptr;
  }
  entry.row = row;
  return entry.pixels.data();
}

}  // namespace graphics
