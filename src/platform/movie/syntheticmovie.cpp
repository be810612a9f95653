/*
 * Computes each picture from the requested time alone, so calls may come in any order and repeat.
 */
#include <algorithm>

#include "platform/movie/moviedecoder.h"

namespace platform {

namespace {

constexpr double kSyntheticFramesPerSecond = 30.0;

class TSyntheticMovie : public TMovieDecoder {
public:
  explicit TSyntheticMovie(int32_t count) : frames(std::max(0, count)) {}

  double Duration() const override { return frames / kSyntheticFramesPerSecond; }
  bool HasVideo() const override { return true; }
  bool HasAudio() const override { return false; }

  bool VideoAt(double seconds, uint32_t* out, int32_t width, int32_t height) override {
    // The small addend keeps a time meant as n / 30 from landing just below n and truncating to
    // the frame before. With 90 frames, 3.0 seconds gives frame 90, which is past the end.
    const auto frame = static_cast<int64_t>(seconds * kSyntheticFramesPerSecond + 1e-9);
    if (frame < 0 || frame >= frames) return false;
    const uint32_t level = static_cast<uint32_t>(frame % 256);
    std::fill_n(out, size_t(width) * size_t(height), level | level << 8 | level << 16);
    return true;
  }

  bool TakeAudio(double, std::vector<int16_t>&) override { return false; }

private:
  int32_t frames;
};

}  // namespace

std::unique_ptr<TMovieDecoder> SyntheticMovie(int32_t frames) {
  return std::make_unique<TSyntheticMovie>(frames);
}

}  // namespace platform
