// A full scene (an opaque background, three alpha sprites, the message
// frame at 50 % and four lines of shadowed text) composed from scratch,
// beside pixman compositing the same layers; a typing frame that adds one
// character; scaling to each window size; rasterising one new glyph.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "graphics/benchpictures.h"
#include "graphics/voveruv.h"
#include "orvimage/sgencoder.h"
#include "platform/fonts/glyphrasteriser.h"
#include "ratioreporter.h"
#include "text/fontparameter.h"
#include "text/glyphcode.h"

namespace {

constexpr int32_t kWidth = bench::kScreenWidth, kHeight = bench::kScreenHeight;
constexpr int32_t kBackgroundSlot = 1, kFirstSprite = 2, kFrameSlot = 5;
constexpr int32_t kSpriteWidth = 400, kSpriteHeight = 640;
constexpr int32_t kLineLength = 36, kLines = 4, kPitch = 28, kLineHeight = 40;
constexpr int32_t kFrameX = 40, kFrameY = 500, kTextX = 80, kTextY = 520;

// Hiragana from あ on, as Shift-JIS.
std::string Hiragana(int32_t count, int32_t first = 0) {
  std::string text;
  for (int32_t i = 0; i < count; ++i) {
    text += char(0x82);
    text += char(0x9F + (first + i) % 83);
  }
  return text;
}

// Premultiplied a8r8g8b8, as pixman takes it.
std::vector<uint32_t> Premultiplied(const TPixelPlane& plane) {
  std::vector<uint32_t> out;
  out.reserve(plane.pixels.size());
  for (uint32_t p : plane.pixels) {
    const uint32_t a = plane.alpha ? p >> 24 : 255;
    out.push_back(graphics::MakePixel((p & 0xFF) * a / 255, ((p >> 8) & 0xFF) * a / 255,
                                      ((p >> 16) & 0xFF) * a / 255, a));
  }
  return out;
}

struct TScene {
  std::unique_ptr<platform::TGlyphRasteriser> fonts = platform::CreateFreeTypeRasteriser();
  VOveruv renderer;
  TPixelPlane background = bench::Background(), sprite = bench::Sprite(kSpriteWidth, kSpriteHeight),
              frame = bench::Background(1200, 200);
  std::vector<std::string> lines;

  TScene() {
    const auto parameters = MakeFontParameters(1.0f, 0, "", kDecorationShadow);
    renderer.Init(kWidth, kHeight, 16, 256, kFontSlotCount, parameters, 1.0f, fonts.get());
    Load(kBackgroundSlot, background, orvimage::kCodingRaw);
    for (int32_t i = 0; i < 3; ++i) Load(kFirstSprite + i, sprite, orvimage::kCodingRaw);
    Load(kFrameSlot, frame, orvimage::kCodingRaw);
    for (int32_t i = 0; i < kLines; ++i) lines.push_back(Hiragana(kLineLength, i * 11));
    for (const std::string& line : lines) renderer.Fonts().EnsureString(0, line);
    renderer.Fonts().EnsureString(0, Hiragana(83));
  }
  void Load(int32_t slot, const TPixelPlane& plane, int32_t coding) {
    const auto file = orvimage::ImageFile({orvimage::RgbChunk(plane, coding, {})});
    renderer.ImageSlots().LoadImageFile(slot, file.data(), file.size());
  }
  // The frame's list; the last line shows lastLine characters.
  void Build(int32_t lastLine) {
    renderer.BeginCueList(false);
    renderer.AddImage(0, 0, kBackgroundSlot, 1.0f, 0, 0);
    for (int32_t i = 0; i < 3; ++i) renderer.AddImage(40 + 400 * i, 80, kFirstSprite + i, 1.0f, 0, 0);
    renderer.AddImage(kFrameX, kFrameY, kFrameSlot, 0.5f, 0, 0);
    for (int32_t i = 0; i < kLines; ++i) {
      const std::string text =
          i == kLines - 1 ? lines[size_t(i)].substr(0, size_t(lastLine) * 2) : lines[size_t(i)];
      const int32_t y = kTextY + kLineHeight * i;
      renderer.AddText(kTextX + 2, y + 2, 0, text, kPitch, kLineHeight, 0x000000, 1.0f);
      renderer.AddText(kTextX, y, 0, text, kPitch, kLineHeight, 0xFFFFFF, 1.0f);
    }
  }
};

TScene& Scene() {
  static TScene scene;
  return scene;
}

void ComposeFullScene(benchmark::State& state) {
  TScene& s = Scene();
  for (auto _ : state) {
    s.Build(kLineLength);
    s.renderer.ComposeWithoutOutput();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ComposeFullScene)->Unit(benchmark::kMicrosecond);

void ComposeTypingFrame(benchmark::State& state) {
  TScene& s = Scene();
  platform::TRect unionRect;
  std::vector<platform::TRect> rects(size_t(s.renderer.MaxDirtyRects()));
  // Alternates between two frames that differ by the last character.
  int32_t shown = kLineLength / 2;
  s.Build(shown);
  s.renderer.Compose(unionRect, rects.data(), int32_t(rects.size()));
  int64_t cells = 0;
  for (auto _ : state) {
    shown = shown == kLineLength / 2 ? shown + 1 : shown - 1;
    s.Build(shown);
    s.renderer.Compose(unionRect, rects.data(), int32_t(rects.size()));
    cells += s.renderer.ComposeStats().repaintedCells;
    benchmark::ClobberMemory();
  }
  state.counters["cells"] = double(cells) / double(state.iterations());
}
BENCHMARK(ComposeTypingFrame)->Unit(benchmark::kMicrosecond);

// The bookkeeping alone: the list is rebuilt and compared, nothing changed.
void ComposeUnchangedFrame(benchmark::State& state) {
  TScene& s = Scene();
  platform::TRect unionRect;
  std::vector<platform::TRect> rects(size_t(s.renderer.MaxDirtyRects()));
  for (auto _ : state) {
    s.Build(kLineLength);
    s.renderer.Compose(unionRect, rects.data(), int32_t(rects.size()));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ComposeUnchangedFrame)->Unit(benchmark::kMicrosecond);

// The same layers through pixman: the background copied, sprites and
// glyphs composited OVER, the frame through a 50 % mask.
void PixmanFullScene(benchmark::State& state) {
  TScene& s = Scene();
  std::vector<uint32_t> screen(size_t(kWidth) * kHeight, 0);
  std::vector<uint32_t> background = Premultiplied(s.background), sprite = Premultiplied(s.sprite),
                        frame = Premultiplied(s.frame);
  auto bits = [](pixman_format_code_t format, int32_t w, int32_t h, void* data, int32_t stride) {
    return pixman_image_create_bits(format, w, h, static_cast<uint32_t*>(data), stride);
  };
  pixman_image_t* dst = bits(PIXMAN_x8r8g8b8, kWidth, kHeight, screen.data(), kWidth * 4);
  pixman_image_t* bg = bits(PIXMAN_x8r8g8b8, kWidth, kHeight, background.data(), kWidth * 4);
  pixman_image_t* sp = bits(PIXMAN_a8r8g8b8, kSpriteWidth, kSpriteHeight, sprite.data(), kSpriteWidth * 4);
  pixman_image_t* fr = bits(PIXMAN_x8r8g8b8, 1200, 200, frame.data(), 1200 * 4);
  const pixman_color_t half = {0, 0, 0, 0x8000}, black = {0, 0, 0, 0xFFFF},
                       white = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  pixman_image_t* halfMask = pixman_image_create_solid_fill(&half);
  pixman_image_t* blackFill = pixman_image_create_solid_fill(&black);
  pixman_image_t* whiteFill = pixman_image_create_solid_fill(&white);
  // One a8 mask per glyph of the text, taken from the glyph cache.
  const GlyphCache& cache = *s.renderer.Fonts().Cache(0);
  int32_t w = 0, h = 0;
  cache.CellSize(w, h);
  struct TGlyph {
    pixman_image_t* mask;
    int32_t x, y;
  };
  std::vector<TGlyph> glyphs;
  for (int32_t i = 0; i < kLines; ++i) {
    for (int32_t k = 0; k < kLineLength; ++k) {
      const int32_t index = ReadGlyphChar(s.lines[size_t(i)], size_t(k) * 2).index;
      void* cell = const_cast<uint8_t*>(cache.Cell(cache.MapEntry(index), false));
      glyphs.push_back({bits(PIXMAN_a8, w, h, cell, w), kTextX + kPitch * k, kTextY + kLineHeight * i});
    }
  }
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, bg, nullptr, dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    for (int32_t i = 0; i < 3; ++i) {
      pixman_image_composite32(PIXMAN_OP_OVER, sp, nullptr, dst, 0, 0, 0, 0, 40 + 400 * i, 80, kSpriteWidth,
                               kSpriteHeight);
    }
    pixman_image_composite32(PIXMAN_OP_OVER, fr, halfMask, dst, 0, 0, 0, 0, kFrameX, kFrameY, 1200, 200);
    for (const TGlyph& g : glyphs) {
      pixman_image_composite32(PIXMAN_OP_OVER, blackFill, g.mask, dst, 0, 0, 0, 0, g.x + 2, g.y + 2, w, h);
      pixman_image_composite32(PIXMAN_OP_OVER, whiteFill, g.mask, dst, 0, 0, 0, 0, g.x, g.y, w, h);
    }
    benchmark::ClobberMemory();
  }
  for (const TGlyph& g : glyphs) pixman_image_unref(g.mask);
  for (pixman_image_t* image : {dst, bg, sp, fr, halfMask, blackFill, whiteFill}) pixman_image_unref(image);
}
BENCHMARK(PixmanFullScene)->Unit(benchmark::kMicrosecond);

void ScaleToWindow(benchmark::State& state) {
  TScene& s = Scene();
  s.renderer.SetWindowSize(int32_t(state.range(0)), int32_t(state.range(1)));
  for (auto _ : state) {
    platform::TRect all{0, 0, kWidth, kHeight};
    s.renderer.ScaleToWindow(all, nullptr, 0);
    benchmark::ClobberMemory();
  }
  s.renderer.SetWindowSize(kWidth, kHeight);
}
BENCHMARK(ScaleToWindow)
    ->Args({640, 360})
    ->Args({800, 450})
    ->Args({1024, 576})
    ->Unit(benchmark::kMicrosecond);

// Every iteration caches a character the cache does not hold: more distinct
// characters than cells are cycled, so each one has been flushed out again.
void RasteriseNewGlyph(benchmark::State& state) {
  TScene& s = Scene();
  GlyphCache cache;
  cache.Create(s.fonts.get(), graphics::SharedBlendTables().product.data(), 28, 28, StrikesForFontWidth(0),
               kDecorationShadow, kDefaultGlyphCapacity, std::nullopt);
  std::vector<std::string> characters;
  for (int32_t lead = 0x88; lead <= 0x97; ++lead) {
    for (int32_t trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail != 0x7F) characters.push_back({char(lead), char(trail)});
    }
  }
  size_t next = 0;
  for (auto _ : state) {
    cache.EnsureGlyph(characters[next]);
    next = (next + 1) % characters.size();
  }
  state.counters["rendered"] = double(cache.RenderCount()) / double(state.iterations());
}
BENCHMARK(RasteriseNewGlyph)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  reporter.PrintRatio("full compose / pixman, same layers", "ComposeFullScene", "PixmanFullScene");
  reporter.PrintRatio("typing frame / full compose (goal < 2 %)", "ComposeTypingFrame", "ComposeFullScene");
  reporter.PrintRatio("unchanged frame / full compose", "ComposeUnchangedFrame", "ComposeFullScene");
  reporter.PrintRatio("scale to 640 x 360 / full compose", "ScaleToWindow/640/360", "ComposeFullScene");
  reporter.PrintRatio("scale to 800 x 450 / full compose", "ScaleToWindow/800/450", "ComposeFullScene");
  reporter.PrintRatio("scale to 1024 x 576 / full compose", "ScaleToWindow/1024/576", "ComposeFullScene");
  reporter.PrintRatio("one new glyph / full compose", "RasteriseNewGlyph", "ComposeFullScene");
  benchmark::Shutdown();
  return 0;
}
