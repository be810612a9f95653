#pragma once
// Writing "fSG " image files: one image chunk per picture in any pixel coding
// or as a scrambled JPEG stream.
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "graphics/pixelplane.h"

namespace orvimage {

// A picture that cannot be written as asked (too large, alpha in an opaque
// coding, ...).
class TEncodeError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Where the picture sits on its canvas; a canvas of 0 x 0 means the
// picture's own size at 0, 0.
struct TPlacement {
  int32_t canvasWidth = 0, canvasHeight = 0;
  int32_t x = 0, y = 0;
};

// Image chunks store sizes and positions in 16 bits.
constexpr uint32_t kMaxDimension = 65535;

constexpr int32_t kCodingRaw = 0;
constexpr int32_t kCodingPlanarRuns = 1;
constexpr int32_t kCodingNibblePalette = 2;
constexpr int32_t kCodingPixelRuns = 3;
constexpr int32_t kCodingPaletteDelta = 4;

// The coded pixel data (without chunk header) of a picture of straight
// B, G, R, A pixels; alpha decides 24 or 32 bits per pixel.
std::vector<uint8_t> EncodeRaw(const TPixelPlane& image);
std::vector<uint8_t> EncodePlanarRuns(const TPixelPlane& image);
std::vector<uint8_t> EncodePixelRuns(const TPixelPlane& image);
std::vector<uint8_t> EncodeNibblePalette(const TPixelPlane& image);
std::vector<uint8_t> EncodePaletteDelta(const TPixelPlane& image);

// A complete "cRGB" chunk in the given coding.
std::vector<uint8_t> RgbChunk(const TPixelPlane& image, int32_t coding, const TPlacement& placement);
// A complete "cJPG" chunk: the colour bytes compressed at the quality
// (1-100) and scrambled with key.
std::vector<uint8_t> JpegChunk(const TPixelPlane& image, int quality, uint32_t key,
                               const TPlacement& placement);
// "fSG " header followed by the chunks.
std::vector<uint8_t> ImageFile(const std::vector<std::vector<uint8_t>>& chunks);

// Little-endian appenders shared by the writers.
void PutU16(std::vector<uint8_t>& out, uint32_t value);
void PutU32(std::vector<uint8_t>& out, uint32_t value);
void SetU32(std::vector<uint8_t>& out, size_t at, uint32_t value);

}  // namespace orvimage
