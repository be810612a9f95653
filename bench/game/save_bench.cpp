// What saving costs a frame (33 ms): the save point taken before every
// message at the demo's largest state, a slot written and loaded, and the
// thumbnail's PNG encoding beside libpng's simplified writer on the same
// picture. Compare the two PNG rows with
//   save_bench --benchmark_filter=Png --benchmark_repetitions=9
//              --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <png.h>

#include <filesystem>

#include "files/files.h"
#include "game/game.h"
#include "graphics/bitmap.h"

namespace {

// The demo played into its saving scene, with every push-stack image and
// message of the story so far in its state.
struct TDemo {
  TDemo() : game(Services()) {
    files::TFileRoots roots;
    roots.programFolder = ORV_BINARY_DIR "/demo";
    roots.userDataFolder = std::filesystem::temp_directory_path() / "orv_save_bench";
    files::Initialise(roots, {});
    game.Boot();
    game.Start();
    for (int frame = 0; frame < 12; ++frame) {
      input.ClearEvents();
      input.leftPressed = frame % 3 == 0 ? 1 : 0;
      bool menusChanged = false;
      bool noPacing = false;
      game.Step(menusChanged, noPacing);
    }
    game.Saves().TakeSavePoint();
  }
  TGameServices Services() { return TGameServices{settings, input, random}; }

  TSettings settings;
  TInputState input;
  qelib::TRandom random;
  TGame game;
};

TDemo& Demo() {
  static TDemo demo;
  return demo;
}

void SavePoint(benchmark::State& state) {
  TDemo& demo = Demo();
  for (auto _ : state) demo.game.Saves().TakeSavePoint();
  state.counters["state_bytes"] = demo.game.Saves().UsedLength();
}

void SaveSlot(benchmark::State& state) {
  TDemo& demo = Demo();
  for (auto _ : state) benchmark::DoNotOptimize(demo.game.Saves().SaveSlot(0, 0, true));
}

void LoadSlot(benchmark::State& state) {
  TDemo& demo = Demo();
  demo.game.Saves().SaveSlot(0, 0, true);
  for (auto _ : state) benchmark::DoNotOptimize(demo.game.Saves().LoadSlot(0, nullptr));
}

TBitmap Thumbnail() {
  TBitmap screen;
  screen.SetSize(1280, 720);
  for (int32_t y = 0; y < 720; ++y) {
    for (int32_t x = 0; x < 1280; ++x) {
      uint8_t* p = screen.Pixels() + (size_t(y) * 1280 + size_t(x)) * 4;
      p[0] = uint8_t(x * 3 + y);
      p[1] = uint8_t((x ^ y) & 0xF0);
      p[2] = uint8_t(y / 3);
      p[3] = 255;
    }
  }
  return screen.Scaled(164, 93);
}

void PngOurs(benchmark::State& state) {
  const TBitmap thumbnail = Thumbnail();
  for (auto _ : state) benchmark::DoNotOptimize(thumbnail.EncodePng(0));
}

void PngLibpngSimplified(benchmark::State& state) {
  const TBitmap thumbnail = Thumbnail();
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(thumbnail.Width());
    image.height = uint32_t(thumbnail.Height());
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    png_image_write_get_memory_size(image, size, 0, thumbnail.Pixels(), 0, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, thumbnail.Pixels(), 0, nullptr);
    benchmark::DoNotOptimize(out.data());
  }
}

BENCHMARK(SavePoint);
BENCHMARK(SaveSlot)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadSlot)->Unit(benchmark::kMillisecond);
BENCHMARK(PngOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(PngLibpngSimplified)->Unit(benchmark::kMicrosecond);

}  // namespace
