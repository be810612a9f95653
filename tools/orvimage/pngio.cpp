#include "orvimage/pngio.h"

#include <png.h>

#include <string>

#include "orvimage/sgencoder.h"

namespace orvimage {

namespace {

// Deflate expands its input at most about 1032 times, so a PNG of N bytes
// holds at most that many times N bytes of filtered rows.
constexpr uint64_t kMaxDeflateRatio = 1032;

// Refuses a header whose picture the image format cannot store, or that the
// file is far too small to hold, before any pixel memory is taken: the
// header alone must never make the tool allocate gigabytes.
void CheckHeader(png_image& png, size_t fileSize) {
  const uint64_t width = png.width;
  const uint64_t height = png.height;
  std::string problem;
  if (width > kMaxDimension || height > kMaxDimension) {
    problem = " pixels is larger than the image format's 65535 x 65535";
  } else if (height * (1 + (width + 7) / 8) > kMaxDeflateRatio * fileSize) {
    problem = " pixels cannot be held in " + std::to_string(fileSize) + " bytes";
  } else {
    return;
  }
  png_image_free(&png);
  throw TEncodeError("a picture of " + std::to_string(width) + " x " + std::to_string(height) + problem);
}

}  // namespace

TPixelPlane DecodePng(const std::vector<uint8_t>& bytes) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    throw TEncodeError(std::string("not a readable PNG: ") + png.message);
  }
  CheckHeader(png, bytes.size());
  TPixelPlane image;
  image.alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.width = int32_t(png.width);
  image.height = int32_t(png.height);
  png.format = PNG_FORMAT_BGRA;
  image.pixels.resize(size_t(png.width) * size_t(png.height));
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
    const std::string message = png.message;
    png_image_free(&png);
    throw TEncodeError("corrupt PNG: " + message);
  }
  return image;
}

std::vector<uint8_t> EncodePng(const TPixelPlane& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(image.width);
  png.height = png_uint_32(image.height);
  std::vector<uint8_t> rows;
  const void* source = image.pixels.data();
  if (image.alpha) {
    png.format = PNG_FORMAT_BGRA;
  } else {
    png.format = PNG_FORMAT_BGR;
    rows.reserve(image.pixels.size() * 3);
    for (uint32_t p : image.pixels) {
      rows.push_back(uint8_t(p));
      rows.push_back(uint8_t(p >> 8));
      rows.push_back(uint8_t(p >> 16));
    }
    source = rows.data();
  }
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, source, 0, nullptr)) {
    throw TEncodeError(std::string("cannot encode PNG: ") + png.message);
  }
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&png, out.data(), &size, 0, source, 0, nullptr)) {
    throw TEncodeError(std::string("cannot encode PNG: ") + png.message);
  }
  out.resize(size);
  return out;
}

}  // namespace orvimage
