#include "graphics/tileclasses.h"

#include <algorithm>
#include <vector>

#include "graphics/pixel.h"
#include "graphics/rowdecoder.h"

namespace graphics {
namespace {

void ClassifyCodedImage(TImage& image, const TBlendTables& tables) {
  const int32_t across = image.tilesAcross;
  std::vector<uint8_t> opaque(static_cast<size_t>(across));
  std::vector<uint8_t> transparent(static_cast<size_t>(across));
  for (int32_t band = 0; band < image.tilesDown; ++band) {
    std::fill(opaque.begin(), opaque.end(), 1);
    std::fill(transparent.begin(), transparent.end(), 1);
    const int32_t y1 = std::min(image.height, (band + 1) * TImage::kTileHeight);
    for (int32_t y = band * TImage::kTileHeight; y < y1; ++y) {
      // A corrupt row is undrawn: neither opaque nor transparent counts.
      if (!ClassifyRowTiles(image, tables, y, opaque.data(), transparent.data())) {
        std::fill(opaque.begin(), opaque.end(), 0);
        std::fill(transparent.begin(), transparent.end(), 0);
      }
    }
    for (int32_t c = 0; c < across; ++c) {
      const size_t i = static_cast<size_t>(c);
      image.tileClasses[static_cast<size_t>(band * across + c)] = opaque[i]        ? kTileOpaque
                                                                  : transparent[i] ? kTileTransparent
                                                                                   : kTileMixed;
    }
  }
}

// Direct pixels are classed from their inverted alpha: a tile whose pixels
// are all opaque hides what lies below it, one whose pixels are all
// transparent is skipped.
void ClassifyDirectImage(TImage& image) {
  const size_t width = static_cast<size_t>(image.width);
  for (int32_t band = 0; band < image.tilesDown; ++band) {
    const int32_t y0 = band * TImage::kTileHeight, y1 = std::min(image.height, y0 + TImage::kTileHeight);
    for (int32_t c = 0; c < image.tilesAcross; ++c) {
      const int32_t x0 = c * TImage::kTileWidth, x1 = std::min(image.width, x0 + TImage::kTileWidth);
      uint32_t all = 0xFFFFFFFFu, any = 0;
      for (int32_t y = y0; y < y1; ++y) {
        const uint32_t* row = &image.pixels[size_t(y) * width];
        for (int32_t x = x0; x < x1; ++x) {
          all &= row[x];
          any |= row[x];
        }
      }
      image.tileClasses[static_cast<size_t>(band * image.tilesAcross + c)] =
          PixelX(any) == kFullyOpaque        ? kTileOpaque
          : PixelX(all) == kFullyTransparent ? kTileTransparent
                                             : kTileMixed;
    }
  }
}

// Calls check(class) for every tile the rectangle touches; false if any fails.
template <class Check>
bool AllTiles(const TImage& image, int32_t left, int32_t top, int32_t w, int32_t h, Check&& check) {
  const int32_t c0 = std::max(0, left / TImage::kTileWidth);
  const int32_t c1 = std::min(image.tilesAcross, (left + w + TImage::kTileWidth - 1) / TImage::kTileWidth);
  const int32_t r0 = std::max(0, top / TImage::kTileHeight);
  const int32_t r1 = std::min(image.tilesDown, (top + h + TImage::kTileHeight - 1) / TImage::kTileHeight);
  for (int32_t r = r0; r < r1; ++r) {
    for (int32_t c = c0; c < c1; ++c) {
      if (!check(image.tileClasses[static_cast<size_t>(r * image.tilesAcross + c)])) return false;
    }
  }
  return true;
}

}  // namespace

void BuildTileClasses(TImage& image, const TBlendTables& tables) {
  image.ResetTileGrid();
  if (!image.alpha || image.form == kFormPaletteDelta || !image.HasPixels()) return;
  image.tileClasses.assign(static_cast<size_t>(image.tilesAcross * image.tilesDown), kTileMixed);
  if (image.form == kFormDirect) {
    ClassifyDirectImage(image);
  } else {
    ClassifyCodedImage(image, tables);
  }
}

bool RegionOpaque(const TImage& image, int32_t left, int32_t top, int32_t w, int32_t h) {
  // Without a map an opaque image covers everything; an alpha form-4 image
  // has no map but draws nothing, so it must never hide what lies below.
  if (image.tileClasses.empty()) return !image.alpha;
  return AllTiles(image, left, top, w, h, [](uint8_t c) { return c == kTileOpaque; });
}

bool RegionTransparent(const TImage& image, int32_t left, int32_t top, int32_t w, int32_t h) {
  if (image.tileClasses.empty()) return false;
  return AllTiles(image, left, top, w, h, [](uint8_t c) { return c == kTileTransparent; });
}

}  // namespace graphics
