// The caption arithmetic of the title thread: the suffix is appended and the
// result always fits the 511 units the title buffer has room for.
#include "titlesuffix.h"

#include <gtest/gtest.h>

namespace {

using quartzwind::kTitleMaxUnits;
using quartzwind::kTitleSuffix;
using quartzwind::SuffixedTitle;

TEST(TitleSuffixTest, CaptionKeepsAsMuchOfTheSuffixAsFits) {
  struct TCase {
    size_t captionUnits;
    size_t suffixUnitsKept;
  };
  const TCase cases[] = {
      {10, kTitleSuffix.size()},   // the whole suffix
      {490, kTitleSuffix.size()},  // exactly 511 units
      {500, 11},
      {511, 0},
      {600, 0},  // a caption longer than the buffer is itself cut
  };
  for (const TCase& c : cases) {
    const std::u16string caption(c.captionUnits, u'x');
    const std::u16string title = SuffixedTitle(caption);
    const size_t captionKept = std::min(c.captionUnits, kTitleMaxUnits);
    ASSERT_LE(title.size(), kTitleMaxUnits) << c.captionUnits;
    EXPECT_EQ(title,
              caption.substr(0, captionKept) + std::u16string(kTitleSuffix.substr(0, c.suffixUnitsKept)))
        << c.captionUnits;
  }
}

TEST(TitleSuffixTest, CutNeverSplitsASurrogatePair) {
  // 509 units and a character outside the basic plane fill the buffer.
  const std::u16string full = std::u16string(509, u'x') + u"\U0001F600";
  EXPECT_EQ(SuffixedTitle(full), full);
  // With 510 units before it the pair would straddle the end: it is dropped
  // whole and one unit of the suffix takes its place.
  const std::u16string longer = std::u16string(510, u'x') + u"\U0001F600";
  EXPECT_EQ(SuffixedTitle(longer), std::u16string(510, u'x') + u" ");
}

TEST(TitleSuffixTest, Utf8RoundTripsAndReplacesMalformedBytes) {
  const std::string text = "ペロナリ -灯りの部屋- \xF0\x9F\x98\x80";
  EXPECT_EQ(quartzwind::Utf16ToUtf8(quartzwind::Utf8ToUtf16(text)), text);
  EXPECT_EQ(quartzwind::Utf8ToUtf16("a\xFF"
                                    "b"),
            u"a\uFFFDb");
  EXPECT_EQ(quartzwind::Utf8ToUtf16("\xE7\x81"), u"\uFFFD\uFFFD");  // cut short at the end
}

}  // namespace
