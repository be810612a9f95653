// The slot and global file layouts: round trips, the caption field, the
// check record, and files refused for their sizes.
#include "save/slotfile.h"

#include <gtest/gtest.h>

#include "qelib/littleendian.h"
#include "qelib/scramble.h"

namespace {

save::TSlotFile Sample() {
  save::TSlotFile slot;
  slot.time = {2026, 12, 3, 16, 14, 5, 9, 120};
  slot.caption = "caption";
  slot.thumbnail = {0x89, 'P', 'N', 'G', 1, 2, 3};
  // 301 bytes is not a multiple of four, and the values wrap past 255.
  for (int i = 0; i < 301; ++i) slot.state.push_back(static_cast<uint8_t>(i * 7));
  return slot;
}

TEST(SlotFile, RoundTripsWithItsLayout) {
  qelib::TRandom random;
  const save::TSlotFile slot = Sample();
  const std::vector<uint8_t> bytes = save::WriteSlotFile(slot, random);
  // The time takes the first 16 bytes as 16-bit numbers, from the year at 0 to the milliseconds at
  // 14. The caption field follows from 16 to 79, then the thumbnail's size at 80 and its bytes
  // from 84.
  EXPECT_EQ(qelib::ReadU16(&bytes[0]), 2026);
  EXPECT_EQ(qelib::ReadU16(&bytes[14]), 120);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[16])), "caption");
  EXPECT_EQ(bytes[16 + 63], 0);
  EXPECT_EQ(qelib::ReadU32(&bytes[80]), slot.thumbnail.size());
  // 84 + 7 + 4 + 301 + 12 = 408: header, thumbnail, key, state and check record.
  EXPECT_EQ(bytes.size(), 84 + slot.thumbnail.size() + 4 + slot.state.size() + 12);

  save::TSlotFile read;
  ASSERT_TRUE(save::ReadSlotFile(bytes.data(), bytes.size(), read));
  EXPECT_EQ(read.time.year, 2026);
  EXPECT_EQ(read.time.millisecond, 120);
  EXPECT_EQ(read.caption, slot.caption);
  EXPECT_EQ(read.thumbnail, slot.thumbnail);
  // The check record is not handed back as part of the state.
  EXPECT_EQ(read.state, slot.state);
}

// A state written without the check record (by an older writer) still reads.
TEST(SlotFile, AFileWithoutTheCheckRecordStillReads) {
  save::TSlotFile slot = Sample();
  std::vector<uint8_t> bytes(84, 0);
  // With no thumbnail, the key follows directly at 84.
  qelib::WriteU32(&bytes[80], 0);
  std::vector<uint8_t> body = slot.state;
  const uint32_t key = 0x12345678;
  // The scrambling works in place, so it is done on a copy and the original state stays for the
  // comparison.
  qelib::ScrambleWords(body.data(), body.size(), key);
  qelib::AppendU32(bytes, key);
  bytes.insert(bytes.end(), body.begin(), body.end());
  save::TSlotFile read;
  ASSERT_TRUE(save::ReadSlotFile(bytes.data(), bytes.size(), read));
  EXPECT_EQ(read.state, slot.state);
  EXPECT_TRUE(read.thumbnail.empty());
}

TEST(SlotFile, CaptionsKeepThirtyTwoCharacters) {
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += "\x82\xa0";  // "あ"
  const std::string kept = save::CaptionPrefix(forty);
  EXPECT_EQ(kept.size(), 64u);
  EXPECT_EQ(save::CaptionPrefix("abc"), "abc");
  // The limit counts characters, not bytes: 32 single-byte characters are 32 bytes, while the
  // two-byte ones above fill 64.
  EXPECT_EQ(save::CaptionPrefix(std::string(40, 'x')), std::string(32, 'x'));
  EXPECT_EQ(save::CaptionPrefix("ab\x82"), "ab\x82");  // a lone lead byte at the end stays one character

  qelib::TRandom random;
  save::TSlotFile slot = Sample();
  slot.caption = kept;
  const std::vector<uint8_t> bytes = save::WriteSlotFile(slot, random);
  save::TSlotFile read;
  ASSERT_TRUE(save::ReadSlotHeader(bytes.data(), bytes.size(), read));
  EXPECT_EQ(read.caption, kept);  // 64 bytes, no terminator in the field
}

TEST(SlotFile, SizesAreCheckedBeforeAnythingIsRead) {
  qelib::TRandom random;
  const std::vector<uint8_t> good = save::WriteSlotFile(Sample(), random);
  save::TSlotFile read;
  // The cuts fall one byte before the end of the caption field, one byte before the end of the
  // thumbnail's size, inside the thumbnail (84 to 91) and inside the key (91 to 95).
  for (const size_t cut : {size_t(0), size_t(79), size_t(83), size_t(87), size_t(94)})
    EXPECT_FALSE(save::ReadSlotFile(good.data(), cut, read)) << cut;
  EXPECT_FALSE(save::ReadSlotHeader(good.data(), 79, read));

  std::vector<uint8_t> huge = good;
  // Adding the 84 header bytes to this size in 32 bits would wrap round to 68 and seem to fit.
  qelib::WriteU32(&huge[80], 0xFFFFFFF0u);
  EXPECT_FALSE(save::ReadSlotFile(huge.data(), huge.size(), read));

  save::TSlotFile large = Sample();
  // One byte over the limit; the writer still produces the file, and the reader refuses it.
  large.state.assign(save::kStateBufferSize + 1, 0);
  const std::vector<uint8_t> oversized = save::WriteSlotFile(large, random);
  EXPECT_FALSE(save::ReadSlotFile(oversized.data(), oversized.size(), read));
}

TEST(GlobalFile, RoundTripsAndRefusesDamage) {
  qelib::TRandom random;
  const std::vector<uint8_t> body = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::vector<uint8_t> bytes = save::WriteGlobalFile(body, random);
  EXPECT_EQ(save::ReadGlobalFile(bytes.data(), bytes.size()), body);
  // A single flipped bit must be enough for the file to be refused.
  bytes[6] ^= 0x08;
  EXPECT_FALSE(save::ReadGlobalFile(bytes.data(), bytes.size()));
  EXPECT_FALSE(save::ReadGlobalFile(bytes.data(), 3));
}

}  // namespace
