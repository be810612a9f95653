/*
 * Checks how formatted text is broken into rows, revealed step by step and stored as a record. A
 * text is created with a width and a number of lines, given its source, and laid out; Layout
 * expands the escapes and fills the grid that the row, reveal and length queries read. Short
 * tables of cases pin down single rules, and a long random run checks the line-break rules over
 * many widths. The record tests then load an image back and damage it.
 */
#include "text/formattedtext.h"

#include <gtest/gtest.h>

#include <random>

#include "framedtext/textfixture.h"
#include "qelib/littleendian.h"
#include "text/linebreaktables.h"
#include "text/textvariables.h"

using fixtures::LayOut;
using fixtures::Units;
using Rows = std::vector<std::string>;

namespace {

// String variable 3 alone has text. The others are empty, so an escape such as $1 vanishes from
// the layout.
class TFakeVariables : public TTextVariables {
public:
  float Temporary(int32_t) const override { return 0.0f; }
  qelib::TString StringVariable(int32_t number) const override {
    return number == 3 ? qelib::Utf8ToCp932("名前A") : qelib::TString();
  }
};

TEST(LineBreakTables, HoldEveryListedCharacterAndNothingElse) {
  int32_t notAtStart = 0, notAtEnd = 0;
  // Going through all 65536 units makes the totals exact: a wrongly added character shows up just
  // as a lost one does.
  for (uint32_t unit = 0; unit < 0x10000; ++unit) {
    notAtStart += IsNotAtLineStart(TTextUnit(unit));
    notAtEnd += IsNotAtLineEnd(TTextUnit(unit));
  }
  EXPECT_EQ(notAtStart, 37);
  EXPECT_EQ(notAtEnd, 12);
  EXPECT_TRUE(IsNotAtLineStart(fixtures::Unit("～")));
  EXPECT_TRUE(IsNotAtLineEnd(fixtures::Unit("≪")));
  EXPECT_TRUE(IsNotAtLineEnd(kUnitFullWidthYen));
}

// Width is in units per row and lines is the most rows the grid may hold; rows is the text
// expected, empty rows left out.
struct TLayoutCase {
  const char* name;
  const char* text;
  int32_t width;
  int32_t lines;
  Rows rows;
};

TEST(FormattedTextLayout, BreaksRowsByTheRules) {
  // With width 3, "あいう。え" lets the one closing mark hang as a fourth unit. In "あいう」。え" two marks
  // follow, which cannot both hang, so "う" goes down and leads them. On the last row there is
  // nowhere to move to, so the text is cut or one mark hangs.
  const TLayoutCase cases[] = {
      {"plain wrap", "あいうえお", 3, 4, {"あいう", "えお"}},
      {"two line breaks make one", "あい\n\nう", 5, 4, {"あい", "う"}},
      {"line break at a row start is ignored", "あいう\nえ", 3, 4, {"あいう", "え"}},
      {"single full stop hangs", "あいう。え", 3, 4, {"あいう。", "え"}},
      {"bracket and stop move the last character down", "あいう」。え", 3, 4, {"あい", "う」。", "え"}},
      {"move-back takes closing characters with it", "あい。」。", 3, 4, {"あ", "い。」。"}},
      {"opening bracket at a row end moves down", "あい「う", 3, 4, {"あい", "「う"}},
      {"two opening brackets move down", "あ「『う", 3, 4, {"あ", "「『う"}},
      {"opening bracket stays on the last row", "あい「う", 3, 1, {"あい「"}},
      {"nothing moves on the last row", "あいうえおか」。", 3, 2, {"あいう", "えおか"}},
      {"hanging on the last row", "あいう。え", 3, 1, {"あいう。"}},
      {"text beyond the rows is cut", "あいうえおか", 2, 2, {"あい", "うえ"}},
      {"row of closing characters keeps one", "ーーーーー", 3, 4, {"ー", "ーーーー"}},
      {"row of opening brackets keeps one", "「「「「", 3, 4, {"「", "「", "「「"}},
      {"escapes expand", "a$\\~b", 5, 1, {"a￥　b"}},
  };
  for (const TLayoutCase& c : cases) {
    EXPECT_EQ(LayOut(c.text, c.width, c.lines), c.rows) << c.name;
  }
}

TEST(FormattedTextLayout, MeasuresLinesAndExpandsVariables) {
  TFakeVariables variables;
  TFormattedText text;
  text.Create(4, 3);
  text.SetText(Units("$3は$1。"));
  text.Layout(&variables);
  EXPECT_EQ(fixtures::Rows(text), (Rows{"名前Aは。"}));
  EXPECT_EQ(text.LinesUsed(), 1);
  // Five units in a row of width 4: the full stop hangs, and $1 added nothing.
  EXPECT_EQ(text.LineLength(0), 5);
  EXPECT_EQ(text.LineLength(1), 0);
  EXPECT_EQ(text.LongestLine(), 5);

  // Layout works from the source again, so it can be repeated. Without variables $3 is empty too.
  text.Layout(nullptr);
  EXPECT_EQ(fixtures::Rows(text), (Rows{"は。"}));
}

TEST(FormattedTextLayout, KeepsAtMostCapacityUnits) {
  TFormattedText text;
  text.Create(2, 1);  // capacity 4: three units and the terminator
  text.SetText(Units("あいうえ"));
  // The text is already full, so the appended character is dropped and the terminator stays at
  // index 3.
  text.AppendText(qelib::Utf8ToCp932("お"));
  text.Layout(nullptr);
  EXPECT_EQ(text.Source()[2], fixtures::Unit("う"));
  EXPECT_EQ(text.Source()[3], kUnitEnd);
  // The source keeps "う" but the grid has one row of two units, so it is not shown.
  EXPECT_EQ(fixtures::Rows(text), (Rows{"あい"}));
}

TEST(FormattedTextLayout, AppendDropsALeadByteWithoutTrail) {
  TFormattedText text;
  text.Create(8, 1);
  // In CP932 0x82 opens a two-byte character. With nothing after it there is no whole unit to
  // store.
  text.AppendText(qelib::Utf8ToCp932("あ") + "\x82");
  ASSERT_EQ(text.Source()[0], fixtures::Unit("あ"));
  EXPECT_EQ(text.Source()[1], kUnitEnd);
}

// Random Japanese text without line breaks: every row but the last ends
// because it filled up, so no row may start with a character that must not
// start one or end with one that must not end one. The exceptions are the
// first row (the text may start that way), a row left with one character
// because everything after it belongs to a group that may not be split, and
// a row whose last character went
// down ahead of two closing characters: the layout does not look at the new
// row end again.
TEST(FormattedTextLayout, RandomTextObeysTheRules) {
  // More than half of the pool is punctuation bound by a rule, so rows often end at awkward
  // places.
  const Rows pool = {"あ", "い", "漢", "字", "ア", "a",  "っ", "ゃ", "、", "。", "」",
                     "』", "ー", "！", "？", "「", "『", "（", "￥", "≪",  "…"};
  // A fixed seed repeats the same texts on each run, so a failure can be reproduced.
  std::mt19937 random(8);
  for (int32_t round = 0; round < 3000; ++round) {
    const int32_t width = 3 + int32_t(random() % 28);
    const int32_t lines = 1 + int32_t(random() % 6);
    std::string utf8;
    // Up to width * lines + 7 units, so some texts are empty or short and some are longer than the
    // grid.
    const int32_t length = int32_t(random() % uint32_t(width * lines + 8));
    for (int32_t i = 0; i < length; ++i) utf8 += pool[random() % pool.size()];
    const std::vector<TTextUnit> units = Units(utf8);
    // Positions past the end of the text count as not closing, so looking two units ahead needs no
    // further check.
    auto notAtStartAt = [&](size_t i) { return i < units.size() && IsNotAtLineStart(units[i]); };
    TFormattedText text;
    text.Create(width, lines);
    text.SetText(units);
    text.Layout(nullptr);
    size_t nextRowStart = 0;
    // The last used row is left out because it may end wherever the text ends or is cut.
    for (int32_t r = 0; r + 1 < text.LinesUsed(); ++r) {
      const int32_t len = text.LineLength(r);
      // The text has no line breaks or escapes, so the row lengths add up to the index in units at
      // which the next row begins.
      nextRowStart += size_t(len);
      ASSERT_GT(len, 0);
      ASSERT_LE(len, width + 1);
      const bool keptOne = len == 1;
      const std::string where = utf8 + " width " + std::to_string(width) + " row " + std::to_string(r);
      // The unit at nextRowStart is the one that went down; the two behind it are the closing
      // characters that pulled it along.
      const bool movedAheadOfClosing = notAtStartAt(nextRowStart + 1) && notAtStartAt(nextRowStart + 2);
      EXPECT_TRUE(!IsNotAtLineEnd(text.GridUnit(r, len - 1)) || keptOne || movedAheadOfClosing) << where;
      EXPECT_TRUE(!IsNotAtLineStart(text.GridUnit(r + 1, 0)) || keptOne) << where;
      // One unit over the width is allowed for a hanging closing character and nothing else.
      if (len == width + 1) {
        EXPECT_TRUE(IsNotAtLineStart(text.GridUnit(r, width))) << where;
      }
    }
  }
}

TEST(FormattedTextReveal, HalfWidthSpacesComeWithTheNextCharacter) {
  TFormattedText text;
  text.Create(10, 2);
  text.SetText(Units("あ いう"));
  text.Layout(nullptr);
  EXPECT_EQ(qelib::Cp932ToUtf8(text.DisplayLine(0)), "");
  EXPECT_FALSE(text.Reveal(1));
  EXPECT_EQ(qelib::Cp932ToUtf8(text.DisplayLine(0)), "あ");
  // The argument is a total from the start of the text, not a step. Two characters bring the space
  // between them along, so RevealedCount is 2 while RevealedUnits is 3.
  EXPECT_FALSE(text.Reveal(2));
  EXPECT_EQ(qelib::Cp932ToUtf8(text.DisplayLine(0)), "あ い");
  EXPECT_EQ(text.RevealedCount(), 2);
  EXPECT_EQ(text.RevealedUnits(0), 3);
}

TEST(FormattedTextReveal, ReportsCompletion) {
  struct TCase {
    const char* text;
    int32_t width, lines, n;
    bool complete;
  };
  // Reveal reports true when it stops on the last row with nothing left, or at the start of an
  // empty row. "あいう" at width 2 shows its last character with n = 3, but that is row 1 of 3, so it
  // takes n = 4 to report completion.
  const TCase cases[] = {
      {"あいう", 2, 3, 2, false},                                 // end of a row that is not the last
      {"あいう", 2, 3, 3, false},                                 // n ran out inside row 1, not the last row
      {"あいう", 2, 3, 4, true},                                  // stopped at the start of the empty row
      {"あい", 2, 3, 2, false},                                   // one full row: one more step reports it
      {"あい", 2, 3, 3, true},     {"あいうえ", 2, 2, 3, false},  // last row, a character still follows
      {"あいうえ", 2, 2, 4, true}, {"あいうえ", 2, 2, TFormattedText::kRevealAll, true},
      {"", 4, 2, 1, true},
  };
  for (const TCase& c : cases) {
    TFormattedText text;
    text.Create(c.width, c.lines);
    text.SetText(Units(c.text));
    text.Layout(nullptr);
    EXPECT_EQ(text.Reveal(c.n), c.complete) << c.text << " n=" << c.n;
  }
}

TEST(FormattedTextRecord, RoundTripsAndRejectsDamage) {
  TFormattedText text;
  text.Create(5, 2);
  text.SetText(Units("あいうえおかき"));
  text.Layout(nullptr);
  std::vector<uint8_t> image(size_t(text.SavedSize()));
  // Two bytes for each unit of capacity, used or not, plus 8 bytes.
  ASSERT_EQ(image.size(), size_t(text.Capacity() * 2 + 8));
  ASSERT_EQ(text.SaveTo(image.data()), int32_t(image.size()));

  TFormattedText loaded;
  ASSERT_EQ(loaded.LoadFrom({}, image.data(), int32_t(image.size())), int32_t(image.size()));
  EXPECT_EQ(fixtures::Rows(loaded), (Rows{"あいうえお", "かき"}));

  // One missing byte rejects the record, and the object is left not created instead of half
  // filled.
  EXPECT_EQ(loaded.LoadFrom({}, image.data(), int32_t(image.size()) - 1), -1);
  EXPECT_FALSE(loaded.Created());
  EXPECT_EQ(loaded.LoadFrom({}, image.data(), 7), -1);

  // A width of 0 marks an empty text: the record ends after 8 bytes even though the next field is
  // 9, and the object saves as 8 bytes again.
  const uint8_t empty[8] = {0, 0, 0, 0, 9, 0, 0, 0};
  EXPECT_EQ(loaded.LoadFrom({}, empty, 8), 8);
  EXPECT_EQ(loaded.SavedSize(), 8);

  // The first field is the width. It must be refused by its range before a buffer size is worked
  // out from it, since a product with 0x7FFFFFFF can overflow.
  for (int32_t bad : {-1, TFormattedText::kMaxWidth + 1, 0x7FFFFFFF}) {
    std::vector<uint8_t> huge = image;
    qelib::WriteI32(huge.data(), bad);
    EXPECT_EQ(loaded.LoadFrom({}, huge.data(), int32_t(huge.size())), -1) << bad;
  }
}

}  // namespace
