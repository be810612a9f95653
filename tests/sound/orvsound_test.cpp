// The sound converter: encode and decode are inverses for every codec, and
// bad input fails with a message naming the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/toolbase.h"
#include "orvsound/soundconvert.h"
#include "orvsound/vorbisencoder.h"
#include "sound/pxwriter.h"
#include "soundfixtures.h"

namespace {

// Builds a wave whose samples hold frames times channels interleaved values, so the sizes checked
// below count samples, not frames: 200 stereo frames give 400.
TWave Wave(int channels, uint32_t rate, size_t frames) {
  TWave wave;
  wave.channels = channels;
  wave.rate = rate;
  wave.samples = soundtest::Tone(frames, channels);
  return wave;
}

TEST(SoundConvert, RoundTripsThroughEveryCodec) {
  struct TCase {
    const char* codec;
    int channels;
    double minSnr;  // dB; PCM must come back exact
  };
  // A minSnr of 0 doubles as the mark for an exact codec and selects the sample-by-sample
  // comparison below; the lossy codecs need only stay above their floor in decibels.
  for (const TCase& c : {TCase{"pcm", 2, 0}, TCase{"pcm", 1, 0}, TCase{"delta", 2, 30}, TCase{"delta", 1, 30},
                         TCase{"vorbis", 2, 15}, TCase{"vorbis", 1, 15}}) {
    const TWave original = Wave(c.channels, 44100, 10000);
    TEncodeOptions options;
    options.codec = ParseCodec(c.codec);
    options.loopStart = 500;
    const std::vector<uint8_t> px = EncodePx({{"in.wav", WriteWave(original)}}, options);
    const TWave decoded = DecodePx(px, std::nullopt);
    EXPECT_EQ(decoded.channels, c.channels) << c.codec;
    EXPECT_EQ(decoded.rate, 44100u) << c.codec;
    // This has to stop the test on a mismatch: SnrDb compares just the part both vectors share, so
    // a track cut short could still score well.
    ASSERT_EQ(decoded.samples.size(), original.samples.size()) << c.codec;
    if (c.minSnr == 0) {
      EXPECT_EQ(decoded.samples, original.samples) << c.codec;
    } else {
      EXPECT_GT(soundtest::SnrDb(original.samples, decoded.samples), c.minSnr) << c.codec;
    }
    // The comparisons above cover only the audio, so the container is parsed again to show that
    // the loop point reached it.
    TMemorySoundSource source(px);
    const std::optional<TPxFile> file = ParsePx(source);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->looping);
    EXPECT_EQ(file->loopStart, 500u);
  }
}

TEST(SoundConvert, OggInputIsStoredAsItIs) {
  const TWave original = Wave(2, 22050, 5000);
  const std::vector<uint8_t> ogg = EncodeVorbis(original.samples, 2, 22050);
  const std::vector<uint8_t> px = EncodePx({{"in.ogg", ogg}}, {});
  TMemorySoundSource source(px);
  const std::optional<TPxFile> file = ParsePx(source);
  ASSERT_TRUE(file);
  const TPxTrack& track = file->tracks[0];
  EXPECT_EQ(track.codec, TPxCodec::Vorbis);
  EXPECT_EQ(track.length, 5000u);
  // Finding the input bytes unchanged at dataPosition shows that the stream was embedded whole,
  // not decoded and encoded again, which would cost quality.
  EXPECT_TRUE(std::equal(ogg.begin(), ogg.end(), px.begin() + track.dataPosition));
  EXPECT_EQ(DecodePx(px, std::nullopt).samples.size(), original.samples.size());
}

TEST(SoundConvert, SeveralInputsMakeNumberedTracks) {
  TEncodeOptions options;
  // Inputs take consecutive numbers from here, so a.wav becomes track 3 and b.wav track 4. Their
  // sizes tell them apart: 100 mono samples against 200 stereo frames, which are 400 samples.
  // Without a number DecodePx takes the last track, and 5 matches none.
  options.firstTrack = 3;
  const std::vector<uint8_t> px = EncodePx(
      {{"a.wav", WriteWave(Wave(1, 22050, 100))}, {"b.wav", WriteWave(Wave(2, 44100, 200))}}, options);
  EXPECT_EQ(DecodePx(px, 3).samples.size(), 100u);
  EXPECT_EQ(DecodePx(px, 4).samples.size(), 400u);
  EXPECT_EQ(DecodePx(px, std::nullopt).samples.size(), 400u);
  EXPECT_THROW(DecodePx(px, 5), tools::TToolError);
}

TEST(SoundConvert, BadInputNamesTheFile) {
  // Returns the text of a tool error, or "no error" when nothing is thrown, so a missing failure
  // shows up as a wrong message. Exceptions of another type pass through and fail the test.
  auto message = [](const std::function<void()>& run) {
    try {
      run();
    } catch (const tools::TToolError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message([] { EncodePx({{"x.wav", {1, 2, 3}}}, {}); }), "x.wav: not a RIFF WAVE file");
  TEncodeOptions loop;
  // A 100-frame sound has frames 0 to 99, so 100 is the first loop start past its end.
  loop.loopStart = 100;
  EXPECT_NE(message([&] {
              EncodePx({{"a.wav", WriteWave(Wave(1, 22050, 100))}}, loop);
            }).find("loop start"),
            std::string::npos);
  EXPECT_NE(message([] {
              EncodePx({{"b.wav", WriteWave(Wave(1, 500, 100))}}, {});
            }).find("b.wav: sample rate"),
            std::string::npos);
  EXPECT_EQ(message([] { DecodePx({1, 2, 3}, std::nullopt); }), "not a valid px sound file");
  // A Vorbis track whose stream is not Ogg Vorbis parses but does not decode.
  const std::vector<uint8_t> junk =
      WritePx({MakeVorbisTrack(std::vector<uint8_t>(64, 7), 1, 22050, 100)}, {});
  EXPECT_EQ(message([&] { DecodePx(junk, std::nullopt); }), "track 0 does not decode");
}

TEST(SoundConvert, ToolExitsNonZeroNamingTheFile) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "orvsound_test";
  std::filesystem::create_directories(dir);
  const std::filesystem::path bad = dir / "bad.px";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the tool opens it.
  std::ofstream(bad) << "not a sound";
  const std::string tool = ORV_BINARY_DIR "/tools/orvsound/orvsound";
  const std::string command = tool + " decode " + bad.string() + " -o " + (dir / "out.wav").string() + " 2>" +
                              (dir / "err.txt").string();
  EXPECT_NE(std::system(command.c_str()), 0);
  std::ifstream err(dir / "err.txt");
  std::string line;
  std::getline(err, line);
  EXPECT_NE(line.find("bad.px"), std::string::npos) << line;
  // This check has to come before the successful decode below, which writes the same out.wav.
  EXPECT_FALSE(std::filesystem::exists(dir / "out.wav"));

  tools::WriteFile(dir / "in.wav", WriteWave(Wave(2, 44100, 3000)));
  const std::string encode = tool + " encode " + (dir / "in.wav").string() + " -o " +
                             (dir / "out.px").string() + " --codec delta --loop 10";
  ASSERT_EQ(std::system(encode.c_str()), 0);
  const std::string decode =
      tool + " decode " + (dir / "out.px").string() + " -o " + (dir / "out.wav").string();
  ASSERT_EQ(std::system(decode.c_str()), 0);
  EXPECT_EQ(ParseWave(tools::ReadFile(dir / "out.wav")).samples.size(), 6000u);
  std::filesystem::remove_all(dir);
}

}  // namespace
