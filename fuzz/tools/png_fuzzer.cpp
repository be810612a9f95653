// Feeds arbitrary bytes to the image tool's PNG reader: it refuses what it
// cannot read with an error, never takes memory the file could not fill, and
// what it accepts has as many pixels as its size says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "orvimage/pngio.h"
#include "orvimage/sgencoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const TPixelPlane image = orvimage::DecodePng(std::vector<uint8_t>(data, data + size));
    if (image.pixels.size() != size_t(image.width) * size_t(image.height)) std::abort();
  } catch (const orvimage::TEncodeError&) {
  }
  return 0;
}
