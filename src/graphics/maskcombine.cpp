#include "graphics/maskcombine.h"

#include <algorithm>
#include <array>
#include <vector>

#include "graphics/codedlayout.h"
#include "graphics/pixel.h"
#include "graphics/rowdecoder.h"
#include "qelib/littleendian.h"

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

// What CombineRow makes of a pixel at coverage 0 and at 255.
constexpr uint32_t kCutPixel = 0xFF000000u;
uint32_t KeptPixel(uint32_t p) { return p & kColourMask; }

// The luminances of a row of mask pixels, in a loop the compiler vectorises.
void LuminanceRow(const uint32_t* mask, uint8_t* out, int32_t count) {
  for (int32_t x = 0; x < count; ++x) out[x] = uint8_t(Luminance(mask[x]));
}

// A prepared mask: a grey palette whose entry i is grey i, so each index
// byte is its pixel's luminance.
bool IsPreparedMask(const TImage& mask) {
  if (mask.form != kFormGreyPalette ||
      mask.data.size() < MinimumCodedSize(mask.form, mask.width, mask.height))
    return false;
  for (uint32_t i = 0; i < 256; ++i) {
    if (qelib::ReadU32(&mask.data[i * 4]) != MakePixel(i, i, i, 0)) return false;
  }
  return true;
}

// The mask's luminances over a band of up to a tile's height of rows,
// which follows the destination's tile rows when the mask covers it whole.
// A row is null where its mask row cannot be read: its pixels stay as they
// are.
struct TBand {
  int32_t top = 0, rows = 0;
  std::array<const uint8_t*, TImage::kTileHeight> luminance{};
  std::vector<uint8_t> storage;  // rows worked out from colours
};

// One combination: the three images, the ramp and the columns all three
// cover.
struct TCombine {
  TImage& out;
  const TImage& in;
  const TImage& cut;
  const TBlendTables& tables;
  const std::array<uint8_t, 256>& ramp;
  int32_t left, right;
  // A prepared mask's luminances are read in place.
  bool prepared = IsPreparedMask(cut);

  int32_t Width() const { return right - left; }
  uint32_t* OutRow(int32_t y) const {
    return out.pixels.data() + size_t(y - out.y) * size_t(out.width) + size_t(left - out.x);
  }
  const uint32_t* InRow(int32_t y) const {
    return in.pixels.data() + size_t(y - in.y) * size_t(in.width) + size_t(left - in.x);
  }

  void ReadBand(TBand& band, std::vector<uint32_t>& colours) const {
    band.storage.resize(size_t(band.rows) * size_t(Width()));
    for (int32_t r = 0; r < band.rows; ++r) {
      const int32_t y = band.top + r - cut.y;
      if (prepared) {
        band.luminance[size_t(r)] =
            cut.data.data() + kPaletteBytes + size_t(y) * size_t(cut.width) + size_t(left - cut.x);
        continue;
      }
      const uint32_t* row = cut.form == kFormDirect ? &cut.pixels[size_t(y) * size_t(cut.width)]
                            : MaskRow(cut, tables, y, colours.data()) ? colours.data()
                                                                      : nullptr;
      uint8_t* luminance = &band.storage[size_t(r) * size_t(Width())];
      if (row) LuminanceRow(row + (left - cut.x), luminance, Width());
      band.luminance[size_t(r)] = row ? luminance : nullptr;
    }
  }

  // Columns [x0, x1) of the band's readable rows through the ramp.
  void CombineColumns(const TBand& band, int32_t x0, int32_t x1, uint8_t* coverage) const {
    for (int32_t r = 0; r < band.rows; ++r) {
      const uint8_t* luminance = band.luminance[size_t(r)];
      if (!luminance) continue;
      for (int32_t x = x0; x < x1; ++x) coverage[x - x0] = ramp[luminance[x]];
      CombineRow(OutRow(band.top + r) + x0, InRow(band.top + r) + x0, coverage, x1 - x0);
    }
  }

  // One tile of a band over a destination the mask covers whole; returns
  // its class. A tile the ramp leaves wholly cut or wholly kept is filled or
  // copied without blending, and one that was wholly cut already is left as
  // it is; one with an unreadable row is mixed.
  uint8_t CombineTile(const TBand& band, int32_t x0, int32_t x1, bool wasCut, uint8_t* coverage) const {
    uint8_t lowest = 255, highest = 0;
    bool readable = true;
    for (int32_t r = 0; r < band.rows; ++r) {
      const uint8_t* luminance = band.luminance[size_t(r)];
      if (!luminance) {
        readable = false;
        continue;
      }
      for (int32_t x = x0; x < x1; ++x) {
        lowest = std::min(lowest, luminance[x]);
        highest = std::max(highest, luminance[x]);
      }
    }
    // The ramp never falls, so its values at the tile's ends tell it all.
    const bool cutWhole = ramp[highest] == 0, keptWhole = ramp[lowest] == 255;
    if (!cutWhole && !keptWhole) {
      CombineColumns(band, x0, x1, coverage);
      return kTileMixed;
    }
    if (cutWhole && wasCut && readable) return kTileTransparent;
    for (int32_t r = 0; r < band.rows; ++r) {
      if (!band.luminance[size_t(r)]) continue;
      uint32_t* o = OutRow(band.top + r);
      if (cutWhole) {
        std::fill(o + x0, o + x1, kCutPixel);
      } else {
        const uint32_t* i = InRow(band.top + r);
        for (int32_t x = x0; x < x1; ++x) o[x] = KeptPixel(i[x]);
      }
    }
    if (!readable) return kTileMixed;
    return cutWhole ? kTileTransparent : kTileOpaque;
  }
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
  if (!image.HasPixels() || IsPreparedMask(image)) return;
  const size_t w = size_t(image.width);
  std::vector<uint8_t> data(kPaletteBytes + w * size_t(image.height), 0);
  for (uint32_t i = 0; i < 256; ++i) qelib::WriteU32(&data[i * 4], MakePixel(i, i, i, 0));
  std::vector<uint32_t> colours(w);
  for (int32_t y = 0; y < image.height; ++y) {
    // A row that cannot be read stays at luminance 0.
    if (MaskRow(image, slots.Tables(), y, colours.data()))
      LuminanceRow(colours.data(), &data[kPaletteBytes + size_t(y) * w], image.width);
  }
  image.data = std::move(data);
  image.pixels = {};
  image.rowCache = {};
  image.codeTable = {};
  image.form = kFormGreyPalette;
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
  // Tiles the destination had wholly transparent are left as they are when
  // cut again: their pixels are fully transparent, and premultiplied they
  // are the cut pixel itself; a tile classed transparent is never drawn.
  std::vector<uint8_t> before;
  if (out.alpha) before = std::move(out.tileClasses);
  out.alpha = true;
  out.ResetTileGrid();
  out.tileClasses.assign(size_t(out.tilesAcross) * size_t(out.tilesDown), kTileMixed);
  if (left >= right || top >= bottom) return true;
  // Tiles can be sorted when the mask covers the whole destination; the
  // bands then follow its tile rows.
  const bool whole =
      left == out.x && top == out.y && right == out.x + out.width && bottom == out.y + out.height;
  const TCombine combine{out, in, cut, tables, ramp, left, right};
  std::vector<uint32_t> colours(size_t(cut.width));
  std::vector<uint8_t> coverage(size_t(right - left));
  TBand band;
  for (band.top = top; band.top < bottom; band.top += band.rows) {
    band.rows = std::min(bottom - band.top, TImage::kTileHeight);
    combine.ReadBand(band, colours);
    if (!whole) {
      combine.CombineColumns(band, 0, right - left, coverage.data());
      continue;
    }
    const int32_t tileRow = (band.top - out.y) / TImage::kTileHeight;
    for (int32_t tile = 0; tile < out.tilesAcross; ++tile) {
      const int32_t x0 = tile * TImage::kTileWidth, x1 = std::min(right - left, x0 + TImage::kTileWidth);
      const size_t index = size_t(tileRow) * size_t(out.tilesAcross) + size_t(tile);
      const bool wasCut = before.size() == out.tileClasses.size() && before[index] == kTileTransparent;
      out.tileClasses[index] = combine.CombineTile(band, x0, x1, wasCut, coverage.data());
    }
  }
  return true;
}

}  // namespace graphics
