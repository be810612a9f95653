#include "orvimage/imageconvert.h"

#include "graphics/imageedit.h"
#include "graphics/pixel.h"
#include "graphics/sgloader.h"
#include "orvimage/pngio.h"

namespace orvimage {

std::vector<uint8_t> EncodePngToSg(const std::vector<uint8_t>& png, const TEncodeOptions& options) {
  const TPixelPlane image = DecodePng(png);
  const TPlacement placement = options.placement.value_or(TPlacement{});
  if (options.placement &&
      (placement.x < 0 || placement.y < 0 || placement.x + image.width > placement.canvasWidth ||
       placement.y + image.height > placement.canvasHeight || placement.canvasWidth > 65535 ||
       placement.canvasHeight > 65535)) {
    throw TEncodeError("the picture does not fit its canvas at the given position");
  }
  if (options.coding == "jpeg") return ImageFile({JpegChunk(image, options.quality, options.key, placement)});
  if (options.coding.size() != 1 || options.coding[0] < '0' || options.coding[0] > '4') {
    throw TEncodeError("coding must be 0, 1, 2, 3, 4 or jpeg, not \"" + options.coding + "\"");
  }
  return ImageFile({RgbChunk(image, options.coding[0] - '0', placement)});
}

TPixelPlane DecodeSgImage(const std::vector<uint8_t>& sg) {
  TImageSet set;
  if (!graphics::LoadImageFile(sg.data(), sg.size(), set, graphics::SharedBlendTables())) {
    throw TEncodeError("not an fSG image file, or its image data is damaged");
  }
  TImage& image = set.First();
  graphics::ExpandImage(image, graphics::SharedBlendTables());
  if (image.form != kFormDirect)
    throw TEncodeError("the first image is stored in a form that cannot be drawn");
  TPixelPlane out;
  out.width = image.width;
  out.height = image.height;
  out.alpha = image.alpha;
  out.pixels.reserve(image.pixels.size());
  for (uint32_t p : image.pixels) {
    if (!image.alpha) {
      out.pixels.push_back(p | 0xFF000000u);
      continue;
    }
    const uint32_t a = 255 - graphics::PixelX(p);
    auto straight = [a](uint32_t c) { return a == 0 ? 0 : std::min<uint32_t>(255, (c * 255 + a - 1) / a); };
    out.pixels.push_back(graphics::MakePixel(straight(graphics::PixelB(p)), straight(graphics::PixelG(p)),
                                             straight(graphics::PixelR(p)), a));
  }
  return out;
}

}  // namespace orvimage
