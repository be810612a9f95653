#include <algorithm>

#include "platform/movie/moviedecoder.h"

namespace platform {

namespace {

constexpr double kSyntheticFramesPerSecond = 30.0;

class TSyntheticMovie : public TMovieDecoder {
public:
  explicit TSyntheticMovie(int32_t count) : frames(std::max(0, count)) {}

  double Duration() const override { return frames / kSyntheticFramesPerSecond; }

  bool VideoAt(double seconds, uint32_t* out, int32_t width, int32_t height) override {
    const auto frame = static_cast<int64_t>(seconds * kSyntheticFramesPerSecond + 1e-9);
    if (frame < 0 || frame >= frames) return false;
    const uint32_t level = static_cast<uint32_t>(frame % 256);
    std::fill_n(out, size_t(width) * size_t(height), level | level << 8 | level << 16);
    audioDue =
        std::max(audioDue, static_cast<size_t>((frame + 1) * kMovieAudioRate / kSyntheticFramesPerSecond));
    return true;
  }

  void TakeAudio(std::vector<int16_t>& out) override {
    out.resize(out.size() + (audioDue - audioTaken) * kMovieAudioChannels, 0);
    audioTaken = audioDue;
  }

private:
  int32_t frames;
  // Sample frames of silence due so far, and handed out.
  size_t audioDue = 0;
  size_t audioTaken = 0;
};

}  // namespace

std::unique_ptr<TMovieDecoder> SyntheticMovie(int32_t frames) {
  return std::make_unique<TSyntheticMovie>(frames);
}

}  // namespace platform
