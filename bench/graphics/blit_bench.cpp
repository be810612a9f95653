// Full-screen drawing on the 1280 x 720 back buffer, each case beside the
// same operation done by pixman (premultiplied a8r8g8b8 onto x8r8g8b8).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <vector>

#include "benchpictures.h"
#include "graphics/imageblit.h"
#include "graphics/sgloader.h"
#include "orvimage/sgencoder.h"

namespace {

using namespace graphics;

// One back buffer serves every case here, and none of them resets it, so each pass draws over
// whatever the earlier ones left. Only the cost is measured, not the resulting picture.
struct TScene {
  std::vector<uint32_t> screen =
      std::vector<uint32_t>(size_t(bench::kScreenWidth) * bench::kScreenHeight, 0x00406080);
  TImageSet opaque, sprite;
  // The same pictures in pixman's layout: coverage, not inverted alpha.
  std::vector<uint32_t> pixmanOpaque, pixmanSprite;

  TScene() {
    Load(bench::Background(), opaque, pixmanOpaque);
    Load(bench::Sprite(), sprite, pixmanSprite);
  }
  static void Load(const TPixelPlane& picture, TImageSet& set, std::vector<uint32_t>& pixman) {
    const auto file = orvimage::ImageFile({orvimage::RgbChunk(picture, 0, {})});
    LoadImageFile(file.data(), file.size(), set, SharedBlendTables());
    // The colour bits go over unchanged, so they must already be multiplied by coverage for
    // pixman's OVER. Only the top byte is turned round: 0 (opaque) becomes 255, and 255 (empty)
    // becomes 0.
    for (uint32_t p : set.First().pixels) pixman.push_back((p & kColourMask) | ((255 - PixelX(p)) << 24));
  }
};

// Built on the first call. Each benchmark calls this ahead of its timed loop, so encoding and
// loading the pictures is not measured.
TScene& Scene() {
  static TScene scene;
  return scene;
}

void Ours(benchmark::State& state, bool sprite, float opacity) {
  TScene& s = Scene();
  const TImage& image = (sprite ? s.sprite : s.opaque).First();
  for (auto _ : state) {
    BlitImage(image, SharedBlendTables(), s.screen.data(), bench::kScreenWidth, bench::kScreenHeight, 0, 0, 0,
              0, 0, 0, opacity, 0);
    // Makes the compiler treat the screen as read, so that the drawing cannot be optimised away.
    benchmark::ClobberMemory();
  }
  // Four bytes a pixel: one pass counts as 1280 * 720 * 4 = 3,686,400 bytes here and in Pixman, so
  // the two rates compare directly.
  state.SetBytesProcessed(int64_t(state.iterations()) * bench::kScreenWidth * bench::kScreenHeight * 4);
}

void Pixman(benchmark::State& state, bool sprite, float opacity) {
  TScene& s = Scene();
  std::vector<uint32_t>& source = sprite ? s.pixmanSprite : s.pixmanOpaque;
  // The image only refers to the vector's memory, which must outlive it. The last argument is the
  // row stride in bytes, 1280 * 4 = 5120.
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, bench::kScreenWidth, bench::kScreenHeight,
                                                 s.screen.data(), bench::kScreenWidth * 4);
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, bench::kScreenWidth, bench::kScreenHeight,
                                                 source.data(), bench::kScreenWidth * 4);
  // Channels are 16 bits wide and only alpha matters in this mask: an opacity of 0.5 gives
  // 32767.5, cut to 0x7FFF.
  const pixman_color_t maskColour = {0, 0, 0, uint16_t(opacity * 0xFFFF)};
  pixman_image_t* mask = opacity < 1.0f ? pixman_image_create_solid_fill(&maskColour) : nullptr;
  // SRC is a plain copy, right only for the opaque picture at full opacity; coverage in the source
  // or a mask needs the blend.
  const pixman_op_t op = sprite || mask ? PIXMAN_OP_OVER : PIXMAN_OP_SRC;
  for (auto _ : state) {
    pixman_image_composite32(op, src, mask, dst, 0, 0, 0, 0, 0, 0, bench::kScreenWidth, bench::kScreenHeight);
    benchmark::ClobberMemory();
  }
  if (mask) pixman_image_unref(mask);
  pixman_image_unref(src);
  pixman_image_unref(dst);
  state.SetBytesProcessed(int64_t(state.iterations()) * bench::kScreenWidth * bench::kScreenHeight * 4);
}

// Each black fill at 0.25 leaves about three quarters of every channel (200, then about 150, then
// about 112), so the screen sinks towards black as the passes go on.
void OursFill(benchmark::State& state) {
  TScene& s = Scene();
  for (auto _ : state) {
    FillRect(SharedBlendTables(), s.screen.data(), bench::kScreenWidth, bench::kScreenHeight, 0, 0,
             bench::kScreenWidth, bench::kScreenHeight, 0x000000, 0.25f, 0);
    benchmark::ClobberMemory();
  }
}

void PixmanFill(benchmark::State& state) {
  TScene& s = Scene();
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, bench::kScreenWidth, bench::kScreenHeight,
                                                 s.screen.data(), bench::kScreenWidth * 4);
  // 0x4000 of 0xFFFF is about 0.25, the opacity used in OursFill.
  const pixman_color_t black = {0, 0, 0, 0x4000};
  pixman_image_t* src = pixman_image_create_solid_fill(&black);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, bench::kScreenWidth,
                             bench::kScreenHeight);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
}

// Drawing straight from the compressed forms (rows decoded as they are drawn).
void OursCoded(benchmark::State& state, int32_t coding, bool sprite) {
  TScene& s = Scene();
  const auto file =
      orvimage::ImageFile({orvimage::RgbChunk(sprite ? bench::Sprite() : bench::Background(), coding, {})});
  TImageSet set;
  // The scene's own pictures are in coding 0, so this case loads a set of its own. Loading happens
  // once, but with no ExpandImage call the packed rows are decoded again in each pass.
  LoadImageFile(file.data(), file.size(), set, SharedBlendTables());
  for (auto _ : state) {
    BlitImage(set.First(), SharedBlendTables(), s.screen.data(), bench::kScreenWidth, bench::kScreenHeight, 0,
              0, 0, 0, 0, 0, 1.0f, 0);
    benchmark::ClobberMemory();
  }
}

// The table forms alone, to show what the vector rows gain.
void OursTables(benchmark::State& state, float opacity) {
  TScene& s = Scene();
  // A copy, so that clearing features below turns off the vector rows for this case alone and
  // leaves the shared tables as they are.
  TBlendTables tables = SharedBlendTables();
  tables.features = 0;
  for (auto _ : state) {
    BlitImage(s.sprite.First(), tables, s.screen.data(), bench::kScreenWidth, bench::kScreenHeight, 0, 0, 0,
              0, 0, 0, opacity, 0);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK_CAPTURE(Ours, OpaqueCopy, false, 1.0f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Pixman, OpaqueCopy, false, 1.0f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Ours, AlphaSprite, true, 1.0f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Pixman, AlphaSprite, true, 1.0f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Ours, AlphaSpriteHalf, true, 0.5f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Pixman, AlphaSpriteHalf, true, 0.5f)->Unit(benchmark::kMicrosecond);
BENCHMARK(OursFill)->Name("Ours/BlackFillQuarter")->Unit(benchmark::kMicrosecond);
BENCHMARK(PixmanFill)->Name("Pixman/BlackFillQuarter")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OursTables, AlphaSprite, 1.0f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OursTables, AlphaSpriteHalf, 0.5f)->Unit(benchmark::kMicrosecond);
// The number is the coding handed to RgbChunk, and the flag picks the sprite over the background.
BENCHMARK_CAPTURE(OursCoded, NibbleRunsSprite, 2, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OursCoded, PixelRunsSprite, 3, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OursCoded, PaletteDeltaBackground, 4, false)->Unit(benchmark::kMicrosecond);
