/*
 * Decompresses an in-memory JPEG into 32-bit pixels through libjpeg. DecodeJpeg owns the buffers
 * and hands bare pointers to DecodeInto, which runs the library, so an error's longjmp skips no
 * destructor. With the colour extensions rows land directly in the result; otherwise each goes
 * through an RGB scratch row. The caller's vector is replaced only after a full decode.
 */
#include "graphics/jpegdecoder.h"

#include <algorithm>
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
  // Has to stay the first member, because OnJpegError casts the library's pointer to it back to
  // the whole struct.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return; the jump lands in DecodeInto's setjmp branch,
// which frees the decompressor and reports failure.
[[noreturn]] void OnJpegError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<TJpegError*>(info->err)->jump, 1);
}
void IgnoreJpegMessage(j_common_ptr) {}

// Rows decoded at a time.
constexpr uint32_t kStripRows = 8;

// Decodes into pixels, width * height of them, writing each row in place.
// Kept free of objects with destructors because a libjpeg error leaves by
// longjmp.
bool DecodeInto(const uint8_t* data, size_t size, uint32_t width, uint32_t height, uint8_t* const rgbRow,
                uint32_t* pixels) {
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
  // The pixel buffer was sized from the expected dimensions, so a stream of another size must be
  // turned away before any row is written.
  if (info.image_width != width || info.image_height != height) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = rgbRow ? JCS_RGB : kDirectSpace;
  jpeg_start_decompress(&info);
  while (info.output_scanline < height) {
    uint32_t* const first = pixels + size_t(info.output_scanline) * width;
    uint32_t rows = 0;
    if (rgbRow) {
      JSAMPROW row = rgbRow;
      rows = jpeg_read_scanlines(&info, &row, 1);
      for (uint32_t x = 0; x < width * rows; ++x) {
        const uint8_t* p = rgbRow + 3 * size_t(x);
        first[x] = MakePixel(p[2], p[1], p[0], 255);
      }
    } else {
      JSAMPROW rowPointers[kStripRows];
      // The last strip is cut to the rows left: height 20 asks for 8, 8 and 4. The library may
      // deliver fewer, so the loop continues from output_scanline.
      const uint32_t wanted = std::min(kStripRows, height - info.output_scanline);
      for (uint32_t r = 0; r < wanted; ++r)
        rowPointers[r] = reinterpret_cast<JSAMPROW>(first + size_t(r) * width);
      rows = jpeg_read_scanlines(&info, rowPointers, wanted);
    }
    // Without progress output_scanline would stay put and the loop would not end.
    if (rows == 0) {
      jpeg_destroy_decompress(&info);
      return false;
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, int32_t width, int32_t height, TPixelVector& out) {
  if (width <= 0 || height <= 0 || size == 0) return false;
  // The picture's rows are written once, by libjpeg, with no fill before.
  TPixelVector pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  std::vector<uint8_t> rgbRow(kDecodesDirect ? 0 : static_cast<size_t>(width) * 3);
  if (!DecodeInto(data, size, uint32_t(width), uint32_t(height), kDecodesDirect ? nullptr : rgbRow.data(),
                  pixels.data())) {
    return false;
  }
  out = std::move(pixels);
  return true;
}

}  // namespace graphics
