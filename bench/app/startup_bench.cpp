// Time from nothing to the first presented frame: the SDL platform is created,
// the window opened with its menu bar and UI font, and one full picture shown.
// Run under a virtual X server: xvfb-run -a build/bench/app/startup_bench
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/platform.h"

namespace {

void BM_StartToFirstFrame(benchmark::State& state) {
  std::vector<uint32_t> pixels(1280 * 720, 0);
  const platform::TRect all{0, 0, 1280, 720};
  for (auto _ : state) {
    auto sdl = platform::CreateSdlPlatform();
    if (!sdl->Display().Open("orv", {1280, 720}, {1280, 720}, 0, false)) {
      state.SkipWithError("no display");
      return;
    }
    sdl->Display().Present({pixels.data(), 1280, 720, 1280}, std::span(&all, 1));
    benchmark::DoNotOptimize(sdl);
  }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// Presenting one changed 32 x 32 cell, and a frame with nothing changed.
void BM_Present(benchmark::State& state) {
  auto sdl = platform::CreateSdlPlatform();
  if (!sdl->Display().Open("orv", {1280, 720}, {1280, 720}, 0, false)) {
    state.SkipWithError("no display");
    return;
  }
  std::vector<uint32_t> pixels(1280 * 720, 0x00102030);
  const platform::TRect cell{640, 320, 672, 352};
  const size_t count = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    sdl->Display().Present({pixels.data(), 1280, 720, 1280}, std::span(&cell, count));
  }
}
BENCHMARK(BM_Present)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
