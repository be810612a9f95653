// Loading a JPEG image chunk beside libjpeg decoding the same stream to
// B, G, R, X rows, as paired ratios (see pairedratio.h).
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "benchpictures.h"
#include "graphics/sgloader.h"
#include "orvimage/sgencoder.h"
#include "pairedratio.h"
#include "qelib/scramble.h"

namespace {

constexpr int kJpegQuality = 90;
constexpr uint32_t kJpegKey = 0x13572468;
constexpr size_t kChunkHeaderSize = 36;

// Rows land one after another in pixels, which is not resized here: the caller must give it at
// least width * height words.
void LibJpegToBgrx(const std::vector<uint8_t>& jpeg, std::vector<uint32_t>& pixels) {
  jpeg_decompress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, jpeg.data(), jpeg.size());
  jpeg_read_header(&info, TRUE);
  // A libjpeg-turbo extension giving four bytes a pixel, so one row fills output_width words
  // exactly.
  info.out_color_space = JCS_EXT_BGRX;
  jpeg_start_decompress(&info);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(&pixels[size_t(info.output_scanline) * info.output_width]);
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
}

}  // namespace

int main() {
  const TPixelPlane picture = bench::Background();
  const std::vector<uint8_t> chunk = orvimage::JpegChunk(picture, kJpegQuality, kJpegKey, {});
  const std::vector<uint8_t> file = orvimage::ImageFile({chunk});
  std::vector<uint8_t> jpeg(chunk.begin() + kChunkHeaderSize, chunk.end());
  // The descrambled copy is for libjpeg alone and is made before the timing; the loader below gets
  // the file with the stream still scrambled.
  qelib::DescrambleWords(jpeg.data(), jpeg.size(), kJpegKey);
  std::vector<uint32_t> pixels(size_t(bench::kScreenWidth) * bench::kScreenHeight);
  // The loader's time is divided by libjpeg's, so 4 ms against 5 ms prints 0.8, within the goal.
  bench::PrintRatio("cJPG load / libjpeg to BGRX, 1280 x 720",
                    bench::PairedRatio(
                        [&] {
                          // A new set for each run, so the cost of filling and releasing it counts
                          // in the loader's time.
                          TImageSet set;
                          graphics::LoadImageFile(file.data(), file.size(), set,
                                                  graphics::SharedBlendTables());
                        },
                        [&] { LibJpegToBgrx(jpeg, pixels); }),
                    "<= 1.0");
  return 0;
}
