// The movie path at 1280 x 720: decoding and scaling one frame into the
// window picture, as a share of the 33 ms frame budget; and the CPU time of
// playing the whole movie through the decoder against ffmpeg decoding the
// same file alone ("-f null"), both measured in this process as a ratio,
// interleaved over several rounds.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/movie/moviedecoder.h"

namespace {

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr double kFrameBudgetMs = 33.0;
constexpr int kSeconds = 4;
constexpr int kRounds = 5;

const std::filesystem::path& Movie() {
  static const std::filesystem::path file = [] {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("orv-movie-bench-" + std::to_string(getpid()) + ".mp4");
    const std::string make =
        "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=size=1280x720:rate=30 -f "
        "lavfi -i sine=frequency=440:sample_rate=48000 -t " +
        std::to_string(kSeconds) + " -c:v libx264 -preset fast -c:a aac " + path.string();
    if (std::system(make.c_str()) != 0)
      std::fprintf(stderr, "movie_bench: ffmpeg could not make the movie\n");
    return path;
  }();
  return file;
}

double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Plays the whole movie at 30 steps a second; the steps played.
int PlayAll(std::vector<uint32_t>& picture) {
  std::unique_ptr<platform::TMovieDecoder> decoder = platform::OpenFfmpegMovie(Movie());
  if (!decoder) return 0;
  std::vector<int16_t> sound;
  int steps = 0;
  while (decoder->VideoAt(steps / 30.0, picture.data(), kWidth, kHeight)) {
    decoder->TakeAudio(steps / 30.0, sound);
    sound.clear();
    ++steps;
  }
  return steps;
}

void BM_MovieFrameIntoWindowPicture(benchmark::State& state) {
  std::vector<uint32_t> picture(size_t(kWidth) * kHeight);
  int64_t frames = 0;
  for (auto _ : state) frames += PlayAll(picture);
  state.SetItemsProcessed(frames);
  // Seconds of decoding and scaling per movie frame.
  state.counters["per_frame"] =
      benchmark::Counter(double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MovieFrameIntoWindowPicture)->Unit(benchmark::kMillisecond)->Iterations(3);

// CPU seconds per second of movie: our player against ffmpeg alone.
void ReportCpuRatio() {
  std::vector<uint32_t> picture(size_t(kWidth) * kHeight);
  std::vector<double> ratios;
  std::vector<double> budgetShares;
  double oursBest = 1e9;
  double theirsBest = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    const double before = CpuSeconds(RUSAGE_SELF);
    const auto start = std::chrono::steady_clock::now();
    const int steps = PlayAll(picture);
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double ours = CpuSeconds(RUSAGE_SELF) - before;
    if (steps > 0) budgetShares.push_back(wall / steps / kFrameBudgetMs);
    const double childBefore = CpuSeconds(RUSAGE_CHILDREN);
    const std::string decode =
        "ffmpeg -hide_banner -loglevel error -threads 1 -i " + Movie().string() + " -f null -";
    if (std::system(decode.c_str()) != 0) return;
    const double theirs = CpuSeconds(RUSAGE_CHILDREN) - childBefore;
    oursBest = std::min(oursBest, ours);
    theirsBest = std::min(theirsBest, theirs);
    ratios.push_back(ours / theirs);
  }
  std::sort(ratios.begin(), ratios.end());
  std::sort(budgetShares.begin(), budgetShares.end());
  if (!budgetShares.empty()) {
    std::printf("one 1280 x 720 step (decode, scale, sound) / %.0f ms budget: min %.3f, median %.3f\n",
                kFrameBudgetMs, budgetShares.front(), budgetShares[budgetShares.size() / 2]);
  }
  std::printf("movie CPU per second of playback: ours %.3f s, ffmpeg -f null %.3f s (min of %d rounds)\n",
              oursBest / kSeconds, theirsBest / kSeconds, kRounds);
  std::printf("ratio ours / ffmpeg: min %.2f, median %.2f\n", ratios.front(), ratios[ratios.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ReportCpuRatio();
  std::error_code ignored;
  std::filesystem::remove(Movie(), ignored);
  return 0;
}
