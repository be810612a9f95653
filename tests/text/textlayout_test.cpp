// Line breaking of proportional text with the pinned proportional font, the
// typing effect over an overlay, the fixed-pitch layout against the message
// window's own, the fit check, and what the shaper gives: kerning and a font
// chosen by language.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framedtext/textfixture.h"
#include "platform/fonts/textshaper.h"
#include "text/fontparameter.h"
#include "text/framedtext.h"
#include "text/messagemaker.h"
#include "text/overlayfit.h"
#include "text/overlaypainter.h"
#include "text/shapedfont.h"
#include "text/textdrawsink.h"
#include "text/textlayout.h"
#include "text/windowstyle.h"

namespace {

constexpr int32_t kPixelHeight = 24;

class ProportionalLayout : public testing::Test {
protected:
  void SetUp() override {
    shaper = platform::CreateFileShaper(platform::kPinnedProportionalFontFile);
    ASSERT_NE(shaper, nullptr) << platform::kPinnedProportionalFontFile
                               << " is missing: scripts/setup.sh installs fonts-dejavu-core";
    face = shaper->OpenFace("en", "", kPixelHeight);
    ASSERT_NE(face, nullptr);
    layout = std::make_unique<TProportionalLayout>(*shaper, *face);
  }

  int32_t WidthOf(const std::string& text) { return layout->Lay(text, 1 << 20).LongestLine(); }

  std::vector<std::string> Lines(const std::string& text, int32_t width) {
    std::vector<std::string> lines;
    for (const TLaidLine& line : layout->Lay(text, width).lines) lines.push_back(line.text);
    return lines;
  }

  std::unique_ptr<platform::TTextShaper> shaper;
  std::unique_ptr<platform::TShapingFace> face;
  std::unique_ptr<TProportionalLayout> layout;
};

TEST_F(ProportionalLayout, BreaksAtWordsAndCutsWordsLongerThanTheLineAtClusters) {
  // "e" with a combining acute accent, a thumbs-up with a skin tone and a
  // family joined by zero-width joiners: each one cluster.
  const std::string accent = "e\xCC\x81";
  const std::string thumbs = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";
  const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
  struct TCase {
    const char* what;
    std::string text;
    std::string fitting;  // the line is as wide as this text
    std::vector<std::string> lines;
  };
  const std::vector<TCase> cases = {
      {"spaces", "the quick brown fox", "the quick brown", {"the quick brown", "fox"}},
      {"spaces at a break vanish", "the quick    brown", "the quick", {"the quick", "brown"}},
      {"after a hyphen", "well-known", "well-kno", {"well-", "known"}},
      {"a word longer than the line", "mmmmmmmmmm", "mmmm", {"mmmm", "mmmm", "mm"}},
      {"a long word after a short one", "a mmmmmm", "mmmm", {"a", "mmmm", "mm"}},
      {"explicit line breaks", "one\ntwo\n\nthree", "one two three", {"one", "two", "", "three"}},
      {"combining marks",
       accent + accent + accent + accent,
       accent + accent,
       {accent + accent, accent + accent}},
      {"emoji", family + thumbs + family, family, {family, thumbs, family}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Lines(c.text, WidthOf(c.fitting)), c.lines) << c.what;
  }
}

TEST_F(ProportionalLayout, RevealsOneClusterPerCharacterTheReaderSees) {
  const TLaidText laid = layout->Lay("Cafe\xCC\x81 \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD!", 1 << 20);
  ASSERT_EQ(laid.lines.size(), 1u);
  EXPECT_EQ(laid.ClusterCount(), 7);  // C a f é space 👍🏽 !
  int32_t lastX = -1;
  for (const TLaidGlyph& glyph : laid.lines[0].glyphs) {
    EXPECT_GE(glyph.x, lastX);
    lastX = glyph.x;
  }
}

// A translation file is outside input: broken UTF-8 and a window too narrow
// for anything still give lines, a cluster or more each, within the text.
TEST_F(ProportionalLayout, MalformedTextAndNoWidthStillLayOut) {
  const std::string broken = "ab\xFF\xFE c\xE3\x81 d\xC3";
  for (const int32_t width : {0, -5, 40}) {
    const TLaidText laid = layout->Lay(broken, width);
    ASSERT_FALSE(laid.lines.empty());
    std::string joined;
    for (const TLaidLine& line : laid.lines) {
      EXPECT_FALSE(line.clusters.empty()) << width;
      joined += line.text;
    }
    EXPECT_LE(joined.size(), broken.size());
  }
}

TEST_F(ProportionalLayout, ShapingKernsPairs) {
  auto advance = [&](std::string_view text) {
    int32_t sum = 0;
    for (const platform::TShapedGlyph& g : face->Shape(text)) sum += g.advance;
    return sum;
  };
  EXPECT_LT(advance("AV"), advance("A") + advance("V"));
  platform::TGlyphCoverage coverage;
  EXPECT_TRUE(face->Render(face->Shape("A")[0].glyph, coverage));
  EXPECT_GT(coverage.width, 0);
  EXPECT_FALSE(face->Render(0xFFFFFF, coverage));
}

TEST_F(ProportionalLayout, FitCheckCountsTheLinesAPageAndAChoiceRowNeed) {
  const TWindowStyle& style = *WindowStyle(0);
  std::unique_ptr<TTextLayout> english = LayoutForLanguage(*shaper, "en", "", style);
  ASSERT_NE(english, nullptr);
  const TOverlayFit fits = FitOverlay(*english, {"Mina", "It has stopped raining.", "en"}, style);
  EXPECT_EQ(fits.linesNeeded, 1);
  EXPECT_TRUE(fits.Fits());
  std::string longText;
  for (int i = 0; i < 12; ++i) longText += "The rain sounded a little farther away than before. ";
  const TOverlayFit overflows = FitOverlay(*english, {"", longText, "en"}, style);
  EXPECT_EQ(overflows.linesAvailable, style.lines);
  EXPECT_GT(overflows.linesNeeded, style.lines);
  EXPECT_FALSE(overflows.Fits());
  EXPECT_TRUE(RowFits(*english, "Go home", 300));
  EXPECT_FALSE(RowFits(*english, "Go home through the park and the long way round", 300));

  // Japanese is measured in the window's own columns.
  std::unique_ptr<TTextLayout> japanese = LayoutForLanguage(*shaper, "ja", "", style);
  const std::string row(size_t(style.columns) + 1, 'a');
  EXPECT_EQ(FitOverlay(*japanese, {"", row, "ja"}, style).linesNeeded, 2);
}

// The fixed pitch gives the message window's lines: same breaks (the kinsoku
// rules included) and a column per character.
TEST(FixedPitchLayout, LaysOutAsTheMessageWindowDoes) {
  const std::string body =
      "雨の音が、少しだけ遠くなった。\n窓を開けると、夜の冷たい空気が部屋に流れこんでくる。"
      "明日はきっと晴れるだろう――そう思いながら、私は「おやすみ」とつぶやいた。";
  constexpr int32_t kPitch = 28, kColumns = 12;
  TFormattedText window;
  window.Create(kColumns, TFormattedText::kMaxLines);
  window.SetText(fixtures::Units(body));
  window.Layout(nullptr);
  TFixedPitchLayout layout(kPitch);
  const TLaidText laid = layout.Lay(body, kColumns * kPitch);
  ASSERT_EQ(int32_t(laid.lines.size()), window.LinesUsed());
  for (int32_t row = 0; row < window.LinesUsed(); ++row) {
    const TLaidLine& line = laid.lines[size_t(row)];
    ASSERT_EQ(int32_t(line.glyphs.size()), window.LineLength(row)) << row;
    EXPECT_EQ(line.width, window.LineLength(row) * kPitch);
    for (int32_t column = 0; column < window.LineLength(row); ++column) {
      EXPECT_EQ(line.glyphs[size_t(column)].glyph, window.GridUnit(row, column));
      EXPECT_EQ(line.glyphs[size_t(column)].x, column * kPitch);
    }
  }
}

// Records what the overlay painter adds: glyphs of each line and the name.
class TRecordingSink : public TTextDrawSink {
public:
  explicit TRecordingSink(TShapedFont& font) : font(font) {}
  void AddDecoratedText(int32_t, int32_t, int32_t, std::string_view, int32_t, int32_t, uint32_t,
                        int32_t) override {}
  GlyphCache* FontCache(int32_t) override { return nullptr; }
  TShapedFont* ShapedFont(const std::string&, int32_t) override { return &font; }
  void AddShapedText(int32_t, int32_t baseline, const std::string&, int32_t,
                     std::span<const TLaidGlyph> glyphs, uint32_t, int32_t) override {
    runs.push_back({baseline, int32_t(glyphs.size())});
  }
  struct TRun {
    int32_t baseline;
    int32_t glyphs;
  };
  std::vector<TRun> runs;

private:
  TShapedFont& font;
};

// The overlay's clusters show in step with the page's own characters, and
// its name once the page's first character shows.
TEST_F(ProportionalLayout, OverlayRevealsInStepWithThePage) {
  const TWindowStyle& style = *WindowStyle(0);
  TShapedFont font(*shaper, shaper->OpenFace("en", "", OverlayFontHeight(style)));
  const std::vector<TTextUnit> body = fixtures::Units("あいうえおかきくけこ");  // ten characters
  const std::vector<TTextUnit> name = fixtures::Units("ミナ");
  std::unique_ptr<TFramedText> page = MakePage({body, true, name, false, {}}, nullptr, nullptr);
  page->SetOverlay({"Mina", "abcdefghijklmnopqrstuv", "en"});  // twenty-two clusters
  ASSERT_TRUE(DrawsOverlay(*page));
  auto shown = [&](int32_t characters) {
    page->Reveal(characters);
    TRecordingSink sink(font);
    TOverlayPainter(sink, kDecorationShadow).Draw(*page, style, 0xFFFFFF, nullptr);
    return sink.runs;
  };
  EXPECT_TRUE(shown(0).empty());
  const auto part = shown(6);  // six of eleven characters, the closing bracket included
  ASSERT_EQ(part.size(), 2u);  // body and name
  EXPECT_EQ(part[0].glyphs, 12);
  EXPECT_EQ(part[1].baseline - part[0].baseline, style.nameY - style.textY);
  EXPECT_EQ(shown(TFormattedText::kRevealAll)[0].glyphs, 22);

  page->SetOverlay({"", "", "ja"});
  EXPECT_FALSE(DrawsOverlay(*page));
}

TEST(TextShaper, FindsAFontByLanguageAndTakesAChosenFamily) {
  std::unique_ptr<platform::TTextShaper> shaper = platform::CreateTextShaper();
  std::unique_ptr<platform::TShapingFace> russian = shaper->OpenFace("ru", "", kPixelHeight);
  ASSERT_NE(russian, nullptr);
  EXPECT_FALSE(russian->Shape("\xD0\x94\xD0\xB0").empty());
  std::unique_ptr<platform::TShapingFace> serif = shaper->OpenFace("en", "DejaVu Serif", kPixelHeight);
  ASSERT_NE(serif, nullptr);
  EXPECT_EQ(std::filesystem::path(serif->File()).filename(), "DejaVuSerif.ttf");
  EXPECT_EQ(platform::CreateFileShaper("/nonexistent/font.ttf"), nullptr);
}

}  // namespace
