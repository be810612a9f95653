// Ripped tracks decoded by their extension, and the search of the mounted
// file systems for a ripped disc.
#include "sound/trackfile.h"

#include <gtest/gtest.h>

#include "files/media.h"

#include "cdfixture.h"
#include "platform/cdaudio/rippedcd.h"
#include "soundfixtures.h"
#include "support/files.h"
#include "support/tempdir.h"

namespace {

using soundtest::kCdChannels;
using soundtest::kCdRate;

// The upper-case .FLAC among the names checks that the extension is matched without regard to
// case. Format and length are compared before the samples, so a wrong channel count or a lost tail
// shows up as itself and not as noise.
TEST(TrackFile, EachCodingDecodes) {
  testsupport::TTempDir dir;
  const std::vector<int16_t> tone = soundtest::Tone(22050, kCdChannels);
  const struct {
    const char* name;
    double minimumSnr;  // dB; lossless codings must match exactly
  } cases[] = {{"track01.wav", 0}, {"track02.FLAC", 0}, {"track03.ogg", 15}};
  for (const auto& c : cases) {
    const std::filesystem::path file = dir.path / c.name;
    soundtest::WriteTrack(file, tone);
    const std::optional<platform::TDecodedTrack> track = DecodeTrackFile(file);
    ASSERT_TRUE(track.has_value()) << c.name;
    EXPECT_EQ(track->format, (platform::TAudioFormat{kCdRate, kCdChannels})) << c.name;
    ASSERT_EQ(track->samples.size(), tone.size()) << c.name;
    // A minimum of 0 is a marker for exact equality, not a threshold. Vorbis is lossy, so the .ogg
    // track only has to stay more than 15 dB above its error.
    if (c.minimumSnr == 0) {
      EXPECT_EQ(track->samples, tone) << c.name;
    } else {
      EXPECT_GT(soundtest::SnrDb(tone, track->samples), c.minimumSnr) << c.name;
    }
  }
}

// Whatever is wrong with a file, the decoder answers with an empty optional. The .mp3 case holds
// the bytes of a good wave file, so it can fail only because of its extension.
TEST(TrackFile, DamagedFilesDecodeToNothing) {
  testsupport::TTempDir dir;
  soundtest::WriteTrack(dir.path / "good.wav", soundtest::Tone(100, kCdChannels));
  std::string wave = testsupport::ReadText(dir.path / "good.wav");
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"cut.wav", wave.substr(0, wave.size() - 10)},  // the data chunk runs past the end
      {"header.wav", wave.substr(0, 30)},
      {"text.ogg", "not a vorbis stream"},
      {"text.flac", "fLaC and nothing else"},
      {"empty.wav", ""},
      {"track.mp3", wave},  // not a coding of ripped tracks
  };
  for (const auto& c : cases) {
    testsupport::WriteText(dir.path / c.name, c.bytes);
    EXPECT_FALSE(DecodeTrackFile(dir.path / c.name).has_value()) << c.name;
  }
  // A path that does not exist gives the same empty result as a damaged file.
  EXPECT_FALSE(DecodeTrackFile(dir.path / "missing.wav").has_value());
}

TEST(TrackFile, RippedDiscIsFoundAmongTheMountedFileSystems) {
  testsupport::TTempDir dir;
  const std::filesystem::path empty = dir.path / "usb stick";
  const std::filesystem::path disc = dir.path / "disc";
  std::filesystem::create_directories(empty);
  std::filesystem::create_directories(disc);
  soundtest::WriteTrack(disc / "Track01.Flac", soundtest::Tone(100, kCdChannels));
  std::string escapedEmpty = empty.string();
  // A mount table writes a space in a path as the octal escape \040, since plain spaces separate
  // its columns. Only the first space is replaced, so the temporary folder's own path must hold
  // none.
  escapedEmpty.replace(escapedEmpty.find(' '), 1, "\\040");
  testsupport::WriteText(dir.path / "mounts",
                         "proc /proc proc rw 0 0\n"
                         "/dev/sdb1 " +
                             escapedEmpty +
                             " vfat rw 0 0\n"
                             "/dev/sr0 " +
                             disc.string() + " iso9660 ro 0 0\n");
  // The stick is listed before the disc, so the search has to pass over a root without tracks and
  // go on. The mixed-case name Track01.Flac must count as a track.
  EXPECT_EQ(platform::FindRippedCdFolder(MountedRoots(dir.path / "mounts")), disc);
  // Rewriting the table replaces its earlier content, which leaves the stick as the one candidate.
  testsupport::WriteText(dir.path / "mounts", "/dev/sdb1 " + escapedEmpty + " vfat rw 0 0\n");
  EXPECT_EQ(platform::FindRippedCdFolder(MountedRoots(dir.path / "mounts")), std::nullopt);
}

}  // namespace
