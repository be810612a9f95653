// The CD track list's text, refused line by line where it is malformed, and
// the name a music request is looked up by.
#include "sound/cdtracklist.h"

#include <gtest/gtest.h>

namespace {

std::vector<TCdTrackEntry> Parse(const std::string& text, std::vector<std::string>* diagnostics = nullptr) {
  return ParseCdTrackList(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                          [diagnostics](const std::string& line) {
                            if (diagnostics) diagnostics->push_back(line);
                          });
}

TEST(CdTrackList, LinesEndAtCrLfOrBoth) {
  const std::vector<TCdTrackEntry> entries = Parse("One 1 1\r\ntwo\t2\t0\rthree  3  7\n\nfour 4 0");
  ASSERT_EQ(entries.size(), 4u);
  const char* names[] = {"one", "two", "three", "four"};
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].name, names[i]);
    EXPECT_EQ(entries[i].track, static_cast<int32_t>(i + 1));
  }
  EXPECT_EQ(entries[0].loop, 1);
  EXPECT_EQ(entries[2].loop, 7);
}

TEST(CdTrackList, MalformedLinesAreRefusedOneByOne) {
  std::vector<std::string> diagnostics;
  const std::string longName(256, 'n');
  const std::string text =
      "good 1 0\n"
      "short 2\n" +
      longName + " 3 0\n" + std::string(255, 'm') +
      " 4 0\n"
      "zero 0 0\n"
      "big 100 0\n"
      "word x 0\n"
      "flag 5 yes\n"
      "extra 6 0 0\n"
      "last 7 1";
  const std::vector<TCdTrackEntry> entries = Parse(text, &diagnostics);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "good");
  EXPECT_EQ(entries[1].name, std::string(255, 'm'));
  EXPECT_EQ(entries[2].name, "last");
  ASSERT_EQ(diagnostics.size(), 7u);
  EXPECT_EQ(diagnostics[0], "CDDALIST line 2: expected a name, a track and a loop flag");
  EXPECT_EQ(diagnostics[1], "CDDALIST line 3: the name is longer than 255 characters");
  EXPECT_NE(diagnostics[6].find("line 9:"), std::string::npos);
}

TEST(CdTrackList, MusicNamesLoseFolderAndExtension) {
  const struct {
    std::string_view name;
    std::string_view normalised;
  } cases[] = {
      {"BGM01", "bgm01"},
      {"sound/bgm/Title.px", "title"},
      {"c:\\music\\Title.Ogg", "title"},
      {"a.b/c", "c"},
      {"name.with.dots.px", "name.with.dots"},
      // "表" is 0x95 0x5C: its second byte is not a folder separator, and
      // Shift-JIS bytes are not folded.
      {"\x95\x5C"
       "A.px",
       "\x95\x5C"
       "a"},
      {"\x82\x60", "\x82\x60"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormaliseMusicName(c.name), c.normalised) << c.name;
}

}  // namespace
