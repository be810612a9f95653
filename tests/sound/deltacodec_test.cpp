#include "sound/deltacodec.h"

#include <gtest/gtest.h>

#include <vector>

#include "sound/pxwriter.h"
#include "soundfixtures.h"

namespace {

// A block with the given header and every nibble set to nibble.
std::vector<uint8_t> Block(uint8_t h0, uint8_t h1, uint8_t nibble) {
  std::vector<uint8_t> block{h0, h1};
  block.resize(kDeltaBlockBytes, static_cast<uint8_t>(nibble << 4 | nibble));
  return block;
}

struct TNibbleCase {
  const char* name;
  int32_t predictor;
  uint8_t h0, h1, nibble;
  int16_t first, last;
};

TEST(DeltaCodec, HeaderAndNibbles) {
  const TNibbleCase cases[] = {
      {"0x8 with shift 0 is -8", 0, 0, 0x00, 0x8, -8, -8 * 28},
      {"0x7 is +7", 0, 0, 0x00, 0x7, 7, 7 * 28},
      {"shift scales deltas", 0, 0, 0x20, 0x1, 4, 4 * 28},
      {"header adds h0 << (scale + 1)", 0, 10, 0x02, 0x0, 80, 80},
      {"header bit 3 subtracts", 0, 10, 0x0A, 0x0, -80, -80},
      {"saturates at the top", 32000, 0, 0xF0, 0x7, 32767, 32767},
      {"saturates at the bottom", -32000, 0, 0xF0, 0x8, -32768, -32768},
      {"header saturates before the nibbles", 32700, 255, 0x07, 0xF, 32766, 32767 - 28},
  };
  for (const TNibbleCase& c : cases) {
    const std::vector<uint8_t> block = Block(c.h0, c.h1, c.nibble);
    int32_t predictor = c.predictor;
    int16_t out[kDeltaBlockSamples];
    ASSERT_EQ(DecodeDelta(block.data(), block.size(), 0, kDeltaBlockSamples, 1, &predictor, out),
              kDeltaBlockSamples);
    EXPECT_EQ(out[0], c.first) << c.name;
    EXPECT_EQ(out[kDeltaBlockSamples - 1], c.last) << c.name;
    EXPECT_EQ(predictor, c.last) << c.name;
  }
}

TEST(DeltaCodec, StereoBlocksInterleaveByChannel) {
  // 56 stereo samples: two blocks per channel, 64 bytes, channel 0 first.
  std::vector<uint8_t> data;
  for (uint8_t nibble : {0x1, 0xF, 0x2, 0xE}) {
    const std::vector<uint8_t> block = Block(0, 0, nibble);
    data.insert(data.end(), block.begin(), block.end());
  }
  ASSERT_EQ(data.size(), 64u);
  int32_t predictors[2] = {0, 0};
  std::vector<int16_t> out(112);
  ASSERT_EQ(DecodeDelta(data.data(), data.size(), 0, 56, 2, predictors, out.data()), 56u);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], -1);
  EXPECT_EQ(out[2 * 27], 28);
  EXPECT_EQ(out[2 * 28], 30);
  EXPECT_EQ(out[2 * 28 + 1], -30);
  EXPECT_EQ(out[2 * 55 + 1], -84);
}

TEST(DeltaCodec, StartsInsideABlockAndStopsAtTheData) {
  const std::vector<int16_t> tone = soundtest::Tone(100, 2);
  const TPxTrackData track = MakeDeltaTrack(tone, 2, 44100);
  ASSERT_EQ(track.data.size(), 4 * kDeltaBlockBytes * 2);
  int32_t predictors[2] = {0, 0};
  std::vector<int16_t> whole(200);
  ASSERT_EQ(DecodeDelta(track.data.data(), track.data.size(), 0, 100, 2, predictors, whole.data()), 100u);

  // Sample 30 lies in the second block group; its first two samples are
  // decoded for the predictor but not written.
  int32_t fromStart[2] = {whole[2 * 27], whole[2 * 27 + 1]};
  std::vector<int16_t> part(2 * 70);
  const size_t offset = DeltaByteOffset(30, 2);
  EXPECT_EQ(offset, 32u);
  ASSERT_EQ(
      DecodeDelta(track.data.data() + offset, track.data.size() - offset, 30, 70, 2, fromStart, part.data()),
      70u);
  EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + 60));

  // Asking for more than the data holds gives what there is.
  int32_t fresh[2] = {0, 0};
  std::vector<int16_t> more(2 * 500);
  EXPECT_EQ(DecodeDelta(track.data.data(), track.data.size(), 0, 500, 2, fresh, more.data()), 112u);
}

TEST(DeltaCodec, EncoderReproducesSoundClosely) {
  for (int channels : {1, 2}) {
    for (double amplitude : {300.0, 8000.0, 32000.0}) {
      const std::vector<int16_t> tone = soundtest::Tone(4410, channels, amplitude);
      const TPxTrackData track = MakeDeltaTrack(tone, channels, 44100);
      std::vector<int32_t> predictors(static_cast<size_t>(channels), 0);
      std::vector<int16_t> decoded(tone.size());
      DecodeDelta(track.data.data(), track.data.size(), 0, 4410, static_cast<size_t>(channels),
                  predictors.data(), decoded.data());
      EXPECT_GT(soundtest::SnrDb(tone, decoded), 30.0) << channels << " channels, amplitude " << amplitude;
    }
  }
}

}  // namespace
