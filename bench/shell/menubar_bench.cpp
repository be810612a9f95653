// What the menu bar costs every frame: check marks and grayed items set from
// the settings and the game state, with nothing changed (the common frame)
// and with one setting changed (the model is published again).
#include <benchmark/benchmark.h>

#include "platform/headless/headless.h"
#include "shell/menubar.h"

namespace {

struct TMenuFixture {
  platform::THeadlessPlatform platform{std::filesystem::temp_directory_path()};
  TShellState state;
  TSettings settings;
  TSaveMenuServices saves;
  TDisplayModes modes{platform.display, platform.dialogs, settings};
  TMenuBar menuBar{platform.display, settings, state, modes, saves, {{"a", "b", "c", "d"}, {"IPAGothic"}}};
};

void BM_MenuUpdateUnchanged(benchmark::State& run) {
  TMenuFixture f;
  for (auto _ : run) f.menuBar.Update();
}
BENCHMARK(BM_MenuUpdateUnchanged);

void BM_MenuUpdateOneSettingChanged(benchmark::State& run) {
  TMenuFixture f;
  for (auto _ : run) {
    f.settings.NoWipe = !f.settings.NoWipe;
    f.menuBar.Update();
  }
}
BENCHMARK(BM_MenuUpdateOneSettingChanged);

}  // namespace
