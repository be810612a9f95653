/*
 * Builds px files in memory with the writer, parses them back with ParsePx and compares the fields
 * it reports. Some tests first patch bytes of a well-formed file, which pins down the layout: an
 * 8-byte file header, then chunks that start with a tag and a size. Intact files must yield their
 * tracks in order with absolute data positions, and damaged ones must yield no result.
 */
#include "sound/pxfile.h"

#include <gtest/gtest.h>

#include <functional>

#include "qelib/littleendian.h"
#include "sound/pxwriter.h"
#include "soundfixtures.h"

namespace {

std::optional<TPxFile> Parse(const std::vector<uint8_t>& bytes, int64_t offset = 0) {
  TMemorySoundSource source(bytes);
  return ParsePx(source, offset);
}

// The tracks differ in number, codec, channels and rate, so a field read from the wrong track
// shows. Numbers 1 and 7 also differ from the positions 0 and 1.
std::vector<uint8_t> TwoTracks(std::optional<uint32_t> loop) {
  TPxTrackData first = MakePcmTrack(soundtest::Ramp(10, 1), 1, 22050);
  first.number = 1;
  TPxTrackData second = MakeDeltaTrack(soundtest::Ramp(56, 2), 2, 44100);
  second.number = 7;
  return WritePx({first, second}, loop);
}

TEST(PxFile, TracksInOrderAndTheLoopPoint) {
  const std::vector<uint8_t> bytes = TwoTracks(std::nullopt);
  const std::optional<TPxFile> file = Parse(bytes);
  ASSERT_TRUE(file);
  ASSERT_EQ(file->tracks.size(), 2u);
  EXPECT_FALSE(file->looping);
  const TPxTrack& first = file->tracks[0];
  EXPECT_EQ(first.number, 1u);
  EXPECT_EQ(first.codec, TPxCodec::Pcm);
  EXPECT_EQ(first.rate, 22050u);
  EXPECT_EQ(first.channels, 1);
  EXPECT_EQ(first.length, 10u);
  EXPECT_EQ(first.dataPosition, 8 + 36);
  EXPECT_EQ(first.dataSize, 20u);
  // The stream plays the last track.
  const TPxTrack& last = file->tracks.back();
  EXPECT_EQ(last.number, 7u);
  EXPECT_EQ(last.codec, TPxCodec::Delta);
  EXPECT_EQ(last.dataSize, 64u);
  EXPECT_EQ(last.length, 56u);

  // 1234 lies past the end of both tracks, so this also shows that the parser reports the stored
  // loop point without checking it against a length.
  const std::optional<TPxFile> looped = Parse(TwoTracks(1234));
  ASSERT_TRUE(looped);
  EXPECT_TRUE(looped->looping);
  EXPECT_EQ(looped->loopStart, 1234u);
}

TEST(PxFile, ParsesAtAnOffsetAndSkipsUnknownChunks) {
  std::vector<uint8_t> bytes = TwoTracks(5);
  // An unknown chunk between the header and the first track.
  std::vector<uint8_t> extra{'c', 'X', 'Y', 'Z', 12, 0, 0, 0, 1, 2, 3, 4};
  bytes.insert(bytes.begin() + 8, extra.begin(), extra.end());
  // The size field at byte 4 must cover the inserted chunk, and is set before the 100 filler bytes
  // go in front because it counts the file alone.
  qelib::WriteU32(bytes.data() + 4, static_cast<uint32_t>(bytes.size()));
  bytes.insert(bytes.begin(), 100, 0xEE);
  const std::optional<TPxFile> file = Parse(bytes, 100);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->tracks.size(), 2u);
  EXPECT_EQ(file->tracks[0].dataPosition, 100 + 8 + 12 + 36);
  EXPECT_EQ(file->loopStart, 5u);
}

TEST(PxFile, LengthNeverExceedsTheData) {
  std::vector<uint8_t> bytes = WritePx({MakePcmTrack(soundtest::Ramp(10, 2), 2, 44100)}, std::nullopt);
  // Overwrites the stored track length. The 40 data bytes at 4 bytes a frame hold 10 frames, and
  // that is what the parser must report.
  qelib::WriteU32(bytes.data() + 8 + 16, 1000000);
  const std::optional<TPxFile> file = Parse(bytes);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->tracks[0].length, 10u);
}

TEST(PxFile, RejectsMalformedFiles) {
  constexpr size_t kTrack = 8;  // the first chunk
  struct TCase {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  // Offsets are relative to the track chunk, whose header is 36 bytes: a data offset of 20 falls
  // inside it and a chunk size of 20 cannot hold it. A chunk size of 4 is less than the 8 bytes of
  // tag and size.
  const TCase cases[] = {
      {"wrong magic", [](auto& b) { b[0] = 'x'; }},
      {"unknown codec", [](auto& b) { b[kTrack + 30] = 1; }},
      {"8-bit PCM", [](auto& b) { b[kTrack + 28] = 8; }},
      {"delta with a flag byte", [](auto& b) { b[kTrack + 30] = 2, b[kTrack + 31] = 1; }},
      {"no channels", [](auto& b) { b[kTrack + 26] = 0; }},
      {"three channels", [](auto& b) { b[kTrack + 26] = 3; }},
      {"rate 0", [](auto& b) { qelib::WriteU32(b.data() + kTrack + 20, 0); }},
      {"data offset inside the header", [](auto& b) { qelib::WriteU32(b.data() + kTrack + 12, 20); }},
      {"data offset past the chunk", [](auto& b) { qelib::WriteU32(b.data() + kTrack + 12, 1000); }},
      {"chunk smaller than its header", [](auto& b) { qelib::WriteU32(b.data() + kTrack + 4, 4); }},
      {"track chunk too small", [](auto& b) { qelib::WriteU32(b.data() + kTrack + 4, 20); }},
      {"chunk past the end", [](auto& b) { qelib::WriteU32(b.data() + kTrack + 4, 100000); }},
      {"truncated", [](auto& b) { b.resize(30); }},
      {"header only", [](auto& b) { b.resize(8), qelib::WriteU32(b.data() + 4, 8); }},
      {"no track", [](auto& b) { qelib::WriteU32(b.data() + kTrack, 0x41414141); }},
  };
  for (const TCase& c : cases) {
    std::vector<uint8_t> bytes = WritePx({MakePcmTrack(soundtest::Ramp(10, 1), 1, 44100)}, std::nullopt);
    c.damage(bytes);
    EXPECT_FALSE(Parse(bytes)) << c.name;
  }
  EXPECT_FALSE(Parse({}));
}

}  // namespace
