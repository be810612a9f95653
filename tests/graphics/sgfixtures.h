#pragma once
// Small hand-made image files for the graphics tests.
#include <cstdint>
#include <vector>

#include "graphics/pixel.h"
#include "graphics/pixelplane.h"
#include "graphics/pixelvector.h"
#include "graphics/sgformat.h"
#include "orvimage/sgencoder.h"

namespace fixtures {

// A picture's pixels as a plain vector, to compare with expected values.
inline std::vector<uint32_t> Plain(const graphics::TPixelVector& pixels) {
  return {pixels.begin(), pixels.end()};
}

using Bytes = std::vector<uint8_t>;

// A "cRGB" chunk around the given coded data.
inline Bytes RgbChunk(uint16_t coding, uint16_t width, uint16_t height, uint16_t bpp, const Bytes& data,
                      uint16_t x = 0, uint16_t y = 0, uint16_t canvasWidth = 0, uint16_t canvasHeight = 0) {
  Bytes out;
  orvimage::PutU32(out, graphics::kRgbChunkTag);
  orvimage::PutU32(out, uint32_t(36 + data.size()));
  orvimage::PutU32(out, 36);
  orvimage::PutU32(out, uint32_t(data.size()));
  for (uint32_t v : {uint32_t(coding), 0u, uint32_t(canvasWidth ? canvasWidth : width),
                     uint32_t(canvasHeight ? canvasHeight : height), uint32_t(x), uint32_t(y),
                     uint32_t(width), uint32_t(height), 0u, uint32_t(bpp)}) {
    orvimage::PutU16(out, v);
  }
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

inline Bytes File(const std::vector<Bytes>& chunks) { return orvimage::ImageFile(chunks); }

// A palette of 256 entries where entry i is (B, G, R) = (i, 255 - i, 7).
inline Bytes TestPalette() {
  Bytes out;
  for (uint32_t i = 0; i < 256; ++i) orvimage::PutU32(out, graphics::MakePixel(i, 255 - i, 7, 0));
  return out;
}

// Row offset table followed by the rows (offsets count from after the table).
inline Bytes RowTable(const std::vector<Bytes>& rows) {
  Bytes out;
  uint32_t offset = 0;
  for (const Bytes& row : rows) {
    orvimage::PutU32(out, offset);
    offset += uint32_t(row.size());
  }
  for (const Bytes& row : rows) out.insert(out.end(), row.begin(), row.end());
  return out;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// A picture with hard and soft edges: an opaque gradient background, a
// disc with a soft rim, fully transparent corners and a few odd colours.
inline TPixelPlane Picture(int32_t width, int32_t height, bool alpha) {
  TPixelPlane image;
  image.width = width;
  image.height = height;
  image.alpha = alpha;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint32_t b = uint32_t(x * 255 / std::max(1, width - 1)),
               g = uint32_t(y * 255 / std::max(1, height - 1));
      uint32_t r = ((x / 4 + y / 4) % 2) ? 200 : 40;
      uint32_t a = 255;
      const int32_t dx = x - width / 2, dy = y - height / 2;
      const int32_t d2 = dx * dx + dy * dy, radius = std::min(width, height) / 3;
      if (d2 < radius * radius) b = 250, g = 30, r = 90;
      if (alpha) {
        if (x < width / 5 && y < height / 5) a = 0;
        if (d2 >= radius * radius && d2 < (radius + 6) * (radius + 6))
          a = uint32_t(255 - (d2 - radius * radius) * 255 / ((radius + 6) * (radius + 6) - radius * radius));
      }
      image.pixels.push_back(graphics::MakePixel(b, g, r, a));
    }
  }
  return image;
}

// Only a few colours: safe for exact palette codings.
inline TPixelPlane FewColours(int32_t width, int32_t height, bool alpha) {
  TPixelPlane image;
  image.width = width;
  image.height = height;
  image.alpha = alpha;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t index = uint32_t((x / 3) * 7 + (y / 2) * 13 + (x == y ? 5 : 0)) % 200;
      uint32_t a = 255;
      if (alpha) a = (x + y) % 5 == 0 ? 0 : (x % 7 == 0 ? 31 + 16 * uint32_t(y % 14) : 255);
      image.pixels.push_back(graphics::MakePixel(index, 255 - index, (index * 3) & 0xFF, a));
    }
  }
  return image;
}

// The engine's pixels for a straight picture: premultiplied, inverted alpha.
inline std::vector<uint32_t> Premultiplied(const TPixelPlane& image) {
  std::vector<uint32_t> out;
  for (uint32_t p : image.pixels) {
    out.push_back(image.alpha ? graphics::Premultiply(p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF, p >> 24)
                              : (p & 0x00FFFFFF));
  }
  return out;
}

}  // namespace fixtures
