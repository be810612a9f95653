// The route explorer's time: the whole demo game (every route, its saves
// and loads), and a long story of plain pages at full skip, in messages per
// second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <random>

#include "app/routeexplorer.h"

namespace {

constexpr int kLongStoryPages = 5000;

// A fresh folder under the system's temporary folder, removed with the object.
struct TScratch {
  TScratch()
      : path(std::filesystem::temp_directory_path() /
             ("orv-bench-" + std::to_string(std::random_device()()))) {
    std::filesystem::create_directories(path);
  }
  ~TScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

TExplorerReport Explore(const std::filesystem::path& game, const std::filesystem::path& work) {
  TExplorerOptions options;
  options.gameFolder = game;
  options.workFolder = work;
  return TRouteExplorer(options).Run();
}

void Count(benchmark::State& state, const TExplorerReport& report) {
  state.counters["routes"] = static_cast<double>(report.routes);
  state.counters["messages/s"] = benchmark::Counter(static_cast<double>(report.messagesShown),
                                                    benchmark::Counter::kIsIterationInvariantRate);
  state.counters["steps/s"] =
      benchmark::Counter(static_cast<double>(report.steps), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ExploreDemo(benchmark::State& state) {
  const TScratch work;
  TExplorerReport report;
  for (auto _ : state) report = Explore(ORV_BINARY_DIR "/demo", work.path);
  if (report.FaultCount() != 0) state.SkipWithError("the demo has faults");
  Count(state, report);
}
BENCHMARK(BM_ExploreDemo)->Unit(benchmark::kMillisecond)->UseRealTime();

// Pages one after another, then a choice of two ways that each end at once.
void BM_ExploreLongStory(benchmark::State& state) {
  const TScratch scratch;
  const auto source = scratch.path / "start.txt";
  {
    std::ofstream out(source);
    out << ".unique 1\n";
    for (int page = 0; page < kLongStoryPages; ++page) out << "  message \"長い物語のページ。\"\n";
    out << "  choice 1, {\"ひとつ\", @end}, {\"ふたつ\", @end}\nend:\n  title_reset\n  wait 0\n";
  }
  const auto game = scratch.path / "game";
  std::filesystem::create_directories(game / "misc" / "script");
  const std::string command = "'" ORVSCRIPT_PROGRAM "' asm '" + source.string() + "' -o '" +
                              (game / "misc" / "script" / "start.ocb").string() + "'";
  if (std::system(command.c_str()) != 0) {
    state.SkipWithError("orvscript failed");
    return;
  }
  TExplorerReport report;
  for (auto _ : state) report = Explore(game, scratch.path / "work");
  Count(state, report);
}
BENCHMARK(BM_ExploreLongStory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
