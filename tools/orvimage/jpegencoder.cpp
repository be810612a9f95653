// "cJPG" chunks: the picture's colours compressed by libjpeg into memory,
// then scrambled word by word.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <jpeglib.h>

#include "graphics/sgformat.h"
#include "orvimage/sgencoder.h"
#include "qelib/scramble.h"

namespace orvimage {
namespace {

// The manager has to stay the first member: libjpeg hands back a pointer to it, and OnError casts
// that to the whole struct.
struct TJpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, and its default ends the process. Jumping back
// into Compress turns the error into a false result instead.
[[noreturn]] void OnError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<TJpegError*>(info->err)->jump, 1);
}

// Compresses rgb rows (3 bytes per pixel) into a malloc'd buffer; false on a
// libjpeg failure. Free of destructors because errors leave by longjmp.
bool Compress(const uint8_t* rgb, uint32_t width, uint32_t height, int quality, unsigned char** out,
              unsigned long* size) {
  jpeg_compress_struct info;
  TJpegError error;
  // The error manager is attached before the compressor is created, since creation itself can
  // report an error.
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = OnError;
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, out, size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first. They also reset the quantisation
  // tables, so the quality has to be set afterwards.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < height) {
    // Rows are packed without padding. The size_t product keeps the offset from overflowing 32
    // bits in large pictures. libjpeg advances next_scanline itself.
    JSAMPROW row = const_cast<JSAMPROW>(rgb + size_t(info.next_scanline) * width * 3);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

std::vector<uint8_t> JpegChunk(const TPixelPlane& image, int quality, uint32_t key,
                               const TPlacement& placement) {
  // Width and height go into 16-bit fields below, which sets the upper bound.
  if (image.width <= 0 || image.height <= 0 || image.width > 65535 || image.height > 65535) {
    throw TEncodeError("a JPEG chunk needs a picture between 1 x 1 and 65535 x 65535 pixels");
  }
  if (quality < 1 || quality > 100) throw TEncodeError("JPEG quality must be 1 to 100");
  std::vector<uint8_t> rgb;
  rgb.reserve(image.pixels.size() * 3);
  // Drops the alpha byte and keeps the colour as it is, without blending: 0x80FF8000 becomes FF 80
  // 00.
  for (uint32_t p : image.pixels) {
    rgb.push_back(uint8_t(p >> 16));
    rgb.push_back(uint8_t(p >> 8));
    rgb.push_back(uint8_t(p));
  }
  unsigned char* compressed = nullptr;
  unsigned long compressedSize = 0;
  const bool ok = Compress(rgb.data(), uint32_t(image.width), uint32_t(image.height), quality, &compressed,
                           &compressedSize);
  std::vector<uint8_t> payload;
  if (ok) payload.assign(compressed, compressed + compressedSize);
  // The buffer is released before the throw below, so success and failure share this one free.
  std::free(compressed);
  if (!ok) throw TEncodeError("libjpeg could not compress the picture");
  // Works in place on the copied stream; the key goes into the header, where a reader can find it.
  qelib::ScrambleWords(payload.data(), payload.size(), key);

  // A canvas of 0 x 0 stands for the picture's own size, so a 640 x 480 picture without a
  // placement gets a 640 x 480 canvas.
  const bool ownCanvas = placement.canvasWidth == 0 && placement.canvasHeight == 0;
  std::vector<uint8_t> out;
  PutU32(out, graphics::kJpegChunkTag);
  // The chunk size includes the header, so the header size constant has to agree with the 36 bytes
  // written ahead of the payload.
  PutU32(out, uint32_t(graphics::kJpegHeaderSize + payload.size()));
  PutU32(out, uint32_t(graphics::kJpegHeaderSize));
  PutU32(out, uint32_t(payload.size()));
  PutU16(out, uint32_t(ownCanvas ? image.width : placement.canvasWidth));
  PutU16(out, uint32_t(ownCanvas ? image.height : placement.canvasHeight));
  PutU16(out, uint32_t(placement.x));
  PutU16(out, uint32_t(placement.y));
  PutU16(out, uint32_t(image.width));
  PutU16(out, uint32_t(image.height));
  PutU32(out, 0);
  PutU32(out, key);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

}  // namespace orvimage
