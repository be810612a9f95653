/*
 * Converts Japanese text from UTF-8 to code page 932 and back, and checks that a cut-off
 * double-byte character becomes a question mark.
 */
#include "qelib/codepage.h"

#include <gtest/gtest.h>

namespace {

TEST(Codepage, RoundTripsJapaneseText) {
  const std::string utf8 = "ペロナリ -灯りの部屋-";
  const std::string sjis = qelib::Utf8ToCp932(utf8);
  EXPECT_EQ(sjis.substr(0, 2), "\x83\x79");  // ペ
  EXPECT_EQ(qelib::Cp932ToUtf8(sjis), utf8);
}

TEST(Codepage, BrokenBytesBecomeQuestionMarks) {
  EXPECT_EQ(qelib::Cp932ToUtf8("a\x81"), "a?");  // lead byte without trail byte
}

}  // namespace
