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

// floor(c x a / 255) for bytes c and a, without a division.
uint32_t Scale(uint32_t c, uint32_t a) {
  const uint32_t x = c * a;
  return (x + 1 + (x >> 8)) >> 8;
}

// One row of the destination from the source through the coverage row.
// Coverage 255 keeps the colour and 0 makes the pixel transparent, so one
// branch-free formula serves every pixel and the loop vectorises.
void CombineRow(uint32_t* out, const uint32_t* in, const uint8_t* coverage, int32_t count) {
  for (int32_t x = 0; x < count; ++x) {
    const uint32_t a = coverage[x];
    const uint32_t p = in[x];
    out[x] = Scale(p & 0xFF, a) | Scale((p >> 8) & 0xFF, a) << 8 | Scale((p >> 16) & 0xFF, a) << 16 |
             (255 - a) << 24;
  }
}

// The tile classes of the combined rows, from the coverage of each tile's
// pixels: opaque, transparent or mixed.
class TTileSorter {
public:
  explicit TTileSorter(const TImage& image)
      : opaque(size_t(image.tilesAcross), 1), transparent(size_t(image.tilesAcross), 1) {}
  void AddRow(const uint8_t* coverage, int32_t count) {
    for (int32_t first = 0, tile = 0; first < count; first += TImage::kTileWidth, ++tile) {
      uint8_t all = 255, any = 0;
      const int32_t end = std::min(count, first + TImage::kTileWidth);
      for (int32_t x = first; x < end; ++x) {
        all &= coverage[x];
        any |= coverage[x];
      }
      opaque[size_t(tile)] &= all == 255;
      transparent[size_t(tile)] &= any == 0;
    }
  }
  void EndTileRow(TImage& image, int32_t tileRow) {
    for (size_t t = 0; t < opaque.size(); ++t) {
      image.tileClasses[size_t(tileRow) * opaque.size() + t] = opaque[t]        ? kTileOpaque
                                                               : transparent[t] ? kTileTransparent
                                                                                : kTileMixed;
      opaque[t] = transparent[t] = 1;
    }
  }

private:
  std::vector<uint8_t> opaque, transparent;
};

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

void PrepareMask(TImageSlots& slots, int32_t mask) {
  TImageSet* set = slots.Slot(mask);
  if (!set || set->Empty()) return;
  TImage& image = set->First();
  if (image.form == kFormDirect || !image.HasPixels()) return;
  const size_t w = size_t(image.width);
  TPixelVector pixels(w * size_t(image.height), 0);
  for (int32_t y = 0; y < image.height; ++y) {
    uint32_t* row = &pixels[size_t(y) * w];
    if (!MaskRow(image, slots.Tables(), y, row)) {
      std::fill(row, row + w, 0u);
      continue;
    }
    for (size_t x = 0; x < w; ++x) {
      const uint32_t v = Luminance(row[x]);
      row[x] = MakePixel(v, v, v, 0);
    }
  }
  image.pixels = std::move(pixels);
  image.data = {};
  image.rowCache = {};
  image.codeTable = {};
  image.form = kFormDirect;
  image.alpha = false;
  image.tileClasses.clear();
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
  out.alpha = true;
  out.ResetTileGrid();
  out.tileClasses.assign(size_t(out.tilesAcross) * size_t(out.tilesDown), kTileMixed);
  if (left >= right || top >= bottom) return true;
  // Tiles can be sorted when the mask covers the whole destination.
  const bool whole =
      left == out.x && top == out.y && right == out.x + out.width && bottom == out.y + out.height;
  TTileSorter tiles(out);
  std::vector<uint32_t> colours(size_t(cut.width));
  std::vector<uint8_t> coverage(size_t(right - left));
  for (int32_t y = top; y < bottom; ++y) {
    const uint32_t* maskRow = cut.form == kFormDirect ? &cut.pixels[size_t(y - cut.y) * size_t(cut.width)]
                              : MaskRow(cut, tables, y - cut.y, colours.data()) ? colours.data()
                                                                                : nullptr;
    if (maskRow) {
      for (int32_t x = left; x < right; ++x) coverage[size_t(x - left)] = ramp[Luminance(maskRow[x - cut.x])];
      uint32_t* o = out.pixels.data() + size_t(y - out.y) * size_t(out.width) + size_t(left - out.x);
      const uint32_t* s = in.pixels.data() + size_t(y - in.y) * size_t(in.width) + size_t(left - in.x);
      CombineRow(o, s, coverage.data(), right - left);
    } else {
      std::fill(coverage.begin(), coverage.end(), uint8_t(128));  // a corrupt row is left as it was
    }
    if (!whole) continue;
    tiles.AddRow(coverage.data(), right - left);
    const int32_t row = y - out.y;
    if ((row + 1) % TImage::kTileHeight == 0 || row + 1 == out.height)
      tiles.EndTileRow(out, row / TImage::kTileHeight);
  }
  return true;
}

}  // namespace graphics
