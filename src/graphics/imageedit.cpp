/*
 * Rewrites the pixels of one image in place, either all of them or a rectangle given in canvas
 * coordinates. Mirroring expands a coded image itself; the ramp and the rectangle return without
 * effect unless the image is already in direct form. The fourth byte of a pixel holds inverted
 * alpha, 0 for opaque and 255 for transparent. Any change to coverage or position must also update
 * the tile classes, which describe the pixels tile by tile.
 */
#include "graphics/imageedit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/pixel.h"
#include "graphics/rowdecoder.h"

namespace graphics {

void ExpandImage(TImage& image, const TBlendTables& tables) {
  if (image.form == kFormDirect) return;
  if (image.form == kFormPaletteDelta && image.alpha) return;
  const size_t w = size_t(image.width);
  TPixelVector pixels(w * size_t(image.height), 0);
  const uint32_t undrawn = image.alpha ? kTransparentPixel : 0;
  for (int32_t y = 0; y < image.height; ++y) {
    uint32_t* row = &pixels[size_t(y) * w];
    const bool ok = image.form == kFormPaletteDelta ? DecodePaletteDeltaRow(image, y, row)
                                                    : DecodeRowSegment(image, tables, y, 0, image.width, row);
    if (!ok) std::fill(row, row + w, undrawn);
  }
  // The coded data may go only now, since every row above was decoded from it. The tile classes
  // stay, because expansion does not move pixels.
  image.pixels = std::move(pixels);
  image.data = {};
  image.codeTable = {};
  image.rowCache = {};
  image.nextCacheEntry = 0;
  image.form = kFormDirect;
}

void FlipImage(TImage& image, const TBlendTables& tables, bool horizontal, bool vertical) {
  ExpandImage(image, tables);
  // Expansion leaves an alpha palette-delta image coded, and such an image is not mirrored.
  if (image.form != kFormDirect || image.pixels.empty()) return;
  const size_t w = size_t(image.width), h = size_t(image.height);
  if (horizontal) {
    for (size_t y = 0; y < h; ++y) std::reverse(&image.pixels[y * w], &image.pixels[y * w] + w);
  }
  if (vertical) {
    // Swapping stops at half the height, so the middle row of an odd height stays put. The image's
    // canvas offset is not changed: it is mirrored within its own rectangle.
    for (size_t y = 0; y < h / 2; ++y) {
      std::swap_ranges(&image.pixels[y * w], &image.pixels[y * w] + w, &image.pixels[(h - 1 - y) * w]);
    }
  }
  // Partial edge tiles no longer line up with the mirrored pixels.
  std::fill(image.tileClasses.begin(), image.tileClasses.end(), kTileMixed);
}

uint32_t InvertedAlphaFor(float p, float g) {
  // Also catches NaN, which comes out as transparent.
  if (!(p > 0.0f)) return 255;
  if (p >= 1.0f) return 0;
  // The fraction is dropped before inverting: p = 0.5 with g = 1 gives 127 and returns 128, with g
  // = 2 it gives 63 and returns 192.
  const float v = std::pow(p, g) * 255.0f;
  return 255 - static_cast<uint32_t>(std::clamp(v, 0.0f, 255.0f));
}

namespace {

// A canvas span [start, start + size) clipped to the image's [0, limit).
struct TSpan {
  int32_t first = 0, count = 0;  // in image coordinates
  int32_t cutStart = 0, cutEnd = 0;
};

// Also records how much was cut at each end, which the ramp needs. For start 5, size 20, origin 10
// and limit 12, local is -5, first is 0, count is 12, cutStart is 5 and cutEnd is 3. An empty
// result has count 0.
TSpan ClipSpan(int64_t start, int64_t size, int64_t origin, int64_t limit) {
  const int64_t local = start - origin;
  const int64_t first = std::max<int64_t>(0, local);
  const int64_t last = std::min<int64_t>(limit, local + size);
  TSpan span;
  if (size <= 0 || first >= last) return span;
  span.first = int32_t(first);
  span.count = int32_t(last - first);
  span.cutStart = int32_t(first - local);
  span.cutEnd = int32_t(local + size - last);
  return span;
}

void SetPixelCoverage(uint32_t& pixel, uint32_t q) {
  // Colours are scaled by the new coverage and the old fourth byte is dropped: with q = 128 a
  // channel of 200 becomes 200 * 127 / 255 = 99. A second ramp over the same pixels scales them
  // again.
  const uint32_t a = 255 - q;
  pixel = MakePixel(PixelB(pixel) * a / 255, PixelG(pixel) * a / 255, PixelR(pixel) * a / 255, q);
}

}  // namespace

void CoverageRamp(TImage& image, bool horizontal, int32_t x, int32_t y, int32_t width, int32_t height,
                  float p0, float p1, float g, bool f1, bool f2) {
  if (image.form != kFormDirect || image.pixels.empty()) return;
  const TSpan cols = ClipSpan(x, width, image.x, image.width);
  const TSpan rows = ClipSpan(y, height, image.y, image.height);
  if (cols.count == 0 || rows.count == 0) return;
  const TSpan& along = horizontal ? cols : rows;
  const float total = float(horizontal ? width : height);
  // Clipped ends move p0 and p1 along the ramp to the first and last
  // remaining column (or row).
  const float start = p0 + (p1 - p0) * float(along.cutStart) / total;
  const float end = p1 - (p1 - p0) * float(along.cutEnd) / total;
  const int32_t n = along.count;
  // Counts the intervals between steps. For four steps from 0 to 1, both flags give 0, 1/3, 2/3,
  // 1; neither gives 0.2, 0.4, 0.6, 0.8; f1 alone gives 0 to 0.75 and f2 alone 0.25 to 1.
  const int32_t divisor = n + (f1 ? 0 : 1) - (f2 ? 1 : 0);
  std::vector<uint32_t> q(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const int32_t j = f1 ? i : i + 1;
    // A one-step ramp with both ends fixed has no slope: it stays at p0.
    const float p = divisor > 0 ? start + (end - start) * float(j) / float(divisor) : start;
    q[size_t(i)] = InvertedAlphaFor(p, g);
  }
  // Coverage was worked out once per step, so the power function is not called for each pixel.
  for (int32_t r = 0; r < rows.count; ++r) {
    uint32_t* row = &image.pixels[size_t(rows.first + r) * size_t(image.width) + size_t(cols.first)];
    for (int32_t c = 0; c < cols.count; ++c) SetPixelCoverage(row[c], q[size_t(horizontal ? c : r)]);
  }
  image.MarkTilesMixed(cols.first, rows.first, cols.count, rows.count);
}

void SetCoverageRect(TImage& image, int32_t x, int32_t y, int32_t width, int32_t height, float p) {
  if (image.form != kFormDirect || image.pixels.empty()) return;
  const TSpan cols = ClipSpan(x, width, image.x, image.width);
  const TSpan rows = ClipSpan(y, height, image.y, image.height);
  if (cols.count == 0 || rows.count == 0) return;
  const uint32_t q = InvertedAlphaFor(p, 1.0f);
  for (int32_t r = 0; r < rows.count; ++r) {
    uint32_t* row = &image.pixels[size_t(rows.first + r) * size_t(image.width) + size_t(cols.first)];
    for (int32_t c = 0; c < cols.count; ++c) row[c] = (row[c] & kColourMask) | (q << 24);
  }
  if (image.tileClasses.empty()) return;
  // The class a tile gets when all its pixels carry q; only the two extreme values give a uniform
  // class.
  const uint8_t inside = q == 0 ? kTileOpaque : q == 255 ? kTileTransparent : kTileMixed;
  const int32_t left = cols.first, right = cols.first + cols.count;
  const int32_t top = rows.first, bottom = rows.first + rows.count;
  for (int32_t tr = top / TImage::kTileHeight; tr * TImage::kTileHeight < bottom; ++tr) {
    const int32_t ty0 = tr * TImage::kTileHeight, ty1 = std::min(image.height, ty0 + TImage::kTileHeight);
    for (int32_t tc = left / TImage::kTileWidth; tc * TImage::kTileWidth < right; ++tc) {
      const int32_t tx0 = tc * TImage::kTileWidth, tx1 = std::min(image.width, tx0 + TImage::kTileWidth);
      // tx1 and ty1 stop at the image's edge, so a short tile there counts as whole once its
      // existing pixels are covered.
      const bool whole = tx0 >= left && tx1 <= right && ty0 >= top && ty1 <= bottom;
      uint8_t& tile = image.tileClasses[size_t(tr * image.tilesAcross + tc)];
      // A tile the rectangle only cuts keeps its class when the new
      // coverage agrees with it (opaque over opaque, transparent over
      // transparent); otherwise part of it now differs, so it is mixed.
      if (whole) {
        tile = inside;
      } else if (tile != inside) {
        tile = kTileMixed;
      }
    }
  }
}

}  // namespace graphics
