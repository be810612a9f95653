// Decoding a 1280 x 720 picture into direct pixels from each pixel coding and
// from a JPEG chunk, beside libpng and libjpeg on the same picture.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "benchpictures.h"
#include "graphics/imageedit.h"
#include "graphics/sgloader.h"
#include "orvimage/pngio.h"
#include "orvimage/sgencoder.h"
#include "qelib/scramble.h"

namespace {

using namespace graphics;

constexpr int kJpegQuality = 90;
constexpr uint32_t kJpegKey = 0x13572468;

// Both pictures are made on the first call, whichever is asked for; the callers do this before
// their timed loops.
const TPixelPlane& Picture(bool alpha) {
  static const TPixelPlane sprite = bench::Sprite();
  static const TPixelPlane background = bench::Background();
  return alpha ? sprite : background;
}

// Load, then expand to direct pixels (what drawing everything once costs).
void SgCoding(benchmark::State& state, int32_t coding, bool alpha) {
  // A negative coding picks the JPEG chunk, which takes the opaque picture whatever alpha says; 0
  // and up go to RgbChunk.
  const std::vector<uint8_t> file =
      coding < 0 ? orvimage::ImageFile({orvimage::JpegChunk(Picture(false), kJpegQuality, kJpegKey, {})})
                 : orvimage::ImageFile({orvimage::RgbChunk(Picture(alpha), coding, {})});
  for (auto _ : state) {
    TImageSet set;
    LoadImageFile(file.data(), file.size(), set, SharedBlendTables());
    // Loading can leave rows packed until they are drawn; expanding them here brings that decoding
    // into the measured time.
    ExpandImage(set.First(), SharedBlendTables());
    benchmark::DoNotOptimize(set.First().pixels.data());
  }
  state.counters["file_kB"] = double(file.size()) / 1024.0;
}

void LibPng(benchmark::State& state, bool alpha) {
  const std::vector<uint8_t> png = orvimage::EncodePng(Picture(alpha));
  std::vector<uint32_t> pixels(size_t(bench::kScreenWidth) * bench::kScreenHeight);
  for (auto _ : state) {
    // libpng's simplified reader wants a zeroed struct with the version set for each new read, and
    // finishing a read frees its state, so this is redone in every pass.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, png.data(), png.size());
    // Must follow the begin call, which fills in the file's own format. BGRA bytes match
    // 0xAARRGGBB words on a little-endian machine, and the zero stride below means tightly packed
    // rows.
    image.format = PNG_FORMAT_BGRA;
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["file_kB"] = double(png.size()) / 1024.0;
}

void LibJpeg(benchmark::State& state) {
  const std::vector<uint8_t> chunk = orvimage::JpegChunk(Picture(false), kJpegQuality, kJpegKey, {});
  // Drops the 36-byte chunk header, leaving the scrambled JPEG stream. It is restored with the key
  // it was encoded with, once, ahead of the timing, so libjpeg is charged for decoding alone.
  std::vector<uint8_t> jpeg(chunk.begin() + 36, chunk.end());
  qelib::DescrambleWords(jpeg.data(), jpeg.size(), kJpegKey);
  std::vector<uint8_t> rgb(size_t(bench::kScreenWidth) * bench::kScreenHeight * 3);
  for (auto _ : state) {
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    // Set before jpeg_create_decompress, which reports its own errors through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), jpeg.size());
    jpeg_read_header(&info, TRUE);
    // Belongs between reading the header, which sets the defaults, and starting the decoder, which
    // fixes the output form.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
      // jpeg_read_scanlines moves output_scanline on, which ends the loop. Row 1 starts at byte
      // 1280 * 3 = 3840.
      JSAMPROW row = &rgb[size_t(info.output_scanline) * bench::kScreenWidth * 3];
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(rgb.data());
  }
  state.counters["file_kB"] = double(jpeg.size()) / 1024.0;
}

}  // namespace

BENCHMARK_CAPTURE(SgCoding, Raw_Opaque, 0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SgCoding, PlanarRuns_Opaque, 1, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SgCoding, NibblePalette_Opaque, 2, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SgCoding, PixelRuns_Opaque, 3, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SgCoding, PaletteDelta_Opaque, 4, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SgCoding, Jpeg_Opaque, -1, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LibPng, Opaque, false)->Unit(benchmark::kMillisecond);
BENCHMARK(LibJpeg)->Name("LibJpeg/Opaque")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SgCoding, Raw_Alpha, 0, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SgCoding, PlanarRuns_Alpha, 1, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SgCoding, NibblePalette_Alpha, 2, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SgCoding, PixelRuns_Alpha, 3, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LibPng, Alpha, true)->Unit(benchmark::kMillisecond);
