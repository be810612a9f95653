/*
 * Encodes a generated tone to Vorbis in memory and decodes it both in one call and through a
 * decoder object that is opened, positioned and read in pieces. The whole decode serves as the
 * reference for the partial read. Input that is not a complete stream must be refused, and the
 * decoder must then yield nothing.
 */
#include "sound/vorbisdecoder.h"

#include <gtest/gtest.h>

#include "orvsound/vorbisencoder.h"
#include "soundfixtures.h"

namespace {

TEST(VorbisDecoder, DecodesFromMemoryAndSeeksToASample) {
  const std::vector<int16_t> tone = soundtest::Tone(22050, 2);
  const std::vector<uint8_t> stream = EncodeVorbis(tone, 2, 44100);

  int32_t channels = 0;
  int32_t rate = 0;
  const std::vector<int16_t> whole = DecodeVorbis(stream, channels, rate);
  EXPECT_EQ(channels, 2);
  EXPECT_EQ(rate, 44100);
  ASSERT_EQ(whole.size(), tone.size());
  EXPECT_GT(soundtest::SnrDb(tone, whole), 15.0);

  TVorbisDecoder decoder;
  ASSERT_TRUE(decoder.Open(stream));
  EXPECT_EQ(decoder.Length(), 22050);
  ASSERT_TRUE(decoder.Seek(10000));
  std::vector<int16_t> part(2 * 500);
  ASSERT_EQ(decoder.Read(part.data(), 500), 500u);
  // Samples are interleaved, so frame 10000 of a stereo stream starts at element 20000. The seek
  // must be exact to the sample for the two decodes to agree.
  EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + 2 * 10000));
  // Reading at the end gives what is left.
  ASSERT_TRUE(decoder.Seek(22000));
  EXPECT_EQ(decoder.Read(part.data(), 500), 50u);
}

TEST(VorbisDecoder, RejectsWhatIsNotVorbis) {
  TVorbisDecoder decoder;
  EXPECT_FALSE(decoder.Open({}));
  EXPECT_FALSE(decoder.Open(std::vector<uint8_t>(1000, 0x4F)));
  const std::vector<uint8_t> stream = EncodeVorbis(soundtest::Tone(5000, 1), 1, 22050);
  EXPECT_FALSE(decoder.Open(std::vector<uint8_t>(stream.begin(), stream.begin() + 40)));
  int16_t out[8];
  // After the failed opens there is no stream, so a read gives zero frames and even a seek to the
  // start fails.
  EXPECT_EQ(decoder.Read(out, 4), 0u);
  EXPECT_FALSE(decoder.Seek(0));
}

}  // namespace
