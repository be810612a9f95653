/*
 * Checks a string that saves as its bytes and one terminating zero, with no length in front.
 * Loading therefore searches for the zero within the given length and returns how many bytes it
 * used.
 */
#include "save/savablestring.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const TLoadContext kNoContext{};

TEST(TSavableString, SavesItsBytesAndOneZeroAndReadsToTheZero) {
  TSavableString text(qelib::TString("\x83\x65\x83\x58\x83\x67"));  // "テスト" in code page 932
  // Three characters of two bytes each, plus the zero.
  ASSERT_EQ(text.SavedSize(), 7);
  std::vector<uint8_t> image(9, 0xAA);
  EXPECT_EQ(text.SaveTo(image.data()), 7);
  EXPECT_EQ(image[6], 0);

  TSavableString loaded(qelib::TString("old"));
  // Nine bytes are offered but seven are taken, so the filler behind the zero is ignored.
  EXPECT_EQ(loaded.LoadFrom(kNoContext, image.data(), 9), 7);
  EXPECT_EQ(loaded, text);
}

TEST(TSavableString, TextWithoutItsZeroWithinTheImageFailsToLoad) {
  const uint8_t image[] = {'a', 'b', 'c', 0};
  TSavableString loaded(qelib::TString("old"));
  // The zero is the fourth byte, outside the given length; the old text survives the failure.
  EXPECT_EQ(loaded.LoadFrom(kNoContext, image, 3), -1);
  EXPECT_EQ(loaded, "old");
  EXPECT_EQ(loaded.LoadFrom(kNoContext, image, 0), -1);
  EXPECT_EQ(loaded.LoadFrom(kNoContext, image, 4), 4);
  EXPECT_EQ(loaded, "abc");
}

TEST(TSavableString, AZeroInsideTheTextEndsWhatIsSaved) {
  TSavableString text(qelib::TString("ab\0cd", 5));
  // Counted to the first zero: two characters and the terminator, not the five bytes held.
  ASSERT_EQ(text.SavedSize(), 3);
  std::vector<uint8_t> image(3);
  EXPECT_EQ(text.SaveTo(image.data()), 3);
  TSavableString loaded;
  EXPECT_EQ(loaded.LoadFrom(kNoContext, image.data(), 3), 3);
  EXPECT_EQ(loaded, "ab");
}

}  // namespace
