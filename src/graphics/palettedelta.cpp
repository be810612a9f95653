// Decoding of the palette-delta bit stream: per row a palette index
// accumulator driven by code-tree symbols, alternating between literal
// stretches and counted runs of one repeated delta.
#include <algorithm>

#include "graphics/codedlayout.h"
#include "graphics/pixel.h"
#include "graphics/rowdecoder.h"

namespace graphics {
namespace {

constexpr uint32_t kLeafThreshold = 0x8000;
constexpr uint32_t kSymbolBase = 0xFFFF;
constexpr uint32_t kFirstTerminator = 256;
constexpr int32_t kMinimumRun = 3;

// Reads bits most significant first from [at, end); running out is sticky.
class TBitReader {
public:
  TBitReader(const uint8_t* data, size_t at, size_t end) : data(data), byte(at), end(end) {}
  bool Failed() const { return failed; }
  uint32_t Bit() {
    if (byte >= end) {
      failed = true;
      return 0;
    }
    const uint32_t b = (data[byte] >> (7 - bit)) & 1;
    if (++bit == 8) {
      bit = 0;
      ++byte;
    }
    return b;
  }
  uint32_t Bits(int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 1) | Bit();
    return value;
  }

private:
  const uint8_t* data;
  size_t byte;
  size_t end;
  int bit = 0;
  bool failed = false;
};

class TSymbolDecoder {
public:
  TSymbolDecoder(const uint8_t* tree, size_t nodes) : tree(tree), nodes(nodes) {}
  // The next symbol, or kSymbolBase + 1 when the stream or tree is corrupt.
  uint32_t Next(TBitReader& bits) const {
    uint32_t node = Node(bits.Bit());
    while (node < kLeafThreshold && !bits.Failed()) {
      const size_t index = size_t(node) + bits.Bit();
      if (index >= nodes) return kSymbolBase + 1;
      node = Node(index);
    }
    return bits.Failed() ? kSymbolBase + 1 : kSymbolBase - node;
  }

private:
  uint32_t Node(size_t index) const { return ReadLe16(tree + index * 2); }
  const uint8_t* tree;
  size_t nodes;
};

}  // namespace

bool DecodePaletteDeltaRow(const TImage& image, int32_t row, uint32_t* out) {
  const std::vector<uint8_t>& data = image.data;
  if (row < 0 || row >= image.height) return false;
  if (data.size() < MinimumCodedSize(kFormPaletteDelta, image.width, image.height)) return false;
  const uint8_t* palette = data.data();
  const size_t treeStart = RowBase(kFormPaletteDelta, image.height);
  const size_t start =
      treeStart + ReadLe32(&data[kPaletteBytes + static_cast<size_t>(row) * kRowOffsetBytes]);
  if (start >= data.size()) return false;
  const TSymbolDecoder symbols(&data[treeStart], (data.size() - treeStart) / 2);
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
      out[produced++] = ReadLe32(palette + accumulator * 4u);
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
      out[produced++] = ReadLe32(palette + accumulator * 4u);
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
