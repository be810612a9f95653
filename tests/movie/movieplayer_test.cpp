// The movie player over a decoder made in the test: the picture it puts in
// the draw list, the sound it hands the mixer at the movie volume, and its
// end.
#include "movie/movieplayer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "graphics/voveruv.h"
#include "platform/audio/headlessaudiodevice.h"

namespace {

// Frame n is a flat colour n + 1; each frame brings 1/30 s of a loud square
// wave.
class TToneMovie : public platform::TMovieDecoder {
public:
  explicit TToneMovie(int32_t count) : frames(count) {}
  double Duration() const override { return frames / 30.0; }
  bool VideoAt(double seconds, uint32_t* out, int32_t width, int32_t height) override {
    const auto frame = static_cast<int32_t>(seconds * 30.0 + 1e-9);
    if (frame >= frames) return false;
    std::fill_n(out, size_t(width) * size_t(height), uint32_t(frame + 1));
    for (int i = 0; i < 1600; ++i) {
      const int16_t level = (i / 20) % 2 ? 16000 : -16000;
      sound.push_back(level);
      sound.push_back(level);
    }
    return true;
  }
  void TakeAudio(std::vector<int16_t>& out) override {
    out.insert(out.end(), sound.begin(), sound.end());
    sound.clear();
  }

private:
  int32_t frames;
  std::vector<int16_t> sound;
};

int32_t Peak(const std::vector<int16_t>& samples) {
  int32_t peak = 0;
  for (const int16_t s : samples) peak = std::max(peak, std::abs(int32_t(s)));
  return peak;
}

TEST(MoviePlayer, ShowsItsFramesPlaysItsSoundAndEnds) {
  VOveruv renderer;
  renderer.Init(1280, 720, 1024, 256, 0, {}, 1.0f, nullptr);
  platform::THeadlessAudioDevice device;
  TMoviePlayer player(std::make_unique<TToneMovie>(3), &renderer, &device);
  player.SetVolume(0);
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_TRUE(player.Run());
    renderer.BeginCueList(true);
    player.Draw();
    platform::TRect unionRect;
    renderer.Compose(unionRect, nullptr, 0);
    EXPECT_EQ(renderer.BackBuffer()[640 * 1280 + 100] & 0xFFFFFF, uint32_t(frame + 1));
  }
  EXPECT_GT(Peak(device.Render(1600)), 12000);
  // The movie's quietest step is -22.5 dB: about 0.075 of the level.
  player.SetVolume(MovieVolume(true, true, 0, 5));
  EXPECT_NEAR(Peak(device.Render(1600)), 16000 * std::pow(10.0, -2250 / 2000.0), 300);
  EXPECT_FALSE(player.Run());
  EXPECT_FALSE(player.Running());
  EXPECT_EQ(Peak(device.Render(1600)), 0);
  EXPECT_DOUBLE_EQ(player.Position(), 0.1);
}

TEST(MoviePlayer, VolumeFollowsTheSettingsDownToMinus22Point5Decibels) {
  struct TCase {
    bool sound, movieSound;
    int32_t soundVolume, movieVolume, expected;
  };
  for (const TCase c :
       {TCase{true, true, 0, 0, 0}, TCase{true, true, 0, 5, -2250}, TCase{true, true, 5, 0, -2250},
        TCase{true, true, 2, 3, -1350}, TCase{false, true, 0, 0, -10000}, TCase{true, false, 0, 0, -10000}}) {
    EXPECT_EQ(MovieVolume(c.sound, c.movieSound, c.soundVolume, c.movieVolume), c.expected)
        << c.soundVolume << " " << c.movieVolume;
  }
}

}  // namespace
