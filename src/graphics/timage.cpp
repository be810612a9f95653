/*
 * Keeps the tile grid, class map and row cache that go with a picture's pixels, and copies and
 * clears image sets.
 */
#include "graphics/timage.h"

#include <algorithm>

void TImage::ResetTileGrid() {
  // Rounds up so that a partial last tile counts: a width of 100 gives 7 tiles.
  tilesAcross = (width + kTileWidth - 1) / kTileWidth;
  tilesDown = (height + kTileHeight - 1) / kTileHeight;
  tileClasses.clear();
}

void TImage::ResetRowCache() const {
  rowCache.assign(kRowCacheSize, TRowCacheEntry{});
  // Each entry holds one full row, so width must be set before this runs.
  for (TRowCacheEntry& entry : rowCache) entry.pixels.assign(static_cast<size_t>(width), 0);
  nextCacheEntry = 0;
}

void TImage::MarkTilesMixed(int32_t left, int32_t top, int32_t w, int32_t h) {
  if (tileClasses.empty() || w <= 0 || h <= 0) return;
  const int32_t c0 = std::max(0, left / kTileWidth);
  // The end is exclusive: left 10 with w 10 gives c0 0 and c1 2, marking tiles 0 and 1.
  const int32_t c1 = std::min(tilesAcross, (left + w + kTileWidth - 1) / kTileWidth);
  const int32_t r0 = std::max(0, top / kTileHeight);
  const int32_t r1 = std::min(tilesDown, (top + h + kTileHeight - 1) / kTileHeight);
  for (int32_t r = r0; r < r1; ++r) {
    for (int32_t c = c0; c < c1; ++c) tileClasses[static_cast<size_t>(r * tilesAcross + c)] = kTileMixed;
  }
}

TImageSet& TImageSet::operator=(const TImageSet& other) {
  if (this == &other) return *this;
  images = other.images;
  // A copied palette-delta image starts with a cold cache of its own.
  for (TImage& image : images) {
    if (image.form == kFormPaletteDelta) image.ResetRowCache();
  }
  // First() hands out single for writing when the set is empty, so a fresh one drops such changes.
  single = TImage{};
  tables = other.tables;
  blockOrder = other.blockOrder;
  return *this;
}

void TImageSet::Clear() {
  images.clear();
  single = TImage{};
}
