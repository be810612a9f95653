/*
 * Checks how character bytes become glyph indices, and how indices map back to bytes and to
 * Unicode. A table of hand-worked cases covers the boundaries, a sweep over lead and trail pairs
 * checks range and round trip, and the last test feeds indices from ReadGlyphChar into
 * GlyphCharacter.
 */
#include <gtest/gtest.h>

#include "text/glyphcode.h"

namespace {

struct TCodeCase {
  const char* bytes;
  size_t size;
  int32_t index;
  int32_t length;
  bool wide;
};

TEST(GlyphCode, CharacterIndices) {
  const TCodeCase cases[] = {
      {"A", 1, 0x41, 1, false},           {"\x82\xA0", 2, 0x02A0, 2, true},  // lead 0x81-0x9F starts at 0x01
      {"\xE0\x40", 2, 0x2040, 2, true},                                      // lead 0xE0-0xFC starts at 0x20
      {"\xFC\xFC", 2, 0x3CFC, 2, true},                                      // the highest valid character
      {"\xA5\x41", 2, kNoGlyph, 2, true},                                    // 0xA0-0xDF are not text
      {"\xDF\xFF", 2, kNoGlyph, 2, true}, {"\x82", 1, kNoGlyph, 1, true},    // lead byte without a trail byte
      {"", 0, kNoGlyph, 0, false},
  };
  for (const TCodeCase& c : cases) {
    const TGlyphChar got = ReadGlyphChar(std::string_view(c.bytes, c.size), 0);
    EXPECT_EQ(got.index, c.index) << c.bytes;
    EXPECT_EQ(got.length, c.length) << c.bytes;
    EXPECT_EQ(got.wide, c.wide) << c.bytes;
  }
}

TEST(GlyphCode, EveryIndexStaysInsideTheMapAndRoundTrips) {
  for (int32_t lead = 0x80; lead <= 0xFF; ++lead) {
    for (int32_t trail = 0; trail <= 0xFF; ++trail) {
      // The brace form builds a string of exactly two chars, so a zero trail stays a byte instead
      // of ending the text.
      const std::string bytes{char(lead), char(trail)};
      const TGlyphChar c = ReadGlyphChar(bytes, 0);
      if (c.index == kNoGlyph) continue;
      ASSERT_GE(c.index, 0);
      ASSERT_LT(c.index, kGlyphIndexCount);
      // A smaller index has nothing in its high byte, so it cannot give back a two-byte input.
      if (c.index >= 0x100) {
        EXPECT_EQ(GlyphBytes(c.index), bytes);
      }
    }
  }
}

TEST(GlyphCode, UnicodeOfCharacters) {
  EXPECT_EQ(GlyphCharacter(ReadGlyphChar("\x82\xA0", 0).index), U'\u3042');  // あ
  EXPECT_EQ(GlyphCharacter('A'), U'A');
  // Bytes can form a valid index, here 0x0540, and still have no Unicode character; the answer is
  // then 0.
  EXPECT_EQ(GlyphCharacter(ReadGlyphChar("\x85\x40", 0).index), 0u);  // unassigned
  EXPECT_EQ(GlyphCharacter(-1), 0u);
}

}  // namespace
