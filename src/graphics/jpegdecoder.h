#pragma once
// JPEG payloads of image chunks, decoded from memory.
#include <cstddef>
#include <cstdint>
#include "graphics/pixelvector.h"

namespace graphics {

// Decodes a complete JPEG stream of exactly width x height pixels into
// renderer pixels B, G, R, 255. Returns false (out untouched) on a corrupt or
// differently sized stream.
bool DecodeJpeg(const uint8_t* data, size_t size, int32_t width, int32_t height, TPixelVector& out);

}  // namespace graphics
