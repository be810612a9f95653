// PNG through libpng. Encoding uses the full interface for the compression
// level; decoding uses the simplified one, which converts every colour type,
// bit depth and interlace to B, G, R, A and reports malformed data as a
// failure rather than a crash.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "graphics/bitmap.h"

namespace {

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// Only plain data lives in this frame: libpng leaves it by longjmp on error.
bool WritePng(const uint8_t* pixels, int32_t width, int32_t height, int32_t channels,
              std::vector<uint8_t>& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, AppendToVector, NoFlush);
  png_set_compression_level(png, 9);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  png_set_bgr(png);
  if (channels == 3) png_set_filler(png, 0, PNG_FILLER_AFTER);  // the rows carry A; drop it
  for (int32_t y = 0; y < height; ++y) {
    png_write_row(png, pixels + static_cast<size_t>(y) * static_cast<size_t>(width) * 4);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::vector<uint8_t> TBitmap::EncodePng(int32_t request) const {
  std::vector<uint8_t> out;
  if (Empty() || !WritePng(pixels.data(), width, height, Channels(request), out)) out.clear();
  return out;
}

bool TBitmap::DecodePng(const uint8_t* bytes, size_t length) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes, length)) return false;
  if (image.width == 0 || image.height == 0 ||
      static_cast<int64_t>(image.width) * image.height > kMaxDecodedPixels) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint8_t> decoded(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, decoded.data(), 0, nullptr)) return false;
  width = static_cast<int32_t>(image.width);
  height = static_cast<int32_t>(image.height);
  pixels = std::move(decoded);
  return true;
}
