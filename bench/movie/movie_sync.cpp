// Picture against sound over a 5-minute movie played headless the way the
// game plays it: one run of the player per frame, frames paced at 33 ms or a
// little more with an occasional long one, and the device's sound rendered
// in 10 ms periods in between. The movie is made by ffmpeg: frame n shows n
// in binary as 16 black or white blocks, and its sound is the time in
// milliseconds (modulo 32767, plus 1, so that 0 is silence) as the sample
// value, both lossless. Reported: the largest and the mean offset between the
// time of the sound heard when a picture appears and that picture's time, and
// the sound faults (sound heard out of order, an echo of old sound or a skip,
// or a gap of silence within it).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "movie/movieplayer.h"
#include "platform/audio/headlessaudiodevice.h"

namespace {

constexpr int kSeconds = 300;
constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr double kFramesPerSecond = 30.0;
// The picture: 64 x 16 pixels, bit b of the frame number in columns 4b to
// 4b + 3, scaled twentyfold into the window (1280 x 320, 200 rows down).
constexpr int kBits = 16;
constexpr int32_t kBlockWidth = kWidth / kBits;
constexpr int32_t kSampleRow = kHeight / 2;
constexpr int32_t kSoundModulo = 32767;
constexpr size_t kPeriodFrames = platform::kOutputRate / 100;
constexpr size_t kFramesPerMs = platform::kOutputRate / 1000;

const std::filesystem::path& Movie() {
  static const std::filesystem::path file = [] {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("orv-movie-sync-" + std::to_string(getpid()) + ".mkv");
    const std::string seconds = std::to_string(kSeconds);
    const std::string make =
        "ffmpeg -hide_banner -loglevel error -y -f lavfi -i \"nullsrc=s=64x16:r=30:d=" + seconds +
        ",format=gray,geq=lum='if(bitand(floor(N/pow(2,floor(X/4))),1),255,0)'\" -f lavfi -i "
        "\"aevalsrc='(mod(floor(t*1000),32767)+1)/32768|(mod(floor(t*1000),32767)+1)/32768':s=48000:d=" +
        seconds + "\" -c:v ffv1 -c:a flac -sample_fmt s16 " + path.string();
    if (std::system(make.c_str()) != 0) std::fprintf(stderr, "movie_sync: ffmpeg could not make the movie\n");
    return path;
  }();
  return file;
}

// Reads the frame number off every picture the player asks for.
class TReadingDecoder : public platform::TMovieDecoder {
public:
  explicit TReadingDecoder(std::unique_ptr<platform::TMovieDecoder> inner) : decoder(std::move(inner)) {}
  double Duration() const override { return decoder->Duration(); }
  bool HasVideo() const override { return decoder->HasVideo(); }
  bool HasAudio() const override { return decoder->HasAudio(); }
  bool VideoAt(double seconds, uint32_t* out, int32_t width, int32_t height) override {
    if (!decoder->VideoAt(seconds, out, width, height)) return false;
    shown = 0;
    for (int bit = 0; bit < kBits; ++bit) {
      const uint32_t pixel =
          out[size_t(kSampleRow) * size_t(width) + size_t(bit * kBlockWidth + kBlockWidth / 2)];
      if ((pixel & 0xFF) >= 0x80) shown |= 1 << bit;
    }
    return true;
  }
  bool TakeAudio(double seconds, std::vector<int16_t>& out) override {
    return decoder->TakeAudio(seconds, out);
  }

  int32_t shown = 0;

private:
  std::unique_ptr<platform::TMovieDecoder> decoder;
};

// The frame loop's pacing: at least 33 ms, often a few more, and every
// tenth second a frame of 150 ms.
uint32_t FrameMs(int64_t frame) {
  constexpr int kHitchEvery = 300;
  constexpr uint32_t kHitchMs = 150;
  if (frame % kHitchEvery == kHitchEvery - 1) return kHitchMs;
  return 33 + static_cast<uint32_t>((frame * 7919) % 5);
}

struct TResult {
  double maxOffsetMs = 0.0;
  double meanOffsetMs = 0.0;
  int64_t soundFaults = 0;
  int64_t frames = 0;
};

TResult Play() {
  TResult result;
  platform::THeadlessAudioDevice device;
  std::unique_ptr<platform::TMovieDecoder> opened = platform::OpenFfmpegMovie(Movie());
  if (!opened) return result;
  auto reading = std::make_unique<TReadingDecoder>(std::move(opened));
  TReadingDecoder& decoder = *reading;
  TMoviePlayer player(std::move(reading), nullptr, &device);
  player.SetVolume(platform::kVolumeMax);
  int32_t heardMs = 0;   // the time of the last sample heard
  int32_t previous = 0;  // the last sample of sound heard, 0 before the first
  bool silent = false;   // silence after sound
  double offsetSum = 0.0;
  for (int64_t frame = 0; player.Run(); ++frame) {
    // The picture appears with the sound heard up to now.
    if (frame > 0) {
      const double pictureMs = decoder.shown * 1000.0 / kFramesPerSecond;
      double offset = heardMs - std::fmod(pictureMs, kSoundModulo);
      if (offset < -kSoundModulo / 2) offset += kSoundModulo;
      if (offset > kSoundModulo / 2) offset -= kSoundModulo;
      result.maxOffsetMs = std::max(result.maxOffsetMs, std::abs(offset));
      offsetSum += std::abs(offset);
      ++result.frames;
    }
    size_t frames = FrameMs(frame) * kFramesPerMs;
    while (frames > 0) {
      const size_t period = std::min(frames, kPeriodFrames);
      const std::vector<int16_t> out = device.Render(period);
      for (size_t i = 0; i < out.size(); i += 2) {
        const int32_t value = out[i];
        if (value == 0) {
          silent = previous > 0;
          continue;
        }
        // Each millisecond follows the one before it (or wraps).
        if (previous > 0 && (silent || (value != previous && value != previous % kSoundModulo + 1)))
          ++result.soundFaults;
        silent = false;
        previous = value;
      }
      heardMs = std::max(previous - 1, 0);
      frames -= period;
    }
  }
  if (result.frames > 0) result.meanOffsetMs = offsetSum / double(result.frames);
  return result;
}

void BM_MovieSoundAndPictureTogether(benchmark::State& state) {
  TResult result;
  for (auto _ : state) result = Play();
  state.counters["max_offset_ms"] = result.maxOffsetMs;
  state.counters["mean_offset_ms"] = result.meanOffsetMs;
  state.counters["sound_faults"] = double(result.soundFaults);
  state.counters["frames"] = double(result.frames);
  std::printf("%d s movie, %lld frames: largest A/V offset %.1f ms, mean %.1f ms, sound faults %lld\n",
              kSeconds, static_cast<long long>(result.frames), result.maxOffsetMs, result.meanOffsetMs,
              static_cast<long long>(result.soundFaults));
}
BENCHMARK(BM_MovieSoundAndPictureTogether)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove(Movie(), ignored);
  return 0;
}
