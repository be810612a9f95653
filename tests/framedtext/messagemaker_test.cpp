/*
 * Checks that MakeMessage turns text units and variables into a finished page in a TAllText, how
 * VariableToInt narrows floats, and what window style 0 holds. The message tests pass a
 * TMapVariables whose temporaries steer position, layout and the keeping of earlier pages, then
 * inspect the page through the list or the returned TMadeMessage. The sink is optional and, where
 * given, shows which glyphs were prepared.
 */
#include "text/messagemaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "framedtext/fakesink.h"
#include "framedtext/textfixture.h"
#include "text/alltext.h"
#include "text/glyphcode.h"
#include "text/textvariables.h"
#include "text/windowstyle.h"

using fixtures::Units;

namespace {

class TMapVariables : public TTextVariables {
public:
  float Temporary(int32_t index) const override {
    // An index the test did not set reads 0, so a variable has its zero meaning unless a test asks
    // otherwise.
    const auto found = temporaries.find(index);
    return found == temporaries.end() ? 0.0f : found->second;
  }
  qelib::TString StringVariable(int32_t number) const override {
    return number == 0 ? qelib::Utf8ToCp932("太郎") : qelib::TString();
  }
  std::map<int32_t, float> temporaries;
};

TEST(MessageMaker, BuildsANamedPageFromTheVariables) {
  TMapVariables variables;
  variables.temporaries = {{kWindowPositionVariable, 3.7f}, {kLayoutOptionsVariable, 2.0f}};
  fixtures::TFakeSink sink;
  TAllText all;
  // With kKeepWindowsVariable unset and so 0, this blank page must not remain beside the new one:
  // the count below is 1.
  all.InsertFirst(new TFramedText);

  // "太郎", 38 characters and the appended bracket: 41 characters, two
  // rows of the window (30 and 11) and two backlog lines of 36.
  std::string utf8 = "$0";
  for (int32_t i = 0; i < 38; ++i) utf8 += "あ";
  const std::vector<TTextUnit> units = Units(utf8);
  const TTextSpan spans[] = {{0, 2, 11}};
  const TMadeMessage made = MakeMessage(all, {units, true, Units("$0"), false, spans}, &variables, &sink);

  ASSERT_EQ(all.Count(), 1);
  ASSERT_EQ(all.At(0), made.text);
  const TFramedText& text = *made.text;
  EXPECT_EQ(text.FrameStyle(), 0);
  EXPECT_EQ(text.Width(), 30);
  EXPECT_EQ(text.Lines(), 4);
  EXPECT_EQ(text.Position(), 3);
  EXPECT_EQ(text.LayoutOptions(), kCentreBlock);
  EXPECT_FALSE(text.AlreadyRead());
  EXPECT_EQ(qelib::Cp932ToUtf8(text.Name().DisplayLine(0)), "太郎");
  EXPECT_EQ(text.RevealedCount(), 0);
  EXPECT_EQ(text.LineLength(1), 11);
  EXPECT_EQ(made.backlogLines, 3);
  EXPECT_EQ(text.SpanValueAt(1, 0), 11);
  // The bracket's glyph is already cached although no character is revealed yet.
  EXPECT_NE(sink.cache.MapEntry(ReadGlyphChar(qelib::Utf8ToCp932("」"), 0).index), 0);
}

TEST(MessageMaker, KeepsEarlierPagesOnlyWhileAsked) {
  TMapVariables variables;
  TAllText all;
  const std::vector<TTextUnit> first = Units("一"), second = Units("二");
  MakeMessage(all, {.body = first}, &variables, nullptr);
  MakeMessage(all, {.body = second}, &variables, nullptr);
  EXPECT_EQ(all.Count(), 1);

  variables.temporaries[kKeepWindowsVariable] = 1.0f;
  MakeMessage(all, {.body = first}, &variables, nullptr);
  ASSERT_EQ(all.Count(), 2);
  // New pages go in at index 0, so the older one moves to index 1.
  EXPECT_EQ(all.At(0)->Source()[0], fixtures::Unit("一"));
  EXPECT_EQ(all.At(1)->Source()[0], fixtures::Unit("二"));
}

TEST(MessageMaker, ConvertsVariablesSafely) {
  EXPECT_EQ(VariableToInt(-3.9f), -3);
  EXPECT_EQ(VariableToInt(7.5f), 7);
  // Casting NaN, infinity or a value beyond int32_t is undefined in C++, so these have to give 0
  // without reaching the cast.
  EXPECT_EQ(VariableToInt(NAN), 0);
  EXPECT_EQ(VariableToInt(INFINITY), 0);
  EXPECT_EQ(VariableToInt(1e20f), 0);
}

}  // namespace

namespace {

TEST(WindowStyle, HoldsStyleZeroAndItsDerivedValues) {
  ASSERT_EQ(WindowStyleCount(), 1);
  const TWindowStyle* style = WindowStyle(0);
  ASSERT_NE(style, nullptr);
  EXPECT_STREQ(style->frameImage, "frame_base");
  EXPECT_EQ(style->selector243, kSelectorUnused);
  EXPECT_EQ(style->frameSlot, 240);
  EXPECT_EQ(style->Position(8).x, 0);
  EXPECT_EQ(style->Position(9).y, 0);
  EXPECT_EQ(WindowStyle(1), nullptr);
  // An index off either end of the table gives null, which is why the pointer is asserted before
  // its use above.
  EXPECT_EQ(WindowStyle(-1), nullptr);
  EXPECT_EQ(MaxStyleLines(), 4);
  EXPECT_EQ(StyleColumnCounts(), std::vector<int32_t>{30});
}

}  // namespace
