// The movie player over decoders made in the test: the picture it puts in
// the draw list, the sound it hands the mixer at the movie volume, the clock
// that follows the sound heard, the ring that holds the sound, and its end.
#include "movie/movieplayer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "graphics/voveruv.h"
#include "platform/audio/headlessaudiodevice.h"

namespace {

constexpr int32_t kSoundPerFrame = platform::kMovieAudioRate / 30;

// Frame n shows the colour n + 1; its thirtieth of a second of sound is the
// level 100 × (n + 1), so what is heard tells which frame it belongs to.
// Without a picture the movie is its sound alone. The decoder hands out its
// sound as asked, or all of it at the first request.
class TCountingMovie : public platform::TMovieDecoder {
public:
  TCountingMovie(int32_t count, bool video, bool soundAtOnce = false)
      : frames(count), picture(video), atOnce(soundAtOnce) {}
  double Duration() const override { return frames / 30.0; }
  bool HasVideo() const override { return picture; }
  bool HasAudio() const override { return true; }
  bool VideoAt(double seconds, uint32_t* out, int32_t width, int32_t height) override {
    const auto frame = static_cast<int32_t>(seconds * 30.0 + 1e-9);
    if (!picture || frame >= frames) return false;
    std::fill_n(out, size_t(width) * size_t(height), uint32_t(frame + 1));
    return true;
  }
  bool TakeAudio(double seconds, std::vector<int16_t>& out) override {
    const int64_t all = int64_t(frames) * kSoundPerFrame;
    const int64_t due = atOnce ? all : std::min(all, static_cast<int64_t>(std::ceil(seconds * 48000)));
    for (; made < due; ++made) {
      const auto level = static_cast<int16_t>((made / kSoundPerFrame + 1) * 100);
      out.push_back(level);
      out.push_back(level);
    }
    return made < all;
  }

private:
  int32_t frames;
  bool picture;
  bool atOnce;
  int64_t made = 0;
};

// The frame whose sound a rendered sample is; -1 for silence.
int32_t FrameHeard(int16_t sample) { return sample / 100 - 1; }

class MoviePlayer : public ::testing::Test {
protected:
  MoviePlayer() { renderer.Init(1280, 720, 1024, 256, 0, {}, 1.0f, nullptr); }

  // The frame the screen shows after the player drew; -1 for none.
  int32_t FrameShown(TMoviePlayer& player) {
    renderer.BeginCueList(true);
    player.Draw();
    platform::TRect unionRect;
    renderer.Compose(unionRect, nullptr, 0);
    return static_cast<int32_t>(renderer.BackBuffer()[640 * 1280 + 100] & 0xFFFFFF) - 1;
  }

  VOveruv renderer;
  platform::THeadlessAudioDevice device;
};

// Frames paced at 40 ms, not at 1/30 s: the picture still shows the frame
// whose sound is heard, and the movie ends after its last frame.
TEST_F(MoviePlayer, ThePictureFollowsTheSoundHeard) {
  constexpr int32_t kFrames = 60;
  TMoviePlayer player(std::make_unique<TCountingMovie>(kFrames, true), &renderer, &device);
  player.SetVolume(0);
  ASSERT_TRUE(player.Run());
  EXPECT_EQ(FrameShown(player), 0);
  int32_t runs = 1;
  while (runs < 200) {
    const std::vector<int16_t> heard = device.Render(1920);
    if (!player.Run()) break;
    ++runs;
    const int32_t frame = FrameHeard(heard.back());
    EXPECT_NEAR(FrameShown(player), frame, 1) << "run " << runs;
  }
  EXPECT_NEAR(runs, kFrames * 1000 / 30 / 40, 2);
  EXPECT_FALSE(player.Running());
  EXPECT_EQ(device.Render(1600), std::vector<int16_t>(3200, 0));
}

// Sound handed over in one piece longer than the ring is all heard, once
// and in order, over the game's picture: nothing is drawn, and the movie
// ends when its sound has been heard.
TEST_F(MoviePlayer, ASoundOnlyMovieIsHeardWholeOverTheGamesPicture) {
  constexpr int32_t kFrames = 90;  // 3 s of sound; the ring holds 2
  TMoviePlayer player(std::make_unique<TCountingMovie>(kFrames, false, true), &renderer, &device);
  player.SetVolume(0);
  std::vector<int16_t> heard;
  int32_t runs = 0;
  while (runs < 200 && player.Run()) {
    ++runs;
    EXPECT_EQ(FrameShown(player), -1);
    const std::vector<int16_t> part = device.Render(kSoundPerFrame);
    heard.insert(heard.end(), part.begin(), part.end());
  }
  EXPECT_NEAR(runs, kFrames, 2);
  std::vector<int16_t> expected;
  for (int32_t i = 0; i < kFrames * kSoundPerFrame; ++i) {
    const auto level = static_cast<int16_t>((i / kSoundPerFrame + 1) * 100);
    expected.insert(expected.end(), {level, level});
  }
  heard.resize(expected.size());
  EXPECT_EQ(heard, expected);
}

// The slot of the picture is emptied when the player goes: the last frame's
// pixels are freed and no draw item shows them any more.
TEST_F(MoviePlayer, TheLastFrameGoesWithThePlayer) {
  auto player =
      std::make_unique<TMoviePlayer>(std::make_unique<TCountingMovie>(10, true), &renderer, nullptr);
  ASSERT_TRUE(player->Run());
  EXPECT_EQ(FrameShown(*player), 0);
  const int32_t slot = TImageSlots::kDynamicFirst;
  ASSERT_FALSE(renderer.ImageSlots().Slot(slot)->Empty());
  player.reset();
  EXPECT_TRUE(renderer.ImageSlots().Slot(slot)->Empty());
  EXPECT_EQ(renderer.ImageSlots().AllocateDynamicSlot(), slot);
}

TEST_F(MoviePlayer, TheVolumeTurnsTheSoundDown) {
  TMoviePlayer player(std::make_unique<TCountingMovie>(30, true), &renderer, &device);
  player.SetVolume(MovieVolume(true, true, 0, 5));
  ASSERT_TRUE(player.Run());
  // The movie's quietest step is -22.5 dB: about 0.075 of the level.
  EXPECT_NEAR(device.Render(1)[0], 100 * std::pow(10.0, -2250 / 2000.0), 1);
  player.SetVolume(MovieVolume(true, true, 0, 0));
  EXPECT_EQ(device.Render(1)[0], 100);
}

TEST(MovieVolume, FollowsTheSettingsDownToMinus22Point5Decibels) {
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
