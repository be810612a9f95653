#pragma once
// The three conversions behind orvimage, on bytes in memory so that tests
// can run them without files.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graphics/pixelplane.h"
#include "orvimage/sgencoder.h"

namespace orvimage {

struct TEncodeOptions {
  std::string coding = "3";  // "0".."4" or "jpeg"
  int quality = 90;
  uint32_t key = 0x5A3C96E1u;
  std::optional<TPlacement> placement;
};

// PNG bytes to an "fSG " file.
std::vector<uint8_t> EncodePngToSg(const std::vector<uint8_t>& png, const TEncodeOptions& options);
// The first image of an "fSG " file as straight-alpha pixels: exactly the
// colours and coverage the file stores, those of transparent pixels
// included, so decoding inverts encoding in the lossless codings (and in the
// palette codings for pictures they hold exactly). Throws TEncodeError on a
// file that does not load or a damaged row.
TPixelPlane DecodeSgImage(const std::vector<uint8_t>& sg);

}  // namespace orvimage
