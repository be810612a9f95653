#pragma once
// The pictures that replace font glyphs: the full-width dollar sign, drawn
// for this program as a 48 x 48 palette picture.
#include <cstdint>
#include <vector>

namespace resources {

constexpr int32_t kCustomGlyphSize = 48;
// The Shift-JIS bytes of the character the dollar picture replaces.
constexpr char kDollarGlyphCode[] = "\x81\x90";

struct TPalettePicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> palette;  // B, G, R, A with straight coverage
  std::vector<uint8_t> indices;   // width x height, rows top to bottom

  // The picture as B, G, R, A pixels; an index past the palette is clear.
  std::vector<uint32_t> Pixels() const;
};

TPalettePicture DollarGlyphPicture();

}  // namespace resources
