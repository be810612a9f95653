#pragma once
// The steps that turn a font glyph into an 8-bit coverage cell: drawing the
// emboldening passes into a canvas four times the cell size, moving a
// half-width glyph into the left half, the 4 x 4 reduction and the dilation
// that makes the outline cell of framed text.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {
struct TGlyphImage;
}

namespace glyphs {

constexpr int32_t kSupersample = 4;

// A supersampled canvas: one byte per sample, non-zero where ink is.
struct TCanvas {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> samples;

  void Reset(int32_t w, int32_t h);
  uint8_t* Row(int32_t y) { return &samples[size_t(y) * size_t(width)]; }
  const uint8_t* Row(int32_t y) const { return &samples[size_t(y) * size_t(width)]; }
};

// The pen offsets of the passes, in samples: 0, +1, -1, +2, -2, +3, ...
int32_t StrikeOffset(int32_t pass);

// Draws the glyph passes + 1 times with its advance box centred on centreX
// and its baseline on baseline, each pass at the next strike offset.
void DrawStrikes(TCanvas& canvas, const platform::TGlyphImage& glyph, int32_t centreX, int32_t baseline,
                 int32_t passes);

// Moves a half-width glyph of a cell w samples / 4 wide into the left half
// of the canvas: squeezed when ink reaches into the outer quarters, else the
// centre half unchanged. The right half is left blank.
void MoveToLeftHalf(TCanvas& canvas, int32_t cellWidth);

// Reduces every 4 x 4 block to one coverage byte (16 set samples give 255)
// into a cell of cellWidth x cellHeight.
void Reduce(const TCanvas& canvas, int32_t cellWidth, int32_t cellHeight, uint8_t* cell);

// Adds every coverage value of a w x h cell to the (2r + 1)^2 square around
// its place in a (w + 2r) x (h + 2r) frame cell, saturating at 255.
void Dilate(const uint8_t* cell, int32_t w, int32_t h, int32_t r, uint8_t* frame);

// Scales a picture of B, G, R, A pixels (straight coverage) to w x h by area
// averaging, lays it over opaque black and stores the grey level
// (2R + 4G + B) / 7 of each pixel.
void PictureToCoverage(const uint32_t* pixels, int32_t pictureWidth, int32_t pictureHeight, int32_t w,
                       int32_t h, uint8_t* cell);

}  // namespace glyphs
