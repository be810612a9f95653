#include "graphics/maskcombine.h"

#include <algorithm>
#include <vector>

#include "graphics/pixel.h"
#include "graphics/rowdecoder.h"

namespace graphics {

namespace {

// One row of the mask as colours: form 1 as the file stores it (straight
// palette colours), the other forms decoded.
bool MaskRow(const TImage& mask, const TBlendTables& tables, int32_t row, uint32_t* out) {
  switch (mask.form) {
    case kFormDirect:
      std::copy_n(&mask.pixels[size_t(row) * size_t(mask.width)], mask.width, out);
      return true;
    case kFormNibbleRuns:
      return DecodeStoredNibbleRow(mask, row, out);
    default:
      return DecodeRowSegment(mask, tables, row, 0, mask.width, out);
  }
}

uint32_t Luminance(uint32_t pixel) { return (PixelB(pixel) + 4 * PixelG(pixel) + 2 * PixelR(pixel)) / 7; }

}  // namespace

std::array<uint8_t, 256> MaskRamp(int32_t lower, int32_t upper) {
  std::array<uint8_t, 256> ramp{};
  for (int32_t v = 0; v < 256; ++v) {
    if (v <= lower) {
      ramp[size_t(v)] = 0;
    } else if (v >= upper) {
      ramp[size_t(v)] = 255;
    } else {
      ramp[size_t(v)] = uint8_t((v - lower) * 255 / (upper - lower));
    }
  }
  return ramp;
}

bool MaskCombine(TImageSlots& slots, int32_t destination, int32_t source, int32_t mask, int32_t lower,
                 int32_t upper) {
  TImageSet* d = slots.Slot(destination);
  const TImageSet* m = slots.Slot(mask);
  if (!d || !m || !slots.Slot(source) || d->Empty() || m->Empty() || slots.Slot(source)->Empty())
    return false;
  slots.Expand(source, 0);
  TImage& out = d->First();
  const TImage& in = slots.Slot(source)->First();
  const TImage& cut = m->First();
  if (out.form != kFormDirect || in.form != kFormDirect || !out.HasPixels() || !in.HasPixels() ||
      !cut.HasPixels()) {
    return false;
  }
  const std::array<uint8_t, 256> ramp = MaskRamp(lower, upper);
  const TBlendTables& tables = slots.Tables();
  // Canvas columns and rows that all three images cover.
  const int32_t left = std::max({cut.x, out.x, in.x});
  const int32_t right = std::min({cut.x + cut.width, out.x + out.width, in.x + in.width});
  const int32_t top = std::max({cut.y, out.y, in.y});
  const int32_t bottom = std::min({cut.y + cut.height, out.y + out.height, in.y + in.height});
  std::vector<uint32_t> row(size_t(cut.width));
  for (int32_t y = top; y < bottom; ++y) {
    if (!MaskRow(cut, tables, y - cut.y, row.data())) continue;
    uint32_t* o = out.pixels.data() + size_t(y - out.y) * size_t(out.width);
    const uint32_t* s = in.pixels.data() + size_t(y - in.y) * size_t(in.width);
    for (int32_t x = left; x < right; ++x) {
      const uint32_t a = ramp[Luminance(row[size_t(x - cut.x)])];
      const uint32_t p = s[x - in.x];
      o[x - out.x] =
          MakePixel(tables.T(a, PixelB(p)), tables.T(a, PixelG(p)), tables.T(a, PixelR(p)), 255 - a);
    }
  }
  out.alpha = true;
  out.ResetTileGrid();
  out.tileClasses.assign(size_t(out.tilesAcross) * size_t(out.tilesDown), kTileMixed);
  return true;
}

}  // namespace graphics
