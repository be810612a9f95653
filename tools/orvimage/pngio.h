#pragma once
// PNG files through libpng, as straight B, G, R, A pictures.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "graphics/pixelplane.h"

namespace orvimage {

// Decodes a PNG held in memory; alpha is set when the file has an alpha
// channel or transparency. Throws TEncodeError naming the problem.
TPixelPlane DecodePng(const std::vector<uint8_t>& bytes);
// Encodes as RGBA when the picture has alpha, RGB otherwise.
std::vector<uint8_t> EncodePng(const TPixelPlane& image);

}  // namespace orvimage
