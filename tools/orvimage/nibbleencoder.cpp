// Coding 2: a 256-colour palette with 4-bit coverage, each row a sequence of
// fill runs and literal runs.
#include <algorithm>

#include "orvimage/palettequantiser.h"
#include "orvimage/sgencoder.h"

namespace orvimage {
namespace {

// In both header forms bit 0 marks a fill and bit 1 the two-byte form, and the run length starts
// at bit 2.
constexpr uint32_t kFill = 0x01;
constexpr uint32_t kLong = 0x02;
// With alpha, the top four bits of a header carry a coverage value. That leaves 2 length bits in
// one byte (up to 3) and 10 in two bytes (up to 1023). Opaque rows have 6 and 14 bits instead, so
// 63 and 16383.
constexpr size_t kShortLimitAlpha = 3, kLongLimitAlpha = 1023;
constexpr size_t kShortLimitOpaque = 63, kLongLimitOpaque = 16383;

// The 4-bit coverage whose expansion (0, or v * 16 + 15) lies nearest to a.
uint8_t CoverageNibble(uint32_t a) {
  if (a < 16) return 0;
  // Rounds to the nearest step: 128 gives 121 / 16 = 7, which expands to 127. For 16 the division
  // gives 0, and the clamp lifts it to 1 because 31 is nearer than 0.
  const int v = (int(a) - 15 + 8) / 16;
  return uint8_t(std::clamp(v, 1, 15));
}

struct TCell {
  uint8_t index;
  uint8_t nibble;
  bool operator==(const TCell&) const = default;
};

class TRowWriter {
public:
  TRowWriter(std::vector<uint8_t>& out, bool alpha) : out(out), alpha(alpha) {}

  void Row(const TCell* cells, size_t n) {
    const size_t limit = alpha ? kLongLimitAlpha : kLongLimitOpaque;
    size_t i = 0;
    while (i < n) {
      size_t same = 1;
      while (i + same < n && same < limit && cells[i + same] == cells[i]) ++same;
      if (same >= 2) {
        Header(same, true, cells[i].nibble);
        out.push_back(cells[i].index);
        i += same;
        continue;
      }
      size_t literal = 1;
      // A literal stops just before two equal neighbours, so that they can start a fill. The last
      // cell of a row has no neighbour and joins the literal.
      while (i + literal < n && literal < limit &&
             !(i + literal + 1 < n && cells[i + literal] == cells[i + literal + 1])) {
        ++literal;
      }
      Literal(cells + i, literal);
      i += literal;
    }
  }

private:
  void Header(size_t length, bool fill, uint8_t nibble) {
    const uint32_t flags = fill ? kFill : 0;
    const size_t shortLimit = alpha ? kShortLimitAlpha : kShortLimitOpaque;
    const uint32_t top = alpha ? uint32_t(nibble) : 0;
    if (length <= shortLimit) {
      out.push_back(uint8_t(flags | (length << 2) | (top << 4)));
    } else {
      // PutU16 stores the low byte first, so the flags are in the first byte of either form.
      PutU16(out, flags | kLong | uint32_t(length << 2) | (top << 12));
    }
  }

  void Literal(const TCell* cells, size_t n) {
    Header(n, false, cells[0].nibble);
    if (!alpha) {
      for (size_t i = 0; i < n; ++i) out.push_back(cells[i].index);
      return;
    }
    // The header's high nibble already holds the first coverage; the rest
    // follow low nibble first.
    std::vector<uint8_t> nibbles;
    for (size_t i = 0; i < n; ++i) {
      // Indices 0x12 and 0x34 with a second coverage of 0xF give the nibbles 2, 1, F, 4, 3, stored
      // as 0x12, 0x4F, 0x03. An even cell count leaves an odd nibble count, hence the zero
      // padding.
      if (i > 0) nibbles.push_back(cells[i].nibble);
      nibbles.push_back(cells[i].index & 0xF);
      nibbles.push_back(cells[i].index >> 4);
    }
    for (size_t i = 0; i < nibbles.size(); i += 2) {
      const uint8_t high = i + 1 < nibbles.size() ? nibbles[i + 1] : 0;
      out.push_back(uint8_t(nibbles[i] | (high << 4)));
    }
  }

  std::vector<uint8_t>& out;
  bool alpha;
};

}  // namespace

std::vector<uint8_t> EncodeNibblePalette(const TPixelPlane& image) {
  const size_t w = size_t(image.width), h = size_t(image.height);
  const TPalette palette = QuantiseColours(image.pixels);
  std::vector<TCell> cells(image.pixels.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    const uint8_t nibble = image.alpha ? CoverageNibble(image.pixels[i] >> 24) : 0;
    // Fully transparent pixels all take index 0 so that they form long runs.
    cells[i] = TCell{image.alpha && nibble == 0 ? uint8_t(0) : palette.indices[i], nibble};
  }
  std::vector<uint8_t> out;
  for (size_t i = 0; i < 256; ++i) PutU32(out, i < palette.colours.size() ? palette.colours[i] : 0);
  const size_t table = out.size();
  // Reserves one 32-bit offset per row, filled in as each row starts and counted from the end of
  // this table.
  out.resize(table + h * 4);
  const size_t base = out.size();
  TRowWriter writer(out, image.alpha);
  for (size_t y = 0; y < h; ++y) {
    SetU32(out, table + y * 4, uint32_t(out.size() - base));
    writer.Row(&cells[y * w], w);
  }
  return out;
}

}  // namespace orvimage
