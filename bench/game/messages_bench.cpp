// A story's message page in the renderer: the step that reveals one more
// character and composes the changed cells, against composing the same page
// from scratch (printed as a ratio at the end); and the pages per second a
// game shows while skipping everything without pacing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/game.h"
#include "graphics/voveruv.h"
#include "platform/fonts/glyphrasteriser.h"
#include "qelib/codepage.h"
#include "render/ratioreporter.h"
#include "script/modulebuilder.h"
#include "script/opcodetable.h"
#include "text/fontparameter.h"

namespace {

using scripttest::TModuleBuilder;

constexpr int32_t kPageCharacters = 120;  // four full lines of the window

// A page of hiragana as text units (lead byte low, trail byte high).
uint32_t Page(TModuleBuilder& module, int32_t first) {
  std::vector<uint8_t>& pool = module.Image().text;
  const uint32_t at = uint32_t(pool.size());
  for (int32_t i = 0; i < kPageCharacters; ++i) {
    pool.push_back(0x82);
    pool.push_back(uint8_t(0x9F + (first + i) % 83));
  }
  pool.push_back(0);
  pool.push_back(0);
  return at;
}

// pages messages, then back to the first.
std::unique_ptr<script::TModuleSource> Story(int32_t pages) {
  TModuleBuilder start;
  std::vector<uint32_t> table;
  for (int32_t i = 0; i < pages; ++i)
    table.push_back(uint32_t(start.Op(script::op::kMessage, {uint32_t(i), Page(start, i)})));
  start.Op(script::op::kJump, {0});
  start.Messages(table);
  auto modules = std::make_unique<script::TMemoryModuleSource>();
  modules->Add("start.ocb", start.Build());
  return modules;
}

struct TBench {
  explicit TBench(int32_t pages) {
    const auto parameters = MakeFontParameters(1.0f, 0, "", kDecorationShadow);
    renderer.Init(1280, 720, 16, 256, kFontSlotCount, parameters, 1.0f, fonts.get());
    rects.resize(size_t(renderer.MaxDirtyRects()));
    settings.FontDecoration = kDecorationShadow;
    TGameServices services{settings, input, random};
    services.renderer = &renderer;
    services.modules = Story(pages);
    game = std::make_unique<TGame>(std::move(services));
    game->Boot();
    game->Start();
  }
  // One frame as the program runs it: the step, then the changed cells.
  void Frame() {
    renderer.BeginCueList(true);
    bool menusChanged = false, noPacing = false;
    game->Step(menusChanged, noPacing);
    platform::TRect unionRect;
    renderer.Compose(unionRect, rects.data(), int32_t(rects.size()));
    input.ClearEvents();
  }
  int32_t Wait() const { return game->Scripts().interpreter.State().waitState; }

  std::unique_ptr<platform::TGlyphRasteriser> fonts = platform::CreateFreeTypeRasteriser();
  VOveruv renderer;
  std::vector<platform::TRect> rects;
  TSettings settings;
  TInputState input;
  qelib::TRandom random;
  std::unique_ptr<TGame> game;
};

// FontSpeed 1: one iteration is the step that reveals a character and the
// pause step after it (a click starts the next page once one completes:
// one iteration in sixty).
void TypingStep(benchmark::State& state) {
  TBench b(2);
  b.settings.FontSpeed = 1;
  for (auto _ : state) {
    for (int i = 0; i < 2; ++i) {
      b.input.leftPressed = b.Wait() == script::kWaitPageEnd;
      b.Frame();
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(TypingStep)->Unit(benchmark::kMicrosecond);

// A step that changes nothing (the page waits for the reader): the cost of
// rebuilding and comparing the draw list, without a new glyph.
void PageEndStep(benchmark::State& state) {
  TBench b(2);
  b.settings.FontSpeed = 0;
  b.Frame();
  for (auto _ : state) {
    b.Frame();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(PageEndStep)->Unit(benchmark::kMicrosecond);

// The whole page and the black screen under it composed from scratch.
void FullCompose(benchmark::State& state) {
  TBench b(2);
  b.settings.FontSpeed = 0;
  b.Frame();
  for (auto _ : state) {
    b.renderer.ComposeWithoutOutput();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(FullCompose)->Unit(benchmark::kMicrosecond);

// Skip everything at SkipSpeed 0: one page per step.
void SkipAllPages(benchmark::State& state) {
  TBench b(500);
  b.settings.Skip = true;
  b.settings.SkipMode = 1;
  b.settings.SkipSpeed = 0;
  int64_t pages = 0;
  for (auto _ : state) {
    const int32_t before = b.game->Scripts().history.Total();
    b.Frame();
    pages += b.game->Scripts().history.Total() != before;
  }
  state.SetItemsProcessed(pages);
}
BENCHMARK(SkipAllPages)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("typing step / full compose", "TypingStep", "FullCompose");
  reporter.PrintRatio("unchanged step / full compose", "PageEndStep", "FullCompose");
  benchmark::Shutdown();
  return 0;
}
