#pragma once
// Blends rows of 8-bit glyph coverage into 32-bit B, G, R, X pixels with
// a colour: for each channel d = T[a][c] + T[255 - a][d], where a is the
// coverage, first reduced to T[a][q] unless the opacity is exactly 1. The
// fourth byte is kept. The vector path computes the same floors exactly.
#include <cstdint>

namespace glyphs {

struct TCoverageBlend {
  const uint8_t* product = nullptr;  // T[a][b] at [a * 256 + b]
  uint32_t colour = 0;               // 0x00RRGGBB
  bool full = true;                  // opacity exactly 1
  uint32_t q = 255;                  // trunc(opacity * 255) otherwise
};

// count pixels in each of rows rows; the pitches are in bytes of coverage and
// in pixels, from one row to the next.
void BlendCoverageRows(const TCoverageBlend& blend, const uint8_t* coverage, int32_t coveragePitch,
                       uint32_t* pixels, int32_t pixelPitch, int32_t count, int32_t rows);

}  // namespace glyphs
