// The FFmpeg movie decoder on a real file made by ffmpeg in the test's
// set-up, checked against ffprobe's numbers, and on damaged files.
#include "platform/movie/moviedecoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "support/files.h"

namespace {

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

class TMovieDecoderTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    folder = std::filesystem::temp_directory_path() / ("orv-movie-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    movie = folder / "test.mp4";
    // 1.5 s of a 4:3 picture (letterboxed in 16:9) with a tone.
    const std::string make =
        "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=160x120:rate=24 -f lavfi "
        "-i sine=frequency=440:sample_rate=22050 -t 1.5 -c:v mpeg4 -c:a aac " +
        movie.string();
    ASSERT_EQ(std::system(make.c_str()), 0);
    const std::string probe = Output(
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
        "stream=nb_read_frames -show_entries format=duration -of csv=p=0 " +
        movie.string());
    ASSERT_EQ(std::sscanf(probe.c_str(), "%d %lf", &probedFrames, &probedDuration), 2) << probe;
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // Steps through the movie at 30 frames per second; the number of steps
  // with a picture and the number of distinct pictures.
  static void Play(platform::TMovieDecoder& decoder, int& steps, int& pictures) {
    std::vector<uint32_t> out(size_t(kWidth) * kHeight, 0x123456);
    std::vector<uint32_t> previous;
    steps = pictures = 0;
    while (steps < 1000 && decoder.VideoAt(steps / 30.0, out.data(), kWidth, kHeight)) {
      if (out != previous) ++pictures;
      previous = out;
      ++steps;
    }
  }

  static inline std::filesystem::path folder;
  static inline std::filesystem::path movie;
  static inline int probedFrames = 0;
  static inline double probedDuration = 0.0;
};

// Whether a library whose file name contains name is mapped into the process.
bool Mapped(const std::string& name) {
  return testsupport::ReadText("/proc/self/maps").find(name) != std::string::npos;
}

// The program starts without FFmpeg: its module is loaded by the first
// movie. The check runs in a freshly started copy of the test program, in
// which no movie was opened before.
TEST_F(TMovieDecoderTest, FfmpegIsLoadedWithTheFirstMovie) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const bool before = Mapped("libavcodec");
        const bool opened = platform::OpenFfmpegMovie(movie) != nullptr;
        const bool after = Mapped("libavcodec");
        std::filesystem::remove_all(folder);
        std::exit(!before && opened && after ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// The sound decoded ahead of the picture (as the player asks for it) leaves
// every picture to come.
TEST_F(TMovieDecoderTest, ARealMovieDecodesWithItsFramesDurationAndSound) {
  std::unique_ptr<platform::TMovieDecoder> decoder = platform::OpenFfmpegMovie(movie);
  ASSERT_TRUE(decoder);
  EXPECT_TRUE(decoder->HasVideo());
  EXPECT_TRUE(decoder->HasAudio());
  EXPECT_NEAR(decoder->Duration(), probedDuration, 0.05);
  std::vector<int16_t> sound;
  EXPECT_TRUE(decoder->TakeAudio(1.0, sound));
  EXPECT_GE(sound.size(), size_t(platform::kMovieAudioRate * platform::kMovieAudioChannels));
  std::vector<uint32_t> out(size_t(kWidth) * kHeight, 0x123456);
  ASSERT_TRUE(decoder->VideoAt(0.0, out.data(), kWidth, kHeight));
  // A 4:3 picture in 16:9: black bars left and right, the picture between.
  EXPECT_EQ(out[size_t(360) * kWidth + 10] & 0xFFFFFF, 0u);
  EXPECT_EQ(out[size_t(360) * kWidth + 1270] & 0xFFFFFF, 0u);
  EXPECT_NE(out[size_t(360) * kWidth + 640] & 0xFFFFFF, 0u);
  int steps = 0;
  int pictures = 0;
  Play(*decoder, steps, pictures);
  // Every frame of the file is shown once (30 steps a second outpace 24
  // frames a second), and the movie ends with its last frame's time.
  EXPECT_EQ(pictures, probedFrames);
  EXPECT_NEAR(steps / 30.0, probedDuration, 2.0 / 30.0);
  EXPECT_FALSE(decoder->TakeAudio(probedDuration, sound));
  EXPECT_NEAR(double(sound.size()) / platform::kMovieAudioChannels / platform::kMovieAudioRate,
              probedDuration, 0.1);
}

// A file with sound and no picture stream opens as a movie of sound alone.
TEST_F(TMovieDecoderTest, ASoundOnlyFileIsAMovieOfSound) {
  const std::filesystem::path file = folder / "sound.m4a";
  const std::string make =
      "ffmpeg -hide_banner -loglevel error -y -f lavfi -i sine=frequency=440:sample_rate=44100 "
      "-t 1 -c:a aac " +
      file.string();
  ASSERT_EQ(std::system(make.c_str()), 0);
  std::unique_ptr<platform::TMovieDecoder> decoder = platform::OpenFfmpegMovie(file);
  ASSERT_TRUE(decoder);
  EXPECT_FALSE(decoder->HasVideo());
  EXPECT_TRUE(decoder->HasAudio());
  std::vector<uint32_t> out(4);
  EXPECT_FALSE(decoder->VideoAt(0.0, out.data(), 2, 2));
  std::vector<int16_t> sound;
  EXPECT_TRUE(decoder->TakeAudio(0.25, sound));
  const size_t ahead = sound.size() / platform::kMovieAudioChannels;
  EXPECT_GE(ahead, size_t(platform::kMovieAudioRate / 4));
  EXPECT_LT(ahead, size_t(platform::kMovieAudioRate / 2));
  EXPECT_FALSE(decoder->TakeAudio(10.0, sound));
  EXPECT_NEAR(double(sound.size()) / platform::kMovieAudioChannels / platform::kMovieAudioRate, 1.0, 0.05);
}

// A damaged file either does not open or ends early; it never hangs or
// reads outside its data.
TEST_F(TMovieDecoderTest, DamagedFilesEndCleanly) {
  const std::string bytes = testsupport::ReadText(movie);
  std::string garbage(bytes.size(), '\0');
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919u) >> 3);
  std::string flipped = bytes;
  for (size_t i = flipped.size() / 3; i < flipped.size(); i += 97)
    flipped[i] = static_cast<char>(~flipped[i]);
  const std::pair<const char*, std::string> cases[] = {{"truncated.mp4", bytes.substr(0, bytes.size() / 2)},
                                                       {"garbage.mp4", garbage},
                                                       {"flipped.mp4", flipped},
                                                       {"empty.mp4", ""}};
  for (const auto& [name, content] : cases) {
    testsupport::WriteText(folder / name, content);
    std::unique_ptr<platform::TMovieDecoder> decoder = platform::OpenFfmpegMovie(folder / name);
    if (!decoder) continue;
    int steps = 0;
    int pictures = 0;
    Play(*decoder, steps, pictures);
    EXPECT_LT(steps, 1000) << name;
  }
}

TEST(SyntheticMovie, ShowsItsFramesThenEnds) {
  std::unique_ptr<platform::TMovieDecoder> decoder = platform::SyntheticMovie(3);
  std::vector<uint32_t> out(4);
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_TRUE(decoder->VideoAt(frame / 30.0, out.data(), 2, 2));
    EXPECT_EQ(out[3], uint32_t(frame) * 0x010101u);
  }
  EXPECT_FALSE(decoder->VideoAt(3 / 30.0, out.data(), 2, 2));
  EXPECT_FALSE(decoder->HasAudio());
  std::vector<int16_t> sound;
  EXPECT_FALSE(decoder->TakeAudio(1.0, sound));
  EXPECT_TRUE(sound.empty());
}

}  // namespace
