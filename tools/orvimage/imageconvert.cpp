/*
 * Converts PNG bytes to an image file and the first picture of an image file back to plain pixels,
 * all in memory. Encoding decodes the PNG, checks placement and coding, and wraps one chunk.
 * Decoding loads the file, then copies the pixels or expands them row by row, depending on the
 * form they are held in. Refusals raised here are TEncodeErrors, which callers can catch to add a
 * file name.
 */
#include "orvimage/imageconvert.h"

#include <string>

#include "graphics/rowdecoder.h"
#include "graphics/sgloader.h"
#include "orvimage/pngio.h"

namespace orvimage {
namespace {

// Every row of a compressed image through the engine's row decoders, the
// nibble palette's as stored. Throws naming the first row whose data is
// damaged.
void ExpandRows(const TImage& image, std::vector<uint32_t>& pixels) {
  const size_t w = size_t(image.width);
  pixels.resize(w * size_t(image.height));
  for (int32_t y = 0; y < image.height; ++y) {
    uint32_t* row = &pixels[size_t(y) * w];
    bool ok = false;
    if (image.form == kFormPaletteDelta) {
      ok = graphics::DecodePaletteDeltaRow(image, y, row);
    } else if (image.form == kFormNibbleRuns) {
      ok = graphics::DecodeStoredNibbleRow(image, y, row);
    } else {
      ok = graphics::DecodeRowSegment(image, graphics::SharedBlendTables(), y, 0, image.width, row);
    }
    if (!ok) throw TEncodeError("row " + std::to_string(y) + " of the first image is damaged");
  }
}

}  // namespace

std::vector<uint8_t> EncodePngToSg(const std::vector<uint8_t>& png, const TEncodeOptions& options) {
  const TPixelPlane image = DecodePng(png);
  const TPlacement placement = options.placement.value_or(TPlacement{});
  // Only a placement the caller gave is checked. Touching the edge is allowed: a picture 100 wide
  // fits a canvas of 640 at x 540, but not at 541.
  if (options.placement &&
      (placement.x < 0 || placement.y < 0 || placement.x + image.width > placement.canvasWidth ||
       placement.y + image.height > placement.canvasHeight || placement.canvasWidth > 65535 ||
       placement.canvasHeight > 65535)) {
    throw TEncodeError("the picture does not fit its canvas at the given position");
  }
  // Only this coding uses the quality and the key; the numbered ones ignore both.
  if (options.coding == "jpeg") return ImageFile({JpegChunk(image, options.quality, options.key, placement)});
  if (options.coding.size() != 1 || options.coding[0] < '0' || options.coding[0] > '4') {
    throw TEncodeError("coding must be 0, 1, 2, 3, 4 or jpeg, not \"" + options.coding + "\"");
  }
  return ImageFile({RgbChunk(image, options.coding[0] - '0', placement)});
}

TPixelPlane DecodeSgImage(const std::vector<uint8_t>& sg) {
  TImageSet set;
  if (!graphics::LoadImageFile(sg.data(), sg.size(), set, graphics::SharedBlendTables(),
                               graphics::TLoadedColours::Stored)) {
    throw TEncodeError("not an fSG image file, or its image data is damaged");
  }
  const TImage& image = set.First();
  if (image.form == kFormPaletteDelta && image.alpha)
    throw TEncodeError("the first image is stored in a form that cannot be drawn");
  TPixelPlane out{image.width, image.height, image.alpha, {}};
  if (image.form == kFormDirect) {
    out.pixels.assign(image.pixels.begin(), image.pixels.end());
  } else {
    ExpandRows(image, out.pixels);
  }
  // Catches a picture whose pixel count does not match its dimensions, so the result holds exactly
  // one value per pixel.
  if (out.pixels.size() != size_t(image.width) * size_t(image.height))
    throw TEncodeError("the first image has a pixel coding this program does not know");
  if (!image.alpha) {
    // Without alpha the top byte is forced to 255, whatever the rows left there, so the picture
    // comes out fully opaque.
    for (uint32_t& p : out.pixels) p |= 0xFF000000u;
  }
  return out;
}

}  // namespace orvimage
