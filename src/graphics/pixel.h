#pragma once
// The renderer's pixel: one little-endian 32-bit word with bytes B, G, R, X in
// memory. In images X is the inverted alpha (0 = opaque, 255 = transparent)
// and the colour bytes are premultiplied by the coverage.
#include <cstdint>

namespace graphics {

constexpr uint32_t kColourMask = 0x00FFFFFFu;
constexpr uint32_t kTransparentPixel = 0xFF000000u;
constexpr int kFullyOpaque = 0;
constexpr int kFullyTransparent = 255;

constexpr uint32_t PixelB(uint32_t p) { return p & 0xFF; }
constexpr uint32_t PixelG(uint32_t p) { return (p >> 8) & 0xFF; }
constexpr uint32_t PixelR(uint32_t p) { return (p >> 16) & 0xFF; }
constexpr uint32_t PixelX(uint32_t p) { return p >> 24; }

constexpr uint32_t MakePixel(uint32_t b, uint32_t g, uint32_t r, uint32_t x) {
  return b | (g << 8) | (r << 16) | (x << 24);
}

// floor(v / 255) for 0 <= v <= 65534, without a division; every blend that
// the product table describes can be computed with it in vector lanes too.
constexpr uint32_t Div255(uint32_t v) { return (v + 1 + ((v + 1) >> 8)) >> 8; }

// Converts stored colour bytes with straight coverage a (255 = opaque) into
// the premultiplied pixel with inverted alpha.
constexpr uint32_t Premultiply(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
  return MakePixel(b * a / 255, g * a / 255, r * a / 255, 255 - a);
}

}  // namespace graphics
