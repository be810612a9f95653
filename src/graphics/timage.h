#pragma once
// One decoded or still-compressed picture and the set of them that fills an
// image slot.
#include <array>
#include <cstdint>
#include <vector>

#include "graphics/blendtables.h"
#include "graphics/pixelvector.h"

// How a TImage keeps its pixels.
enum TStorageForm : int32_t {
  kFormDirect = 0,        // width * height renderer pixels
  kFormNibbleRuns = 1,    // palette with 4-bit coverage runs, as stored
  kFormGreyPalette = 2,   // 256 palette words, then one index byte per pixel
  kFormPixelRuns = 3,     // row-indexed runs of whole pixels, premultiplied in place
  kFormPaletteDelta = 4,  // palette-delta bit stream with a row cache
};

// Tile classes: what the renderer may assume about a 16 x 16 tile.
constexpr uint8_t kTileTransparent = 0;
constexpr uint8_t kTileMixed = 128;
constexpr uint8_t kTileOpaque = 255;

class TImage {
public:
  static constexpr int32_t kTileWidth = 16;
  static constexpr int32_t kTileHeight = 16;
  static constexpr int32_t kRowCacheSize = 32;

  struct TRowCacheEntry {
    int32_t row = -1;  // -1: holds no row
    std::vector<uint32_t> pixels;
  };

  int32_t x = 0, y = 0;
  int32_t width = 0, height = 0;
  int32_t canvasWidth = 0, canvasHeight = 0;
  bool alpha = false;
  int32_t form = kFormDirect;
  // Form 0: the pixels. Other forms use data instead.
  graphics::TPixelVector pixels;
  // Forms 1 to 4: the coded bytes (2: palette words then index bytes).
  std::vector<uint8_t> data;
  int32_t tilesAcross = 0, tilesDown = 0;
  std::vector<uint8_t> tileClasses;  // empty: no map (opaque everywhere)
  // Form 4 only; mutable because drawing fills it.
  mutable std::vector<TRowCacheEntry> rowCache;
  mutable int32_t nextCacheEntry = 0;
  // Form 4 only: the code tree's 8-bit lookup table, built on first use.
  mutable std::vector<uint32_t> codeTable;

  bool HasPixels() const {
    return width > 0 && height > 0 && (form == kFormDirect ? !pixels.empty() : !data.empty());
  }
  // Sets up tilesAcross/tilesDown and an empty map.
  void ResetTileGrid();
  // Creates the 32 empty row-cache entries of a form-4 image.
  void ResetRowCache() const;
  // Gives tiles touching the image rectangle (x, y, w, h) class 128.
  void MarkTilesMixed(int32_t left, int32_t top, int32_t w, int32_t h);
};

class TImageSet {
public:
  static constexpr int32_t kBlockOrderSize = 64;

  TImageSet() = default;
  TImageSet(const TImageSet& other) { *this = other; }
  TImageSet& operator=(const TImageSet& other);

  int32_t Count() const { return static_cast<int32_t>(images.size()); }
  bool Empty() const { return images.empty(); }
  // The first image, or the empty single image when the set is empty.
  TImage& First() { return images.empty() ? single : images.front(); }
  const TImage& First() const { return images.empty() ? single : images.front(); }
  std::vector<TImage>& Images() { return images; }
  const std::vector<TImage>& Images() const { return images; }
  void Clear();

  const graphics::TBlendTables* tables = nullptr;
  std::array<int32_t, kBlockOrderSize> blockOrder{};

private:
  std::vector<TImage> images;
  TImage single;
};
