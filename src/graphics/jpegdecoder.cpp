#include "graphics/jpegdecoder.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "graphics/pixel.h"

namespace graphics {
namespace {

#ifdef JCS_EXTENSIONS
// libjpeg-turbo writes B, G, R, 255 straight into the pixel rows.
constexpr bool kDecodesDirect = true;
constexpr J_COLOR_SPACE kDirectSpace = JCS_EXT_BGRX;
#else
constexpr bool kDecodesDirect = false;
constexpr J_COLOR_SPACE kDirectSpace = JCS_RGB;
#endif

struct TJpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void OnJpegError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<TJpegError*>(info->err)->jump, 1);
}
void IgnoreJpegMessage(j_common_ptr) {}

// Rows decoded at a time into a strip small enough to stay in the cache.
constexpr uint32_t kStripRows = 8;

// Decodes, appending the pixels row by row to out, which the caller
// reserved for width * height: the image is written once, with no zero fill
// before it. Kept free of objects with destructors (out is the caller's)
// because a libjpeg error leaves by longjmp.
bool DecodeInto(const uint8_t* data, size_t size, uint32_t width, uint32_t height, uint32_t* strip,
                uint8_t* const rgbRow, std::vector<uint32_t>& out) {
  jpeg_decompress_struct info;
  TJpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = OnJpegError;
  error.manager.output_message = IgnoreJpegMessage;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  if (info.image_width != width || info.image_height != height) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = rgbRow ? JCS_RGB : kDirectSpace;
  jpeg_start_decompress(&info);
  while (info.output_scanline < height) {
    uint32_t rows = 0;
    if (rgbRow) {
      JSAMPROW row = rgbRow;
      rows = jpeg_read_scanlines(&info, &row, 1);
      for (uint32_t x = 0; x < width * rows; ++x) {
        const uint8_t* p = rgbRow + 3 * size_t(x);
        strip[x] = MakePixel(p[2], p[1], p[0], 255);
      }
    } else {
      JSAMPROW rowPointers[kStripRows];
      for (uint32_t r = 0; r < kStripRows; ++r)
        rowPointers[r] = reinterpret_cast<JSAMPROW>(strip + size_t(r) * width);
      rows = jpeg_read_scanlines(&info, rowPointers, kStripRows);
    }
    if (rows == 0) {
      jpeg_destroy_decompress(&info);
      return false;
    }
    out.insert(out.end(), strip, strip + size_t(rows) * width);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, int32_t width, int32_t height, std::vector<uint32_t>& out) {
  if (width <= 0 || height <= 0 || size == 0) return false;
  std::vector<uint32_t> pixels;
  pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  std::vector<uint32_t> strip(static_cast<size_t>(width) * kStripRows);
  std::vector<uint8_t> rgbRow(kDecodesDirect ? 0 : static_cast<size_t>(width) * 3);
  if (!DecodeInto(data, size, uint32_t(width), uint32_t(height), strip.data(),
                  kDecodesDirect ? nullptr : rgbRow.data(), pixels)) {
    return false;
  }
  out = std::move(pixels);
  return true;
}

}  // namespace graphics
