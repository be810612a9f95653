// What presenting a frame costs with the software renderer (a machine without
// a GPU), the 1280 x 720 picture shown as it is, and scaled into a window
// whose picture area is 1920 x 1080 or 3840 x 2160 with each filter: a full
// frame (every cell changed) and a one-glyph frame (one 32 x 32 cell).
// Run under a virtual X server large enough for the window:
//   xvfb-run -a -s "-screen 0 3840x2200x24" build/bench/platform/present_bench
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/platform.h"

namespace {

constexpr platform::TSize kPicture{1280, 720};
constexpr platform::TRect kWhole{0, 0, kPicture.width, kPicture.height};
constexpr platform::TRect kGlyphCell{640, 320, 672, 352};

const char* FilterName(platform::TScaleFilter filter) {
  switch (filter) {
    case platform::TScaleFilter::Sharp:
      return "sharp";
    case platform::TScaleFilter::Smooth:
      return "smooth";
    case platform::TScaleFilter::Integer:
      return "integer";
  }
  return "";
}

// Arguments: the area's width and height, the filter, and 1 for a full frame
// or 0 for a one-glyph frame.
void BM_Present(benchmark::State& state) {
  const platform::TSize area{static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1))};
  const auto filter = static_cast<platform::TScaleFilter>(state.range(2));
  const bool full = state.range(3) != 0;
  auto sdl = platform::CreateSdlPlatform();
  if (!sdl->Display().Open("orv present bench", kPicture, area, 0, true)) {
    state.SkipWithError("no display");
    return;
  }
  sdl->Display().SetScaling(filter, 0);
  std::vector<uint32_t> pixels(static_cast<size_t>(kPicture.width) * kPicture.height, 0x00102030);
  const platform::TPicture picture{pixels.data(), kPicture.width, kPicture.height, kPicture.width};
  // The window settles and its UI frames are drawn before the timing starts.
  platform::TEvent event;
  for (int i = 0; i < 10; ++i) {
    while (sdl->Events().Poll(event)) {
    }
    sdl->Display().Present(picture, std::span(&kWhole, 1));
  }
  uint32_t shade = 0;
  for (auto _ : state) {
    // Something really changes every frame, as text being typed does.
    pixels[static_cast<size_t>(kGlyphCell.top) * kPicture.width + kGlyphCell.left] = ++shade;
    sdl->Display().Present(picture, std::span(full ? &kWhole : &kGlyphCell, 1));
  }
  state.SetLabel(std::to_string(area.width) + "x" + std::to_string(area.height) + " " + FilterName(filter) +
                 (full ? " full frame" : " one glyph"));
}

void Sizes(benchmark::internal::Benchmark* bench) {
  for (const int64_t full : {1, 0}) {
    bench->Args({kPicture.width, kPicture.height, 0, full});
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) {
      for (const int64_t filter : {0, 1, 2}) bench->Args({width, height, filter, full});
    }
  }
}
BENCHMARK(BM_Present)->Apply(Sizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace
