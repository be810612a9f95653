/*
 * Checks what TMessagePainter sends to a text sink for a page: runs of characters with position,
 * colour, pitch and decoration, then the name plate, name and opening bracket. The fixture's Add
 * builds a laid-out, fully revealed page and puts it first in the list, so At(0) is the page added
 * last. Tests may then change settings, reveal count or pointer before drawing, and compare the
 * items the fake sink collected in drawing order. The painter sees settings changed after its
 * construction.
 */
#include "text/messagepainter.h"

#include <gtest/gtest.h>

#include "config/settings.h"
#include "framedtext/fakesink.h"
#include "framedtext/textfixture.h"
#include "text/alltext.h"
#include "text/fontparameter.h"
#include "text/windowstyle.h"

using fixtures::TTextItem;
using fixtures::Units;

namespace {

// Colours without a top byte: the fixture stores them in the settings with 0xFF or 0x80 on top,
// and the drawn items must carry the low 24 bits alone.
constexpr uint32_t kNormal = 0x112233;
constexpr uint32_t kNew = 0x445566;
constexpr const char* kPlate = "<plate>";

// Style 0: text at (160, 520), pitch 28, line height 32, 30 columns, 4 lines,
// name centred on x 188 at y 462.
class MessagePainterTest : public ::testing::Test {
protected:
  MessagePainterTest() : painter(sink, settings) {
    settings.TextColorNormal = int32_t(0xFF000000 | kNormal);
    settings.TextColorNewText = int32_t(0x80000000 | kNew);
    settings.FontDecoration = kDecorationFrame;
    // The plate is drawn through a callback; a marker item takes its place so that its order among
    // the texts can be compared.
    painter.SetNamePlate([this](const TWindowStyle&, const TPageGeometry&) {
      sink.items.push_back({0, 0, 0, kPlate, 0, 0, 0, 0});
    });
  }

  TFramedText& Add(const char* body, const char* name = nullptr, int32_t options = 0, bool read = true) {
    auto* text = new TFramedText;
    text->Setup(30, 4, 0, 0, options, 0, read, 0);
    text->SetText(Units(body));
    if (name) {
      // Added before Layout, so the closing bracket is wrapped with the body and counts as the
      // page's last character.
      text->AppendText(qelib::Utf8ToCp932("」"));
      text->SetName(Units(name), nullptr);
    }
    text->Layout(nullptr);
    text->Reveal(TFormattedText::kRevealAll);
    all.InsertFirst(text);
    return *text;
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const TTextItem& item : sink.items) texts.push_back(item.text);
    return texts;
  }

  fixtures::TFakeSink sink;
  TSettings settings;
  TMessagePainter painter;
  TAllText all;
};

TEST_F(MessagePainterTest, ColoursByReadStateAndPlacesLines) {
  Add("あい\nう", nullptr, 0, false);
  painter.Draw(*all.At(0));
  ASSERT_EQ(sink.items.size(), 2u);
  const TTextItem& first = sink.items[0];
  EXPECT_EQ(first.text, "あい");
  EXPECT_EQ(first.x, 160);
  EXPECT_EQ(first.y, 520);
  EXPECT_EQ(first.colour, kNew);
  EXPECT_EQ(first.pitch, 28);
  EXPECT_EQ(first.lineHeight, 32);
  EXPECT_EQ(first.decoration, kDecorationFrame);
  EXPECT_EQ(sink.items[1].y, 552);

  sink.items.clear();
  Add("あ");
  painter.Draw(*all.At(0));
  EXPECT_EQ(sink.items.at(0).colour, kNormal);
}

TEST_F(MessagePainterTest, CentresLinesAndTheBlock) {
  struct TCase {
    int32_t options;
    int32_t x0, y0, x1;
  };
  // Lines of 4 and 1 characters: centring moves them by 28 * (30 - n) / 2,
  // the block of 2 lines down by 32 * (4 - 2) / 2.
  const TCase cases[] = {{0, 160, 520, 160},
                         {kCentreLines, 160 + 28 * 26 / 2, 520, 160 + 28 * 29 / 2},
                         {kCentreBlock, 160, 552, 160},
                         {kCentreLines | kCentreBlock, 160 + 28 * 26 / 2, 552, 160 + 28 * 29 / 2}};
  // Each line is centred by its own length: 4 characters shift by 28 * 26 / 2 = 364 to x 524, 1
  // character by 406 to x 566.
  for (const TCase& c : cases) {
    sink.items.clear();
    all.Clear();
    Add("あいうえ\nお", nullptr, c.options);
    painter.Draw(*all.At(0));
    ASSERT_EQ(sink.items.size(), 2u);
    EXPECT_EQ(sink.items[0].x, c.x0) << c.options;
    EXPECT_EQ(sink.items[0].y, c.y0) << c.options;
    EXPECT_EQ(sink.items[1].x, c.x1) << c.options;
  }
}

TEST_F(MessagePainterTest, DrawsSpansAsRunsAndFindsThemUnderThePointer) {
  TFramedText& text = Add("あいうえお");
  text.AddSpan(1, 2, 99);
  text.Reveal(4);
  // x 221 falls in the cell from 216 to 243, the third character of the line and the second of the
  // span.
  painter.SetPointer(160 + 28 * 2 + 5, 520 + 10);
  const TSpanHit hit = painter.Draw(text);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"あ", "いう", "え"}));
  EXPECT_EQ(sink.items[1].x, 188);
  EXPECT_EQ(sink.items[1].colour, kSpanColour);
  EXPECT_EQ(sink.items[2].x, 244);
  EXPECT_EQ(sink.items[2].colour, kNormal);
  ASSERT_TRUE(hit.Found());
  EXPECT_EQ(hit.index, 0);
  EXPECT_EQ(hit.value, 99);
  EXPECT_EQ(TMessagePainter::CursorFor(hit), kLinkCursor);

  struct TPointer {
    int32_t x, y;
  };
  // Over a plain character, just above and below the line band (which
  // reaches (32 - 28) / 2 above the line), and left of the line.
  for (const TPointer p : {TPointer{160 + 5, 530}, {188, 517}, {188, 550}, {159, 530}}) {
    // With the line at y 520 the band covers 518 to 549, so 517 and 550 miss by one pixel; x 188
    // is on the span itself, leaving y alone to decide.
    painter.SetPointer(p.x, p.y);
    const TSpanHit miss = painter.Draw(text);
    EXPECT_FALSE(miss.Found()) << p.x << "," << p.y;
    EXPECT_EQ(TMessagePainter::CursorFor(miss), TCursorKind::Normal);
  }
}

TEST_F(MessagePainterTest, NamedMessageShowsPlateNameAndBracket) {
  Add("あい", "名前");
  painter.Draw(*all.At(0));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"あい」", kPlate, "名前", "「"}));
  EXPECT_EQ(sink.items[2].x, 188 - 28 * 4 / 2);
  EXPECT_EQ(sink.items[2].y, 462);
  EXPECT_EQ(sink.items[3].x, 160 - 28);
  EXPECT_EQ(sink.items[3].y, 520);
}

TEST_F(MessagePainterTest, DotNameShowsOnlyTheBracket) {
  Add("あい", ".");
  painter.Draw(*all.At(0));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"あい」", "「"}));
}

TEST_F(MessagePainterTest, NameWaitsForTheFirstCharacter) {
  TFramedText& text = Add("あい", "名");
  // Add revealed everything; setting the count back to 0 must hold back plate, name and bracket
  // along with the body.
  text.Reveal(0);
  painter.Draw(text);
  EXPECT_TRUE(sink.items.empty());
}

TEST_F(MessagePainterTest, DrawsOldestFirstAndSkipsUnknownStyles) {
  Add("一");
  Add("二");
  auto* orphan = new TFramedText;
  // Style 7 is not in the style table, so this page must be skipped without stopping the others.
  // Add always uses style 0, hence the setup by hand.
  orphan->Setup(30, 4, 7, 0, 0, 0, true, 0);
  orphan->SetText(Units("三"));
  orphan->Layout(nullptr);
  orphan->Reveal(TFormattedText::kRevealAll);
  all.InsertFirst(orphan);
  painter.DrawAll(all);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"一", "二"}));
}

// A named page of 62 characters at each text size: the page re-wraps into
// the columns that fit the same width, the window grows upward by its extra
// lines and the taller name line, and the text area's bottom stays at 648.
TEST_F(MessagePainterTest, LargerTextRewrapsThePageAndRaisesTheWindow) {
  struct TCase {
    int32_t percent;
    bool highContrast;
    int32_t slot, pitch, lineHeight, lines, textY, nameY, nameX;
    uint32_t colour;
    int32_t decoration;
  };
  const int32_t twin = TwinFontSlot(0);
  // With the closing bracket the page has 63 characters. At 150 percent, 30 * 28 / 42 = 20 columns
  // give 4 lines, 4 * 48 - 4 * 32 = 64 pixels more than the normal window's 128; at 200 percent,
  // 15 columns give 5 lines and 192 more. The name rises by that amount and by the growth of one
  // line, 16 or 32.
  const TCase cases[] = {
      {100, false, 0, 28, 32, 3, 520, 462, 188 - 28 * 4 / 2, kNormal, kDecorationFrame},
      {150, false, twin, 42, 48, 4, 648 - 4 * 48, 462 - 64 - 16, 188 - 42 * 4 / 2, kNormal, kDecorationFrame},
      {200, false, twin, 56, 64, 5, 648 - 5 * 64, 462 - 192 - 32, 188 - 56 * 4 / 2, kNormal,
       kDecorationFrame},
      {100, true, twin, 28, 32, 3, 520, 462, 188 - 28 * 4 / 2, kContrastText, kDecorationFrame},
  };
  // Shadow is set so that the high-contrast case, which must draw a frame, differs from the
  // setting.
  settings.FontDecoration = kDecorationShadow;
  for (const TCase& c : cases) {
    settings.TextSize = c.percent;
    settings.HighContrast = c.highContrast;
    sink.items.clear();
    all.Clear();
    std::string body;
    for (int32_t i = 0; i < 6; ++i) body += "あいうえおかきくけこ";
    TFramedText& text = Add((body + "さし").c_str(), "名前");
    // The start is the column count plus one, so 31, 21 or 16: the second character of line two at
    // that size.
    text.AddSpan(30 * 28 / c.pitch + 1, 2, 7);
    // Over the second character of the second line.
    painter.SetPointer(160 + c.pitch + 3, c.textY + c.lineHeight + 3);
    const TSpanHit hit = painter.Draw(text);
    const size_t lineItems = sink.items.size() - 3;  // plate, name and bracket follow the lines
    EXPECT_EQ(sink.items.front().y, c.textY) << c.percent;
    EXPECT_EQ(sink.items.front().slot, c.slot) << c.percent;
    EXPECT_EQ(sink.items.front().pitch, c.pitch) << c.percent;
    EXPECT_EQ(sink.items.front().lineHeight, c.lineHeight) << c.percent;
    EXPECT_EQ(sink.items.front().colour, c.colour) << c.percent;
    EXPECT_EQ(sink.items.front().decoration, c.highContrast ? kDecorationFrame : kDecorationShadow);
    // The span splits line two into several runs, so the last line is found from the end of the
    // runs, not by line number.
    EXPECT_EQ(sink.items[lineItems - 1].y, c.textY + (c.lines - 1) * c.lineHeight) << c.percent;
    const TTextItem& name = sink.items[lineItems + 1];
    EXPECT_EQ(name.text, "名前");
    EXPECT_EQ(name.y, c.nameY) << c.percent;
    EXPECT_EQ(name.x, c.nameX) << c.percent;
    EXPECT_EQ(sink.items.back().x, 160 - c.pitch) << c.percent;
    EXPECT_TRUE(hit.Found()) << c.percent;
    // Every character is drawn once, however the page is wrapped.
    std::string drawn;
    for (size_t i = 0; i < lineItems; ++i) drawn += sink.items[i].text;
    EXPECT_EQ(drawn, body + "さし」") << c.percent;
  }
}

TEST_F(MessagePainterTest, LargerTextShowsWhatThePageRevealed) {
  settings.TextSize = 200;
  TFramedText& text = Add("あいうえおかきくけこさしすせそたちつてと");
  // At 30 columns the page is a single row, but at double size 15 fit: the 17 revealed characters
  // become rows of 15 and 2.
  text.Reveal(17);
  painter.Draw(text);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"あいうえおかきくけこさしすせそ", "たち"}));
}

}  // namespace
