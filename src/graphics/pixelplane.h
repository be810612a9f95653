#pragma once
// A plain 32-bit picture handed between the image slots and bitmaps: bytes
// B, G, R, A per pixel with straight coverage A (255 = opaque), rows top to
// bottom without padding.
#include <cstdint>
#include <vector>

struct TPixelPlane {
  int32_t width = 0;
  int32_t height = 0;
  bool alpha = false;
  std::vector<uint32_t> pixels;
};
