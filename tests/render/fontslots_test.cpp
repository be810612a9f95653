/*
 * Checks how font settings become per-slot parameters, and how the renderer turns those parameters
 * into glyph caches and drawn text. The first test needs no renderer: it works on the parameter
 * list alone. The others compose frames or fill cue lists, then read back caches, pixels and dirty
 * rectangles. A change made through a slot's parameter pointer is followed by a rebuild of that
 * slot before text is drawn with it. The last test covers a line wipe, whose drawer reports the
 * area it touched.
 */
#include <gtest/gtest.h>

#include "render/renderfixture.h"
#include "resources/customglyph.h"
#include "text/glyphcode.h"

namespace {

using platform::TRect;

TEST(FontParameters, SlotsFollowTheScaleAndTheFontSettings) {
  // The twins of the reading slots follow the text size too, and take the
  // outline in high contrast; the game's slots never change size with it.
  struct TCase {
    float scale;
    // Width 0 is expected to give one strike and width 1 five.
    int32_t fontWidth, decoration;
    int32_t slot0, slot5, strikes, expectedDecoration;
    // A percentage, applied to the twins only.
    int32_t textSize;
    bool highContrast;
    int32_t twin0, twin1, twinDecoration;
  };
  const TCase cases[] = {
      {1.0f, 0, 1, 28, 16, 1, kDecorationShadow, 100, false, 28, 32, kDecorationShadow},
      {0.8f, 1, 2, 22, 12, 5, kDecorationFrame, 200, false, 44, 51,
       kDecorationFrame},  // trunc(44.8), trunc(51.2)
      {0.5f, 0, 7, 14, 8, 1, kDecorationNone, 150, true, 21, 24,
       kDecorationFrame},  // unknown decorations draw none
      {1.0f, 0, 1, 28, 16, 1, kDecorationShadow, 900, false, 56, 64,
       kDecorationShadow},  // sizes stop at 200 %
  };
  for (const TCase& c : cases) {
    const auto p =
        MakeFontParameters(c.scale, c.fontWidth, "IPAGothic", c.decoration, c.textSize, c.highContrast);
    ASSERT_EQ(p.size(), size_t(kAllFontSlotCount));
    EXPECT_EQ(p[0].width, c.slot0);
    EXPECT_EQ(p[0].height, c.slot0);
    EXPECT_EQ(p[5].width, c.slot5);
    EXPECT_EQ(p[3].strikes, c.strikes);
    EXPECT_EQ(p[6].decoration, c.expectedDecoration);
    EXPECT_EQ(p[1].capacity, 2048);
    EXPECT_EQ(p[2].faceName, std::optional<qelib::TString>("IPAGothic"));
    // Scale and text size are multiplied before the result is cut to a whole number: 32 * 0.8 * 2
    // = 51.2 gives 51, where cutting 25.6 to 25 first would give 50.
    EXPECT_EQ(p[size_t(TwinFontSlot(0))].height, c.twin0);
    EXPECT_EQ(p[size_t(TwinFontSlot(1))].width, c.twin1);
    EXPECT_EQ(p[size_t(TwinFontSlot(2))].decoration, c.twinDecoration);
    EXPECT_EQ(p[size_t(TwinFontSlot(2))].strikes, c.strikes);
  }
  // A slot that has no twin maps to itself.
  EXPECT_EQ(TwinFontSlot(3), 3);
  qelib::TString name = "Gone Mincho";
  int32_t width = 1;
  // True means the setting was changed: the unlisted family becomes the default name, and the bold
  // width is reset with it.
  EXPECT_TRUE(CheckFontSetting({"IPAGothic"}, name, width));
  EXPECT_EQ(name, "MS Gothic");
  EXPECT_EQ(width, 0);
  // A listed family and the default name (which no system lists) keep the
  // bold width.
  for (const char* kept : {"IPAGothic", "MS Gothic"}) {
    name = kept;
    width = 1;
    EXPECT_FALSE(CheckFontSetting({"IPAGothic"}, name, width)) << kept;
    EXPECT_EQ(name, kept);
    EXPECT_EQ(width, 1) << kept;
  }
}

// The fixture creates kFontSlotCount slots, so the twins do not exist in its renderer.
class FontSlots : public fixtures::TRenderFixture {};

TEST_F(FontSlots, EverySlotDrawsTheDollarSignFromItsPicture) {
  const int32_t dollar = ReadGlyphChar(resources::kDollarGlyphCode, 0).index;
  for (int32_t slot = 0; slot < kFontSlotCount; ++slot) {
    GlyphCache* cache = renderer.Fonts().Cache(slot);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->CustomCount(), 1);
    cache->EnsureGlyph(resources::kDollarGlyphCode);
    // One past the capacity lies outside the numbers 1 to Capacity(), so the picture takes none of
    // them.
    EXPECT_EQ(cache->MapEntry(dollar), cache->Capacity() + 1) << slot;
  }
  EXPECT_EQ(renderer.Fonts().Cache(kFontSlotCount), nullptr);
  const resources::TPalettePicture picture = resources::DollarGlyphPicture();
  EXPECT_EQ(picture.width, 48);
  EXPECT_EQ(picture.Pixels().size(), 48u * 48u);
}

TEST_F(FontSlots, FrameTextIsDrawnFromTheOutlineAndCoversItsWholeBox) {
  TFontParameter* p = renderer.Fonts().Parameter(4);
  p->decoration = kDecorationFrame;
  p->strikes = 5;
  // The fields set through the pointer reach the cache with this rebuild; five strikes give the
  // radius 2 behind the offset of -2.
  renderer.RebuildFont(4);
  int32_t dx = 0, dy = 0;
  ASSERT_TRUE(renderer.Fonts().FrameOffset(4, dx, dy));
  EXPECT_EQ(dx, -2);
  // The offsets are captured by value, so the returned frame can be run on any renderer.
  auto frame = [=](const char* text) {
    return [=](VOveruv& r) {
      r.BeginCueList(true);
      r.Fonts().EnsureString(4, text);
      r.AddFrameText(8 + dx, 8 + dy, 4, text, 24, 24, 0xFFFFFF, 1.0f);
    };
  };
  // The outline of the solid block reaches 26 pixels to the right of the
  // item (x = 32), past the layout box Measure gives (w + r = 26 wide, to
  // x = 32 exclusive); the next cell must be repainted when it goes.
  Compose(frame("\x82\xA0"));
  EXPECT_EQ(renderer.BackBuffer()[20 * 1280 + 32], 0xFFFFFFu);
  Compose(frame(""));
  // The outline covers 6 to 32 inclusive both across and down. With cells of 32 pixels that
  // touches two columns and two rows, hence four cells.
  EXPECT_EQ(Stats().dirtyCells, 4);
  // The fresh renderer has the fixture's settings, without the outline of slot 4, so the
  // comparison uses the frame that draws no text.
  EXPECT_TRUE(SameAsFromScratch(frame("")));
}

TEST_F(FontSlots, DecoratedTextAddsItsShadowOrOutlineFirst) {
  TFontParameter* p = renderer.Fonts().Parameter(2);
  p->decoration = kDecorationFrame;
  renderer.RebuildFont(2);  // strikes 1: radius 1
  struct TCase {
    int32_t slot, decoration;
    std::vector<std::array<int32_t, 4>> items;  // kind, x, y, colour
  };
  const TCase cases[] = {
      {0, kDecorationNone, {{kCueText, 10, 20, 0x123456}}},
      {0, kDecorationShadow, {{kCueText, 12, 22, 0}, {kCueText, 10, 20, 0x123456}}},
      {2, kDecorationFrame, {{kCueFrameText, 9, 19, 0}, {kCueText, 10, 20, 0x123456}}},
      {0, kDecorationFrame, {{kCueText, 10, 20, 0x123456}}},  // the slot has no outline
  };
  for (const TCase& c : cases) {
    renderer.BeginCueList(false);
    // The decoration comes from the call, not from the slot: slot 0 is set up with a shadow, yet
    // draws plain text when asked for none. The shadow goes 2 pixels right and down, the outline
    // back by its radius, 10 - 1 = 9.
    renderer.AddDecoratedText(10, 20, c.slot, "\x82\xA0", 20, 24, 0x123456, c.decoration);
    const auto cues = renderer.Cues().Current();
    // Must stop the test on a mismatch, because the loop below indexes the expected items by the
    // cue count.
    ASSERT_EQ(cues.size(), c.items.size()) << c.decoration;
    for (size_t i = 0; i < cues.size(); ++i) {
      EXPECT_EQ((std::array{cues[i].kind, int32_t(cues[i].x), int32_t(cues[i].y), int32_t(cues[i].colour)}),
                c.items[i])
          << c.decoration << " item " << i;
    }
    // 0x2A0 is the index of the character drawn. Nothing here calls EnsureString, so adding the
    // text has to load the glyph.
    EXPECT_NE(renderer.Fonts().Cache(c.slot)->MapEntry(0x2A0), 0);
  }
}

TEST_F(FontSlots, MenuChoicesRebuildEverySlotKeepingItsGlyphs) {
  renderer.Fonts().EnsureString(3, "\x82\xA0");
  renderer.ApplyFontSettings("\x82\x6C\x82\x72 Mincho", 1, 2);
  // The name is given in code page 932 and must reach the rasteriser as UTF-8, with its full-width
  // letters kept.
  EXPECT_EQ(fonts.log.family, "\xEF\xBC\xAD\xEF\xBC\xB3 Mincho");
  for (int32_t slot = 0; slot < kFontSlotCount; ++slot) {
    const GlyphCache* cache = renderer.Fonts().Cache(slot);
    EXPECT_EQ(cache->Decoration(), kDecorationFrame);
    EXPECT_EQ(cache->Radius(), 2);  // five strikes
    EXPECT_EQ(cache->CustomCount(), 1);
  }
  // The glyph was loaded before the settings changed and is not asked for again, so the rebuild
  // itself must have redrawn it.
  EXPECT_NE(renderer.Fonts().Cache(3)->MapEntry(0x2A0), 0);
}

TEST_F(FontSlots, AnotherTextSizeRecreatesOnlyTheTwinsAtTheirNewSize) {
  VOveruv large;
  // A separate renderer with kAllFontSlotCount slots is needed to have twins at all.
  large.Init(1280, 720, 16, 256, kAllFontSlotCount, MakeFontParameters(1.0f, 0, "", 1), 1.0f, &fonts);
  large.Fonts().EnsureString(0, "\x82\xA0");
  large.ApplyFontParameters(MakeFontParameters(1.0f, 0, "", 1, 175, false));
  int32_t w = 0, h = 0;
  ASSERT_TRUE(large.Fonts().CellSize(TwinFontSlot(0), w, h));
  // 28 * 175 / 100 = 49.
  EXPECT_EQ(w, 49);
  ASSERT_TRUE(large.Fonts().CellSize(0, w, h));
  EXPECT_EQ(w, 28);
  EXPECT_NE(large.Fonts().Cache(0)->MapEntry(0x2A0), 0);  // the game's slot was left alone
  EXPECT_EQ(large.Fonts().Cache(TwinFontSlot(0))->CustomCount(), 1);
}

TEST_F(FontSlots, ALineWipeReportsWhatItTouched) {
  // This drawer paints one row but reports forty, which shows that the dirty area is taken from
  // the returned rectangle.
  renderer.SetLineWipeDrawer([](const TCue& cue, uint32_t* screen, int32_t width, int32_t) {
    for (int32_t x = 0; x < width; ++x) screen[cue.wipeProgress * width + x] = 0xFFFFFF;
    return TRect{0, cue.wipeProgress, width, cue.wipeProgress + 40};
  });
  Compose([](VOveruv& r) {
    r.BeginCueList(true);
    r.AddLineWipe(fixtures::kBackground, 3, 50);
  });
  Compose([](VOveruv& r) {
    r.BeginCueList(true);
    r.AddLineWipe(fixtures::kBackground, 3, 100);
  });
  // Each entry covers 32 screen rows: entry 3 is 96 to 128 and entry 4 is 128 to 160, so the
  // reported 100 to 140 is split at 128. The first wipe's 50 to 90 falls in entries 1 and 2.
  EXPECT_EQ(rects[3], (TRect{0, 100, 1280, 128}));
  EXPECT_EQ(rects[4], (TRect{0, 128, 1280, 140}));
  EXPECT_EQ(renderer.BackBuffer()[100 * 1280], 0xFFFFFFu);
}

}  // namespace
