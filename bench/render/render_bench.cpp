// A full scene (an opaque background, three alpha sprites, the message
// frame at 50 % and four lines of shadowed text) composed from scratch,
// beside pixman compositing the same layers; a typing frame that adds one
// character; scaling to each window size; rasterising one new glyph.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "composescene.h"
#include "ratioreporter.h"

namespace {

using namespace bench;

TComposeScene& Scene() {
  static TComposeScene scene;
  return scene;
}

void ComposeFullScene(benchmark::State& state) {
  TComposeScene& s = Scene();
  for (auto _ : state) {
    s.Build(kLineLength);
    s.renderer.ComposeWithoutOutput();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ComposeFullScene)->Unit(benchmark::kMicrosecond);

void ComposeTypingFrame(benchmark::State& state) {
  TComposeScene& s = Scene();
  platform::TRect unionRect;
  std::vector<platform::TRect> rects(size_t(s.renderer.MaxDirtyRects()));
  // The last line is typed out one character a frame, starting again when
  // it is full.
  int32_t shown = 1;
  s.Build(shown);
  s.renderer.Compose(unionRect, rects.data(), int32_t(rects.size()));
  int64_t cells = 0;
  for (auto _ : state) {
    shown = shown == kLineLength ? 1 : shown + 1;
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
  TComposeScene& s = Scene();
  platform::TRect unionRect;
  std::vector<platform::TRect> rects(size_t(s.renderer.MaxDirtyRects()));
  for (auto _ : state) {
    s.Build(kLineLength);
    s.renderer.Compose(unionRect, rects.data(), int32_t(rects.size()));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ComposeUnchangedFrame)->Unit(benchmark::kMicrosecond);

void PixmanFullScene(benchmark::State& state) {
  TPixmanScene pixman(Scene());
  for (auto _ : state) {
    pixman.Compose();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(PixmanFullScene)->Unit(benchmark::kMicrosecond);

void ScaleToWindow(benchmark::State& state) {
  TComposeScene& s = Scene();
  s.renderer.SetWindowSize(int32_t(state.range(0)), int32_t(state.range(1)));
  for (auto _ : state) {
    platform::TRect all{0, 0, kScreenWidth, kScreenHeight};
    s.renderer.ScaleToWindow(all, nullptr, 0);
    benchmark::ClobberMemory();
  }
  s.renderer.SetWindowSize(kScreenWidth, kScreenHeight);
}
BENCHMARK(ScaleToWindow)
    ->Args({640, 360})
    ->Args({800, 450})
    ->Args({1024, 576})
    ->Unit(benchmark::kMicrosecond);

// Every iteration caches a character the cache does not hold: more distinct
// characters than cells are cycled, so each one has been flushed out again.
void RasteriseNewGlyph(benchmark::State& state) {
  TComposeScene& s = Scene();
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
