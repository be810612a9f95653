// CD mode end to end on the headless device: three ripped tracks (WAV, FLAC
// and Ogg Vorbis) made in the test, the track list, the cdaudio commands
// and the notifications, heard through the mixer.
#include "sound/cdaudio.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cdfixture.h"
#include "platform/audio/headlessaudiodevice.h"
#include "platform/cdaudio/rippedcd.h"
#include "sound/musiccomponent.h"
#include "sound/trackfile.h"
#include "support/tempdir.h"

namespace {

using platform::TRippedCd;
using soundtest::Level;
using soundtest::WriteTrack;

// 20 ms of output per step; the tracks last 0.1, 0.15 and 0.2 s.
constexpr size_t kStepFrames = 960;
constexpr int16_t kLevels[] = {1000, 2000, 3000};

class CdAudioTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::filesystem::create_directories(disc);
    WriteTrack(disc / "track01.wav", Level(4410, kLevels[0]));
    WriteTrack(disc / "TRACK02.flac", Level(6615, kLevels[1]));
    WriteTrack(disc / "track03.ogg", Level(8820, kLevels[2]));
  }

  TCdAudio& Audio() {
    if (!audio) {
      audio = std::make_unique<TCdAudio>(
          cd,
          [this]() -> std::optional<TCdAudio::TListFile> {
            ++reads;
            if (!listPresent) return std::nullopt;
            return TCdAudio::TListFile{{list.begin(), list.end()}, disc.string()};
          },
          [this](const std::string& text) { diagnostics.push_back(text); });
    }
    return *audio;
  }

  // The mean loudness of each step of output. Between steps the worker
  // catches up and the notifications reach the CD audio, as the window's
  // messages would.
  std::vector<double> Render(size_t steps) {
    std::vector<double> levels;
    for (size_t step = 0; step < steps; ++step) {
      cd.WaitIdle();
      const std::vector<int16_t> out = device.Render(kStepFrames);
      double sum = 0;
      for (int16_t sample : out) sum += std::abs(sample);
      levels.push_back(sum / static_cast<double>(out.size()));
      cd.WaitIdle();
      for (uint32_t code : cd.TakeNotifications()) {
        notifications.push_back(code);
        if (audio) audio->HandleMciNotify(code);
      }
    }
    return levels;
  }

  static bool Near(double level, int16_t expected) { return std::abs(level - expected) < expected * 0.2; }

  testsupport::TTempDir dir;
  std::filesystem::path disc = dir.path / "disc";
  std::string list = "Title 1 1\r\nbattle\t2\t0\nending 3 0\rghost 7 0\n";
  bool listPresent = true;
  int reads = 0;
  std::vector<std::string> diagnostics;
  std::vector<uint32_t> notifications;
  platform::THeadlessAudioDevice device;
  TRippedCd cd{&device, DecodeTrackFile};
  std::unique_ptr<TCdAudio> audio;
};

TEST_F(CdAudioTest, MusicNamesMapToTracks) {
  const struct {
    const char* name;
    int32_t entry;
  } cases[] = {{"bgm/title.px", 0}, {"BATTLE", 1}, {"se\\Ending.ogg", 2}};
  for (const auto& c : cases) {
    Audio().PlayMusic(c.name, true);
    EXPECT_EQ(Audio().CurrentEntry(), c.entry) << c.name;
    EXPECT_TRUE(Near(Render(3)[2], kLevels[c.entry])) << c.name;
  }
  Audio().PlayMusic("unknown", true);  // not in the list: what plays goes on
  EXPECT_EQ(Audio().CurrentEntry(), 2);
  EXPECT_EQ(reads, 1);
}

// The question the route explorer asks: a name the list maps to a track of
// the disc has one; a name it lacks, or a track beyond the disc, has none.
// Asking plays nothing and reads the list once.
TEST_F(CdAudioTest, HasTrackLooksUpTheListAndTheDisc) {
  const struct {
    const char* name;
    bool has;
  } cases[] = {{"bgm/title.px", true}, {"ENDING", true}, {"ghost", false}, {"unknown", false}};
  for (const auto& c : cases) EXPECT_EQ(Audio().HasTrack(c.name), c.has) << c.name;
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(Render(3)[2], 0.0);
}

TEST_F(CdAudioTest, LoopingTrackRestartsOnItsNotifyAndOtherTracksStop) {
  Audio().PlayMusic("title", true);
  std::vector<double> levels = Render(25);  // 0.5 s: five times the track
  EXPECT_TRUE(Near(levels.back(), kLevels[0]));
  EXPECT_GE(notifications.size(), 4u);
  for (uint32_t code : notifications) EXPECT_EQ(code, platform::kNotifySuccessful);

  notifications.clear();
  Audio().PlayMusic("battle", true);
  levels = Render(15);
  EXPECT_TRUE(Near(levels[2], kLevels[1]));
  EXPECT_EQ(levels.back(), 0.0);
  // The looping play was replaced; the new one, without notify, ends silently.
  EXPECT_EQ(notifications, std::vector<uint32_t>{platform::kNotifySuperseded});
}

TEST_F(CdAudioTest, PlayRangesEndAtTheNextTrack) {
  std::string answer;
  ASSERT_EQ(cd.SendString("open \"" + disc.string() + "\" type cdaudio alias D", answer), platform::kCdOk);
  ASSERT_EQ(cd.SendString("status d number of tracks", answer), platform::kCdOk);
  EXPECT_EQ(answer, "3");

  // From 1 to 2 is track 1 alone: its level, then silence, never track 2.
  ASSERT_EQ(cd.SendString("play D from 1 to 2 notify", answer), platform::kCdOk);
  std::vector<double> levels = Render(15);
  EXPECT_TRUE(Near(levels[2], kLevels[0]));
  EXPECT_EQ(levels.back(), 0.0);
  for (double level : levels) EXPECT_FALSE(Near(level, kLevels[1]));
  EXPECT_EQ(notifications, std::vector<uint32_t>{platform::kNotifySuccessful});

  // From 2 without an end runs on to the last track.
  ASSERT_EQ(cd.SendString("play D from 2", answer), platform::kCdOk);
  levels = Render(25);
  EXPECT_TRUE(Near(levels[3], kLevels[1]));
  EXPECT_TRUE(Near(levels[12], kLevels[2]));
  EXPECT_EQ(levels.back(), 0.0);
}

TEST_F(CdAudioTest, CommandsAndTheirErrors) {
  std::string answer;
  const std::string open = "open \"" + disc.string() + "\" type cdaudio alias D";
  EXPECT_EQ(cd.SendString("play D from 1", answer), platform::kCdUnknownDevice);
  EXPECT_EQ(cd.SendString("open \"" + (dir.path / "none").string() + "\" type cdaudio alias D", answer),
            platform::kCdNoMedia);
  ASSERT_EQ(cd.SendString(open, answer), platform::kCdOk);
  const struct {
    const char* command;
    uint32_t error;
  } cases[] = {
      {"set D time format tmsf", platform::kCdOk},
      {"set D time format milliseconds", platform::kCdBadParameter},
      {"play D from 4", platform::kCdOutOfRange},
      {"play D from 1 to 5", platform::kCdOutOfRange},
      {"play D from 2 to 2", platform::kCdOutOfRange},
      {"play D from 1 to -2147483648", platform::kCdOutOfRange},
      {"play D from one", platform::kCdBadParameter},
      {"play D from 1 loudly", platform::kCdBadParameter},
      {"eject D", platform::kCdUnrecognizedCommand},
      {"stop E", platform::kCdUnknownDevice},
      {"open \"unterminated type cdaudio alias E", platform::kCdBadParameter},
  };
  for (const auto& c : cases) EXPECT_EQ(cd.SendString(c.command, answer), c.error) << c.command;
  EXPECT_EQ(cd.SendString(open, answer), platform::kCdAliasInUse);

  // A notify play that is stopped or replaced says so.
  ASSERT_EQ(cd.SendString("play D from 3 notify", answer), platform::kCdOk);
  ASSERT_EQ(cd.SendString("play D from 3 notify", answer), platform::kCdOk);
  EXPECT_EQ(cd.TakeNotifications(), std::vector<uint32_t>{platform::kNotifySuperseded});
  ASSERT_EQ(cd.SendString("stop D", answer), platform::kCdOk);
  EXPECT_EQ(cd.TakeNotifications(), std::vector<uint32_t>{platform::kNotifyAborted});
  EXPECT_EQ(cd.SendString("close D", answer), platform::kCdOk);
  EXPECT_EQ(cd.SendString("stop D", answer), platform::kCdUnknownDevice);

  TRippedCd silent(nullptr, DecodeTrackFile);
  EXPECT_EQ(silent.SendString(open, answer), platform::kCdNoOutput);
}

TEST_F(CdAudioTest, TrackAboveTheCountFailsAndReloadsTheListOncePerRequest) {
  Audio().PlayMusic("ghost", true);  // the list was just read: no reload
  EXPECT_EQ(reads, 1);
  Audio().PlayMusic("ghost", true);
  EXPECT_EQ(reads, 2);
  Audio().PlayMusic("ghost", true);
  EXPECT_EQ(reads, 3);
  EXPECT_EQ(Audio().CurrentEntry(), 3);
  EXPECT_EQ(Render(3)[2], 0.0);
}

TEST_F(CdAudioTest, MissingListIsLookedForOnce) {
  listPresent = false;
  for (int i = 0; i < 3; ++i) Audio().PlayMusic("title", true);
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(Audio().CurrentEntry(), -1);
  EXPECT_EQ(Render(3)[2], 0.0);
}

TEST_F(CdAudioTest, FolderWithAQuoteIsNotPutIntoACommand) {
  const std::filesystem::path quoted = dir.path / "say \"hi\"";
  std::filesystem::rename(disc, quoted);
  disc = quoted;
  Audio().PlayMusic("battle", true);
  EXPECT_EQ(Render(3)[2], 0.0);
  ASSERT_FALSE(diagnostics.empty());
  EXPECT_NE(diagnostics[0].find("double quote"), std::string::npos) << diagnostics[0];
}

TEST_F(CdAudioTest, MusicObjectsRouteToTheDiscInCdMode) {
  TSoundSettings on;
  TSoundSettings off = on;
  off.MusicEnable = false;
  TMusicComponent music(nullptr, [] { return 0u; });
  music.Setup(nullptr, on, 2, 1, soundtest::kCdRate, 2, 3, 4, soundtest::kCdRate, 2);
  music.SetCdAudio(&Audio());

  music.PlayMusic(0, "battle");
  EXPECT_TRUE(Near(Render(3)[2], kLevels[1]));
  // Disabling stops the disc; enabling plays the current entry from its start.
  music.ApplySettings(off, on);
  EXPECT_EQ(Render(2)[1], 0.0);
  music.ApplySettings(on, off);
  const std::vector<double> levels = Render(12);
  EXPECT_TRUE(Near(levels[5], kLevels[1])) << "0.15 s of the track after the replay";
  EXPECT_EQ(levels.back(), 0.0);

  music.PlayMusic(0, "title");
  EXPECT_TRUE(Near(Render(3)[2], kLevels[0]));
  music.StopMusic(0);
  EXPECT_EQ(Audio().CurrentEntry(), -1);
  EXPECT_EQ(Render(2)[1], 0.0);
  EXPECT_EQ(music.Music(0)->Name(), "");
}

// A game saved without music, loaded while the disc plays a looping track,
// is as silent as it was saved.
TEST_F(CdAudioTest, LoadingAGameWithoutMusicStopsTheDisc) {
  TMusicComponent music(nullptr, [] { return 0u; });
  music.Setup(nullptr, TSoundSettings{}, 2, 1, soundtest::kCdRate, 2, 3, 4, soundtest::kCdRate, 2);
  music.SetCdAudio(&Audio());
  std::vector<uint8_t> silent(static_cast<size_t>(music.SavedSize()));
  const int32_t size = music.SaveTo(silent.data());

  music.PlayMusic(0, "title");
  EXPECT_TRUE(Near(Render(3)[2], kLevels[0]));
  ASSERT_EQ(music.LoadFrom(TLoadContext{}, silent.data(), size), size);
  EXPECT_EQ(Audio().CurrentEntry(), -1);
  EXPECT_EQ(Render(8).back(), 0.0);
}

}  // namespace
