#include "files/names.h"

#include <gtest/gtest.h>

#include "qelib/codepage.h"

namespace {

TEST(Names, FoldUpperTouchesOnlyAsciiLetters) {
  EXPECT_EQ(files::FoldUpper("misc/bg.pk"), "MISC/BG.PK");
  // "ペ" is 0x83 0x79: its second byte must stay 'y'.
  EXPECT_EQ(files::FoldUpper("\x83\x79y"), "\x83\x79Y");
}

TEST(Names, DiskNameConvertsAndTurnsBackslashesIntoSlashes) {
  EXPECT_EQ(files::DiskName(qelib::Utf8ToCp932("背景\\夜.sg")), "背景/夜.sg");
  // "表" is 0x95 0x5C: its second byte is not a separator.
  EXPECT_EQ(files::DiskName("\x95\x5C"), "表");
}

TEST(Names, PlainFileNamesStayInTheirFolder) {
  EXPECT_TRUE(files::IsPlainFileName("capt0001"));
  EXPECT_TRUE(files::IsPlainFileName("\x95\x5C"));  // "表" ends in 0x5C, yet is one character
  EXPECT_TRUE(files::IsPlainFileName("a..b"));
  EXPECT_FALSE(files::IsPlainFileName(""));
  EXPECT_FALSE(files::IsPlainFileName("."));
  EXPECT_FALSE(files::IsPlainFileName(".."));
  EXPECT_FALSE(files::IsPlainFileName("../x"));
  EXPECT_FALSE(files::IsPlainFileName("a/b"));
  EXPECT_FALSE(files::IsPlainFileName("a\\b"));
  EXPECT_FALSE(files::IsPlainFileName("C:x"));
  EXPECT_FALSE(files::IsPlainFileName("/etc/passwd"));
  EXPECT_FALSE(files::IsPlainFileName(std::string("a\0b", 3)));
  EXPECT_FALSE(files::IsPlainFileName("a\nb"));
  // A lead byte whose partner is "/" would let the "/" through the
  // conversion on its own.
  EXPECT_FALSE(files::IsPlainFileName("\x83/x"));
  EXPECT_FALSE(files::IsPlainFileName("x\x83"));
}

TEST(Names, ContainedPathRefusesEscapes) {
  EXPECT_EQ(files::ContainedPath("a/b/c.txt")->generic_string(), "a/b/c.txt");
  EXPECT_FALSE(files::ContainedPath("../a"));
  EXPECT_FALSE(files::ContainedPath("a/../../b"));
  EXPECT_FALSE(files::ContainedPath("/abs"));
  EXPECT_FALSE(files::ContainedPath("a//b"));
  EXPECT_FALSE(files::ContainedPath("a/"));
  EXPECT_FALSE(files::ContainedPath(""));
  EXPECT_FALSE(files::ContainedPath("./a"));
}

TEST(Names, ExtensionDotIsAfterTheLastSlash) {
  EXPECT_EQ(files::ExtensionDot("a/b.sg"), 3u);
  EXPECT_EQ(files::ExtensionDot("v1.0/name"), std::string_view::npos);
  EXPECT_EQ(files::ExtensionDot("name"), std::string_view::npos);
}

}  // namespace
