/*
 * Checks incremental composition from both sides: how little is redrawn, and that the picture
 * still equals a full redraw. A frame is a function that refills the item list, so a test can
 * compose it on the fixture's renderer, which remembers the frame before, and then compare it with
 * one made from scratch. The renderer redraws the 32-pixel cells where the new list differs from
 * the old and reports the changed area in rects and unionRect. The order of the compositions
 * therefore matters, and Stats() is read after the one it describes.
 */
#include <gtest/gtest.h>

#include <random>

#include "render/renderfixture.h"

namespace {

using fixtures::kBackground;
using fixtures::kOpaqueTile;
using fixtures::kRows;
using fixtures::kSprite;
using fixtures::TFrame;
using platform::TRect;

// Left lies past right and top past bottom, so growing it by a rectangle on the screen gives
// exactly that rectangle. An unchanged row or frame reports it.
constexpr TRect kEmpty{1280, 720, 0, 0};

// The background is item 0 of the list, so it counts towards the unchanged prefix and as a draw in
// cells rebuilt from the bottom. The frame holds its own copy of rest and can be run repeatedly.
TFrame BackgroundAnd(std::function<void(VOveruv&)> rest) {
  return [rest](VOveruv& r) {
    r.BeginCueList(false);
    r.AddImage(0, 0, kBackground, 1.0f, 0, 0);
    rest(r);
  };
}

TFrame SpriteFrame(int32_t x, int32_t y, float opacity) {
  return BackgroundAnd([=](VOveruv& r) { r.AddImage(x, y, kSprite, opacity, 0, 0); });
}

class Composition : public fixtures::TRenderFixture {};

TEST_F(Composition, TheFirstFramePaintsEverythingAndAnIdenticalOneNothing) {
  const TFrame frame = SpriteFrame(100, 100, 1.0f);
  EXPECT_EQ(Compose(frame), kRows);
  // 1280 / 32 = 40 columns; 720 / 32 = 22.5, rounded up to 23 rows.
  EXPECT_EQ(Stats().repaintedCells, 40 * 23);
  EXPECT_TRUE(SameAsFromScratch(frame));

  EXPECT_EQ(Compose(frame), kRows);
  EXPECT_EQ(Stats().repaintedCells, 0);
  EXPECT_EQ(Stats().unchangedPrefix, 2);
  EXPECT_EQ(unionRect, kEmpty);
  for (const TRect& r : rects) EXPECT_EQ(r, kEmpty);
}

TEST_F(Composition, AChangedLastItemRepaintsOnlyItsCells) {
  Compose(SpriteFrame(100, 100, 1.0f));
  // 100..164 touches cells 3, 4 and 5 both ways.
  Compose(SpriteFrame(100, 100, 0.5f));
  EXPECT_EQ(Stats().dirtyCells, 9);
  EXPECT_EQ(Stats().repaintedCells, 9);
  EXPECT_EQ(Stats().cellDraws, 18);  // background and sprite in each
  // Whole cells are reported here, since the background is drawn again too: 3 * 32 = 96 up to 6 *
  // 32 = 192.
  EXPECT_EQ(unionRect, (TRect{96, 96, 192, 192}));
  EXPECT_TRUE(SameAsFromScratch(SpriteFrame(100, 100, 0.5f)));
}

TEST_F(Composition, AMovedSpriteRepaintsItsOldAndNewCellsOnly) {
  Compose(SpriteFrame(100, 100, 1.0f));
  Compose(SpriteFrame(300, 200, 1.0f));
  EXPECT_EQ(Stats().repaintedCells, 18);
  EXPECT_EQ(Stats().cellDraws, 18);  // the background only where the sprite was
  // The old cells are rebuilt from the background up, so their full width is reported, here for
  // row 3 (y 96 to 128).
  EXPECT_EQ(rects[3], (TRect{96, 96, 192, 128}));
  // The new cells still hold the right background and only get the sprite on top, so its own
  // pixels are reported, cut to row 6 (y 192 to 224).
  EXPECT_EQ(rects[6], (TRect{300, 200, 364, 224}));
  EXPECT_TRUE(SameAsFromScratch(SpriteFrame(300, 200, 1.0f)));
}

TEST_F(Composition, OnlyFullOpacityHidesWhatLiesBelow) {
  struct TCase {
    float coverOpacity;
    int32_t cellDraws;
  };
  // A sprite under a 128 x 128 24-bit picture changes, and so does every
  // cell the picture covers, as it follows the sprite in the list. Fully
  // opaque, the picture clears those dirty cells and alone is drawn (16
  // cells); at 0.999 the background (16) and the sprite (4) are drawn again.
  for (const TCase& c : {TCase{1.0f, 16}, TCase{0.999f, 36}}) {
    // The sprite covers 32 to 96, which is 2 x 2 cells, and the picture 4 x 4. With the picture
    // not fully opaque that makes 16 + 16 + 4 = 36 draws.
    auto frame = [&](float spriteOpacity) {
      return BackgroundAnd([=](VOveruv& r) {
        r.AddImage(32, 32, kSprite, spriteOpacity, 0, 0);
        r.AddImage(0, 0, kOpaqueTile, c.coverOpacity, 0, 0);
      });
    };
    Compose(frame(1.0f));
    Compose(frame(0.5f));
    EXPECT_EQ(Stats().cellDraws, c.cellDraws) << c.coverOpacity;
    EXPECT_TRUE(SameAsFromScratch(frame(0.5f))) << c.coverOpacity;
  }
}

TEST_F(Composition, ChangesAreReportedPerCellRow) {
  auto frame = [](uint32_t colour) {
    return BackgroundAnd([=](VOveruv& r) {
      r.AddFill(0, 0, 32, 32, colour, 1.0f, 0);
      r.AddFill(640, 640, 32, 32, colour, 1.0f, 0);
    });
  };
  Compose(frame(0xFF0000));
  Compose(frame(0x00FF00));
  for (int32_t row = 0; row < kRows; ++row) {
    // The second fill starts at y = 640, and 640 / 32 is row 20.
    const TRect expected = row == 0 ? TRect{0, 0, 32, 32} : row == 20 ? TRect{640, 640, 672, 672} : kEmpty;
    EXPECT_EQ(rects[size_t(row)], expected) << row;
  }
  // One rectangle takes every row.
  frame(0x0000FF)(renderer);
  TRect single;
  EXPECT_EQ(renderer.Compose(unionRect, &single, 1), 1);
  EXPECT_EQ(single, (TRect{0, 0, 672, 672}));
  EXPECT_EQ(unionRect, single);
  // Without rectangles only the union is given.
  frame(0xFFFFFF)(renderer);
  EXPECT_EQ(renderer.Compose(unionRect, nullptr, 0), 0);
  EXPECT_EQ(unionRect, single);
}

TEST_F(Composition, ReleasingASlotThePreviousFrameDrewRepaintsEverything) {
  Compose(SpriteFrame(100, 100, 1.0f));
  Compose(BackgroundAnd([](VOveruv&) {}));
  EXPECT_EQ(Stats().repaintedCells, 9);

  // The sprite has to be in the previous frame again, or releasing its slot would not touch
  // anything that frame drew.
  Compose(SpriteFrame(100, 100, 1.0f));
  renderer.ReleaseSlot(kSprite);
  EXPECT_EQ(renderer.Cues().Current().size(), 1u);  // the sprite item is gone
  Compose(BackgroundAnd([](VOveruv& r) { r.AddImage(0, 0, kSprite, 1.0f, 0, 0); }));
  // Both the old list, after the release, and the new one hold just the background. The full
  // repaint shows that the release discarded the remembered frame instead of leaving it to be
  // compared.
  EXPECT_EQ(Stats().repaintedCells, 40 * 23);
  EXPECT_EQ(renderer.Cues().Current().size(), 1u);  // an empty slot adds nothing
}

TEST_F(Composition, TypingRepaintsTheNewCharacterOnly) {
  // The shadow is listed before the text, two pixels right and down, so one typed character
  // changes two items. The background and the fill before them form the unchanged prefix of 2.
  auto frame = [](const char* text) {
    return BackgroundAnd([=](VOveruv& r) {
      r.Fonts().EnsureString(0, text);
      r.AddFill(0, 560, 1280, 160, 0x000000, 0.5f, 0);
      r.AddText(102, 602, 0, text, 28, 32, 0x000000, 1.0f);
      r.AddText(100, 600, 0, text, 28, 32, 0xFFFFFF, 1.0f);
    });
  };
  Compose(frame("\x82\xA0\x82\xA2"));
  Compose(frame("\x82\xA0\x82\xA2\x82\xA4"));
  EXPECT_EQ(Stats().unchangedPrefix, 2);
  // Rows 18 and 19, columns 4 and 5: the new character and its shadow only,
  // and in those cells only the pixels of their boxes.
  EXPECT_EQ(Stats().repaintedCells, 4);
  const GlyphCache& cache = *renderer.Fonts().Cache(0);
  // The last argument, 4, is the number of bytes the old and new texts share: two characters of
  // two bytes. The text lies up and left of its shadow, so it gives the left and top edges and the
  // shadow the right and bottom.
  const TGlyphRect text = cache.Extent("\x82\xA0\x82\xA2\x82\xA4", 100, 600, 28, 32, false, 4);
  const TGlyphRect shadow = cache.Extent("\x82\xA0\x82\xA2\x82\xA4", 102, 602, 28, 32, false, 4);
  EXPECT_EQ(unionRect, (TRect{text.left, text.top, shadow.right, shadow.bottom}));
  EXPECT_TRUE(SameAsFromScratch(frame("\x82\xA0\x82\xA2\x82\xA4")));
  // A rebuilt font slot draws its text again.
  Compose(frame("\x82\xA0\x82\xA2\x82\xA4"));
  EXPECT_EQ(Stats().repaintedCells, 0);
  renderer.RebuildFont(0);
  Compose(frame("\x82\xA0\x82\xA2\x82\xA4"));
  // The whole text is drawn again: with its shadow it spans x 100 to 186, columns 3 to 5, in rows
  // 18 and 19.
  EXPECT_EQ(Stats().repaintedCells, 6);
  // A lead byte left alone at the end is completed by the next one; a new
  // line starts under the first.
  Compose(frame("\x82\xA0\x82"));
  Compose(frame("\x82\xA0\x82\xA2"));
  EXPECT_TRUE(SameAsFromScratch(frame("\x82\xA0\x82\xA2")));
  Compose(frame("\x82\xA0\x82\xA2\n\x82\xA4"));
  EXPECT_EQ(Stats().repaintedCells, 4);
  EXPECT_TRUE(SameAsFromScratch(frame("\x82\xA0\x82\xA2\n\x82\xA4")));
}

TEST_F(Composition, TextThatChangesRepaintsTheCharactersThatDiffer) {
  auto frame = [](const char* text) {
    return BackgroundAnd([=](VOveruv& r) {
      r.Fonts().EnsureString(0, text);
      r.AddFill(0, 560, 1280, 160, 0x000000, 0.5f, 0);
      r.AddText(102, 602, 0, text, 28, 32, 0x000000, 1.0f);
      r.AddText(100, 600, 0, text, 28, 32, 0xFFFFFF, 1.0f);
    });
  };
  struct TCase {
    const char* before;
    const char* after;
    int32_t cells;  // -1: not checked
  };
  // In the first case the second character starts at 100 + 28 = 128, exactly where column 4
  // begins, so columns 4 and 5 in two rows make 4 cells and the first character's column 3 stays
  // untouched.
  const TCase cases[] = {
      {"\x82\xA0\x82\xA2\x82\xA4", "\x82\xA0", 4},  // a page emptied from the second character
      {"\x82\xA0\x82\xA2\x82\xA4", "\x82\xA0\x82\xA2\x82\xA6", 4},   // the last character replaced
      {"\x82\xA0\x82\xA2\x82\xA4", "\x82\xA9\x82\xA2\x82\xA4", -1},  // the first one replaced
      {"", "\x82\xA0", -1},
      {"\x82\xA0\n\x82\xA2", "\x82\xA0", -1},  // the line below removed
      {"\x82\xA0\x82", "\x82\xA0", -1},        // a lead byte alone removed
  };
  for (const TCase& c : cases) {
    Compose(frame(c.before));
    Compose(frame(c.after));
    EXPECT_EQ(Stats().unchangedPrefix, 2) << c.after;
    if (c.cells >= 0) {
      EXPECT_EQ(Stats().repaintedCells, c.cells) << c.after;
    }
    EXPECT_TRUE(SameAsFromScratch(frame(c.after))) << c.after;
  }
}

TEST_F(Composition, PushedItemsComeBackAfterAnOffScreenComposition) {
  SpriteFrame(100, 100, 1.0f)(renderer);
  // Sets the background and the sprite aside while the same renderer composes another list, whose
  // picture is then copied into slot 4.
  renderer.PushCueList();
  renderer.BeginCueList(true);
  renderer.AddFill(0, 0, 64, 64, 0xFF0000, 1.0f, 0);
  renderer.ComposeWithoutOutput();
  renderer.CopyScreen(4, false);
  // Starts an empty list before the pop. The other way round, the items just brought back would be
  // cleared.
  renderer.BeginCueList(false);
  renderer.PopCueList();
  renderer.AddImage(0, 0, 4, 0, 0, 64, 64, 1.0f, 0, 0);
  ASSERT_EQ(renderer.Cues().Current().size(), 3u);
  EXPECT_EQ(renderer.Cues().Current()[1].slot, kSprite);
  EXPECT_EQ(renderer.Cues().SavedCount(), 0);
  // The composition without output forgot its frame: everything is drawn.
  renderer.Compose(unionRect, rects.data(), kRows);
  EXPECT_EQ(Stats().repaintedCells, 40 * 23);
  // The copied red square was added last and covers the corner. The mask leaves the top byte out
  // of the comparison.
  EXPECT_EQ(renderer.BackBuffer()[0] & 0xFFFFFF, 0xFF0000u);
}

TEST_F(Composition, AddOperationsScaleEdgesAndRejectWhatCannotDraw) {
  VOveruv scaled;
  Setup(scaled, 0.8f);
  scaled.BeginCueList(false);
  scaled.AddFill(0, 0, 5, 5, 0, 1.0f, 0);
  // Edges are scaled and cut to whole pixels, and the width is their difference: 5 becomes 4 and
  // 10 becomes 8, so this fill starts where the first ends. Its y of 1 becomes 0.8 and then 0.
  scaled.AddFill(5, 1, 5, 5, 0, 1.0f, 0);                  // adjacent edges stay adjacent
  scaled.AddImage(0, 0, kSprite, 0, 0, 1, 1, 1.0f, 0, 0);  // scaled to nothing
  scaled.AddImage(0, 0, 9, 1.0f, 0, 0);                    // empty slot
  scaled.AddImage(0, 0, 99, 1.0f, 0, 0);                   // no such slot
  scaled.AddText(10, 10, 7, "A", 28, 32, 0, 1.0f);         // no such font slot
  const std::string longText(300, 'A');
  scaled.AddText(10, 10, 0, longText, 28, 32, 0, 1.0f);
  scaled.AddRefreshRegion(1200, 700, 500, 500, 3);
  const auto cues = scaled.Cues().Current();
  // Two fills, the long text and the refresh region remain.
  ASSERT_EQ(cues.size(), 4u);
  EXPECT_EQ((std::array{cues[0].x, cues[0].width, cues[1].x, cues[1].width, cues[1].y}),
            (std::array<int16_t, 5>{0, 4, 4, 4, 0}));
  // The item stores at most 255 bytes of the text, while textLength keeps the full length.
  EXPECT_EQ(std::string(cues[2].text).size(), 255u);
  EXPECT_EQ(cues[2].textLength, 300);
  EXPECT_EQ((std::array{cues[2].x, cues[2].textWidth, cues[2].textHeight}),
            (std::array<int16_t, 3>{8, 22, 25}));
  // 1200 and 700 scale to 960 and 560, and 500 to 400; the right edge 1360 is cut to 1280 and the
  // bottom 960 to 720.
  EXPECT_EQ((std::array{cues[3].x, cues[3].y, cues[3].width, cues[3].height}),
            (std::array<int16_t, 4>{960, 560, 320, 160}));  // cut to the screen

  renderer.Init(1280, 720, 4, 2, 0, {}, 1.0f, nullptr);  // a list of two
  renderer.BeginCueList(true);
  renderer.AddFill(0, 0, 1, 1, 0, 1.0f, 0);
  renderer.AddFill(0, 0, 1, 1, 0, 1.0f, 0);
  // The second fill takes the last free place and must still be accepted.
  EXPECT_EQ(renderer.Cues().Current().size(), 2u);
}

TEST_F(Composition, EveryFrameMatchesTheSameFrameComposedFromScratch) {
  // The standard fixes the output of mt19937 for a seed, so a failing step number names the same
  // frame on another run.
  std::mt19937 random(7);
  auto pick = [&](int32_t n) { return int32_t(random() % uint32_t(n)); };
  for (int32_t step = 0; step < 40; ++step) {
    // The few possible values let neighbouring frames share items, which exercises reuse. A
    // spriteX of -20 hangs over the left edge.
    const int32_t spriteX = pick(3) * 50 - 20, fillY = pick(4) * 150, length = pick(5);
    const float opacity = pick(2) ? 1.0f : 0.5f;
    const bool cover = pick(2), background = pick(4) != 0;
    const TFrame frame = [=](VOveruv& r) {
      r.BeginCueList(true);
      if (background) r.AddImage(0, 0, kBackground, 1.0f, 0, 0);
      r.AddImage(spriteX, 40, kSprite, opacity, 0, 0);
      if (cover) r.AddImage(spriteX + 10, 60, kOpaqueTile, 1.0f, 0, 0);
      r.AddFill(100, fillY, 600, 90, 0x204080, opacity, 0);
      // Takes 0 to 4 whole two-byte characters, then two single-byte ones, so the text is never
      // empty and mixes both widths.
      const std::string text =
          std::string("\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8", size_t(length) * 2) + "Ab";
      r.Fonts().EnsureString(2, text);
      r.AddText(120, fillY + 10, 2, text, 20, 24, 0xFFFFFF, 1.0f);
    };
    // Here the frame is built on top of the previous step's picture, which is what the comparison
    // below puts to the test.
    Compose(frame);
    ASSERT_TRUE(SameAsFromScratch(frame)) << "step " << step;
  }
}

}  // namespace

namespace {

// Lists of any items with any coordinates, slots and texts: composing them
// must stay inside the screen and the maps (run under the sanitizers).
TEST_F(Composition, RandomItemsStayInsideEveryBuffer) {
  std::mt19937 random(13);
  // Gives a value from -range to range: any(2) is random() % 5 - 2, so -2 to 2. Negative slots,
  // sizes and opacities come up as well.
  const auto any = [&](int32_t range) { return int32_t(random() % uint32_t(2 * range + 1)) - range; };
  std::array<TRect, 3> few{};
  for (int32_t frame = 0; frame < 60; ++frame) {
    renderer.BeginCueList(frame % 2 == 0);
    for (int32_t i = 0; i < 12; ++i) {
      // 40000 is more than an int16_t holds, the type in which items keep their coordinates.
      const int32_t x = any(40000), y = any(40000), slot = any(20);
      std::string text(random() % 20, '\0');
      // Arbitrary bytes include zeros, line breaks and lead bytes without a partner.
      for (char& c : text) c = char(random());
      renderer.Fonts().EnsureString(slot, text);
      switch (random() % 6) {
        case 0:
          // The remainder keeps the sign, so images and texts land on or near the screen, while
          // fills and refresh regions use the full range.
          renderer.AddImage(x % 1400, y % 800, slot, float(any(200)) / 100.0f, any(2), 0);
          break;
        case 1:
          renderer.AddImage(x % 1400, y % 800, slot, any(300), any(300), any(2000), any(2000), 1.0f, 0, 0);
          break;
        case 2:
          renderer.AddFill(x, y, any(40000), any(40000), uint32_t(random()), float(any(200)) / 100.0f,
                           any(3));
          break;
        case 3:
          renderer.AddText(x % 1400, y % 800, slot, text, any(40), any(40), uint32_t(random()), 1.0f);
          break;
        case 4:
          renderer.AddFrameText(x % 1400, y % 800, slot, text, any(40), any(40), 0, 0.5f);
          break;
        default:
          renderer.AddRefreshRegion(x, y, any(40000), any(40000), 0);
          break;
      }
    }
    // Comes after the list is filled and before it is composed, so items already listed for the
    // slot are affected too.
    if (frame % 7 == 3) renderer.ReleaseSlot(fixtures::kSprite);
    // Every third frame offers only three rectangles, fewer than there are rows, so the rows have
    // to share them.
    renderer.Compose(unionRect, frame % 3 ? rects.data() : few.data(), frame % 3 ? fixtures::kRows : 3);
  }
  // There are no expectations on the picture; the test passes by reaching this point.
  SUCCEED();
}

}  // namespace
