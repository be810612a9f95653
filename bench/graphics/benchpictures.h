#pragma once
// Screen-sized pictures for the graphics benchmarks.
#include <cmath>
#include <cstdint>

#include "graphics/pixel.h"
#include "graphics/pixelplane.h"

namespace bench {

constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 720;

// A character-like sprite: an opaque ellipse with a soft 12-pixel rim on a
// transparent field, shaded colours inside (straight alpha).
inline TPixelPlane Sprite(int32_t width = kScreenWidth, int32_t height = kScreenHeight) {
  TPixelPlane image{width, height, true, {}};
  image.pixels.reserve(size_t(width) * size_t(height));
  const double cx = width / 2.0, cy = height / 2.0, rx = width * 0.3, ry = height * 0.45;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const double d = std::hypot((x - cx) / rx, (y - cy) / ry);
      const double edge = (1.0 - d) * std::min(rx, ry) / 12.0;
      const uint32_t a = edge >= 1.0 ? 255 : edge <= 0.0 ? 0 : uint32_t(edge * 255);
      image.pixels.push_back(graphics::MakePixel(uint32_t(x * 255 / width), uint32_t(y * 255 / height),
                                                 uint32_t((x ^ y) & 0xFF), a));
    }
  }
  return image;
}

// An opaque background: smooth gradients with some texture, as a painted
// or photographed scene would have.
inline TPixelPlane Background(int32_t width = kScreenWidth, int32_t height = kScreenHeight) {
  TPixelPlane image{width, height, false, {}};
  image.pixels.reserve(size_t(width) * size_t(height));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t noise = uint32_t((x * 7919 + y * 104729) >> 3) % 9;
      image.pixels.push_back(
          graphics::MakePixel(uint32_t(x * 200 / width) + noise, uint32_t(y * 180 / height) + noise,
                              uint32_t(100 + 50 * std::sin(x / 40.0) * std::cos(y / 30.0)), 255));
    }
  }
  return image;
}

}  // namespace bench
