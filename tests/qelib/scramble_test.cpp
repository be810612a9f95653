#include "qelib/scramble.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Scramble, RoundTripKeepsEveryByteIncludingTheTail) {
  for (size_t size : {0u, 1u, 3u, 4u, 7u, 129u, 4099u}) {
    std::vector<uint8_t> original(size);
    for (size_t i = 0; i < size; ++i) original[i] = static_cast<uint8_t>(i * 37 + 11);
    std::vector<uint8_t> data = original;
    qelib::ScrambleWords(data.data(), data.size(), 0x9E3779B9u);
    if (size >= 4) {
      EXPECT_NE(data, original);
    }
    // The tail after the last whole word is never touched.
    for (size_t i = size / 4 * 4; i < size; ++i) EXPECT_EQ(data[i], original[i]);
    // Descrambled into another buffer, tail included, as in place.
    std::vector<uint8_t> copy(size, 0xAA);
    qelib::DescrambleWordsInto(data.data(), copy.data(), size, 0x9E3779B9u);
    EXPECT_EQ(copy, original) << size;
    qelib::DescrambleWords(data.data(), data.size(), 0x9E3779B9u);
    EXPECT_EQ(data, original) << size;
  }
}

TEST(Scramble, DescrambleSwapsPairsThenXors) {
  // Key 1: word 0 uses k = 1, whose bit pair 0 differs, so bits 0 and 1 swap
  // before the exclusive-or with 1. Word 1 uses k = 2 (same pair differs).
  uint8_t data[8] = {0x01, 0, 0, 0, 0x02, 0, 0, 0};
  qelib::DescrambleWords(data, sizeof data, 1);
  EXPECT_EQ(data[0], 0x03);  // 01 -> swapped 10 -> xor 01 = 11
  EXPECT_EQ(data[4], 0x03);  // 10 -> swapped 01 -> xor 10 = 11
}

}  // namespace
