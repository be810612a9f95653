/*
 * Checks the glyph cache against a fake font of solid blocks and thin lines, from rendering and
 * eviction to outlines, measuring and drawing. Tests size the fixture's cache with Create, ensure
 * the characters they need, and reach a cell through the character's code index and its map entry.
 * Entry 0 means not cached, font glyphs count up from 1 as they arrive, and custom glyphs are
 * numbered above the capacity. Characters must be ensured before they are drawn, and a flush or
 * rebuild can renumber them, so entries are looked up afresh each time.
 */
#include "text/glyphcache.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "glyphs/fakerasteriser.h"
#include "graphics/blendtables.h"
#include "text/glyphcode.h"

namespace {

// Text reaches the cache as Shift-JIS bytes, two for each of these characters.
constexpr char kHiraganaA[] = "\x82\xA0";  // あ
constexpr char kHairline[] = "\x88\xEA";   // 一, drawn by the fake face as a one-sample line
constexpr char kDollar[] = "\x81\x90";     // full-width dollar sign

class GlyphCacheTest : public testing::Test {
protected:
  // Cells are square, w by w. Decoration 2 adds the outline plane and 1 leaves it out; the missing
  // font name selects the default face.
  void Create(int32_t w, int32_t strikes, int32_t decoration, int32_t capacity = 2048) {
    cache.Create(&fonts, graphics::SharedBlendTables().product.data(), w, w, strikes, decoration, capacity,
                 std::nullopt);
  }
  // An outline cell has rows of w + 2 x radius bytes instead of w, so callers must index the two
  // planes differently.
  const uint8_t* CellOf(std::string_view bytes, bool framePlane = false) const {
    return cache.Cell(cache.MapEntry(ReadGlyphChar(bytes, 0).index), framePlane);
  }
  int32_t Index(std::string_view bytes) const { return ReadGlyphChar(bytes, 0).index; }

  // Declared before the cache, which is given its address, so that it is destroyed after it.
  fixtures::TFakeRasteriser fonts;
  GlyphCache cache;
};

TEST_F(GlyphCacheTest, OpensTheDefaultFaceAtFourTimesTheCellLessTheBaselineRoom) {
  Create(24, 1, 1);
  EXPECT_EQ(fonts.log.family, "MS Gothic");
  EXPECT_EQ(fonts.log.emHeight, 86);  // trunc(4 * 24 * 0.9)
  cache.Create(&fonts, graphics::SharedBlendTables().product.data(), 24, 24, 1, 1, 2048,
               qelib::TString("\x82\x6C\x82\x72 Mincho"));  // full-width "MS"
  // The Shift-JIS name arrives at the rasteriser as UTF-8: each full-width letter turns from two
  // bytes into three.
  EXPECT_EQ(fonts.log.family, "\xEF\xBC\xAD\xEF\xBC\xB3 Mincho");
}

TEST_F(GlyphCacheTest, TheCharacterAfterAFullCacheFlushesEverything) {
  Create(16, 1, 1);
  std::vector<std::string> characters;
  // Each lead byte gives 188 characters, trail bytes 0x40 to 0xFC without 0x7F, which is no trail
  // byte in Shift-JIS. The 2049 needed, one more than the capacity, run from lead 0x88 into 0x92.
  for (int32_t lead = 0x88; characters.size() < 2049; ++lead) {
    for (int32_t trail = 0x40; trail <= 0xFC && characters.size() < 2049; ++trail) {
      if (trail != 0x7F) characters.push_back({char(lead), char(trail)});
    }
  }
  for (size_t i = 0; i < 2048; ++i) cache.EnsureGlyph(characters[i]);
  EXPECT_EQ(cache.Used(), 2048);
  EXPECT_EQ(cache.MapEntry(Index(characters[0])), 1);
  const int64_t rendered = cache.RenderCount();
  cache.EnsureGlyph(characters[2047]);  // already cached: no work
  EXPECT_EQ(cache.RenderCount(), rendered);

  cache.EnsureGlyph(characters[2048]);
  // The newcomer is not lost in the flush: it takes entry 1 of the emptied cache.
  EXPECT_EQ(cache.Used(), 1);
  EXPECT_EQ(cache.MapEntry(Index(characters[2048])), 1);
  EXPECT_EQ(cache.MapEntry(Index(characters[0])), 0);
  cache.EnsureGlyph(characters[0]);  // rendered again on demand
  EXPECT_EQ(cache.MapEntry(Index(characters[0])), 2);
  // One rendering for the newcomer and one for the first character, which the flush had dropped.
  EXPECT_EQ(cache.RenderCount(), rendered + 2);
}

TEST_F(GlyphCacheTest, StrikesEmboldenAtQuarterPixelOffsets) {
  EXPECT_EQ((std::array{glyphs::StrikeOffset(0), glyphs::StrikeOffset(1), glyphs::StrikeOffset(2),
                        glyphs::StrikeOffset(3), glyphs::StrikeOffset(4), glyphs::StrikeOffset(5)}),
            (std::array{0, 1, -1, 2, -2, 3}));
  // The hairline sits on the cell's centre column, sample 2w.
  struct TCase {
    int32_t strikes;
    uint8_t left, centre;  // coverage of columns w/2 - 1 and w/2
  };
  // A pixel is 4 x 4 samples and n strikes draw at offsets 0 to n. One line covers 4 of 16
  // samples, 255 / 4 = 63; two cover 8, 127. With five strikes the lines lie at samples -2 to 3
  // from the centre: four fill the centre column, 255, and two fall in the left one, 127.
  for (const TCase& c : {TCase{0, 0, 63}, TCase{1, 0, 127}, TCase{5, 127, 255}}) {
    Create(24, c.strikes, 1);
    cache.EnsureGlyph(kHairline);
    const uint8_t* cell = CellOf(kHairline);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell[12 * 24 + 11], c.left) << c.strikes;
    EXPECT_EQ(cell[12 * 24 + 12], c.centre) << c.strikes;
  }
}

TEST_F(GlyphCacheTest, HalfWidthGlyphsMoveIntoTheLeftHalfKeepingTheirEdges) {
  Create(24, 0, 2);
  // Has to be set before the characters are ensured, since the face reads it while rendering.
  fonts.log.edgeBoxWidth = 4 * 24;  // ink in the outermost sample columns only
  cache.EnsureString("|A");
  const uint8_t* edges = CellOf("|");
  ASSERT_NE(edges, nullptr);
  EXPECT_GT(edges[12 * 24 + 0], 0) << "the outermost inked column is kept";
  const uint8_t* a = CellOf("A");
  for (int32_t y = 0; y < 24; ++y) {
    for (int32_t x = 12; x < 24; ++x) ASSERT_EQ(a[y * 24 + x], 0) << x << "," << y;
  }
  EXPECT_EQ(a[20 * 24 + 5], 255);
  // Nothing of the right half shows up in the outline either.
  const uint8_t* frame = CellOf("A", true);
  const int32_t r = cache.Radius(), frameWidth = 24 + 2 * r;
  for (int32_t y = 0; y < frameWidth; ++y) {
    // Ink in columns 0 to 11 shifts by r in the outline cell and spreads r further, so the last
    // column it can reach is 11 + 2r.
    for (int32_t x = 12 + 2 * r; x < frameWidth; ++x) ASSERT_EQ(frame[y * frameWidth + x], 0);
  }
}

TEST_F(GlyphCacheTest, FrameCellsDilateByTheRadius) {
  for (const auto& [strikes, radius] : {std::pair{1, 1}, std::pair{5, 2}}) {
    Create(16, strikes, 2);
    EXPECT_EQ(cache.Radius(), radius);
    int32_t dx = 0, dy = 0;
    ASSERT_TRUE(cache.FrameOffset(dx, dy));
    // The outline is drawn this far up and left of the glyph, which keeps it centred on it.
    EXPECT_EQ(dx, -radius);
    cache.EnsureGlyph(kHairline);
    const uint8_t* cell = CellOf(kHairline);
    const uint8_t* frame = CellOf(kHairline, true);
    const int32_t fw = 16 + 2 * radius;
    // Every coverage pixel reaches the whole square around it, saturating.
    for (int32_t y = 0; y < 16; ++y) {
      for (int32_t x = 0; x < 16; ++x) {
        int32_t sum = 0;
        for (int32_t oy = -radius; oy <= radius; ++oy) {
          for (int32_t ox = -radius; ox <= radius; ++ox) {
            const int32_t sx = x + ox, sy = y + oy;
            // Neighbours beyond the cell's edge count as empty.
            if (sx >= 0 && sy >= 0 && sx < 16 && sy < 16) sum += cell[sy * 16 + sx];
          }
        }
        ASSERT_EQ(frame[(y + radius) * fw + x + radius], std::min(255, sum)) << x << "," << y;
      }
    }
  }
  Create(16, 1, 1);
  int32_t dx = 0, dy = 0;
  EXPECT_FALSE(cache.FrameOffset(dx, dy));
}

TEST_F(GlyphCacheTest, MeasureWalksHalfAndFullWidthCharacters) {
  Create(24, 1, 2);  // radius 1
  struct TCase {
    const char* text;
    bool framePlane;
    int32_t width, height;
  };
  // Within a line, each character but the last adds its pitch, 26 or half of it, and the last adds
  // its own width, 24 or 12. The widest line decides: the case with a line break is 26 + 24 = 50
  // wide and two lines, 60, high. The frame plane adds 1 to both at radius 1, even to an empty
  // string.
  const TCase cases[] = {
      {"", false, 0, 0},
      {"", true, 1, 1},
      {"A", false, 12, 30},
      {"AB", false, 13 + 12, 30},  // half the pitch, half the cell
      {"\x82\xA0"
       "A",
       false, 26 + 12, 30},  // full pitch after a full-width character
      {"A\x82\xA0", false, 13 + 24, 30},
      {"\x82\xA0\n\x82\xA0\x82\xA0", false, 26 + 24, 60},
      {"AB", true, 25 + 1, 30 + 1},
  };
  for (const TCase& c : cases) {
    // Starting at -1 shows that an empty string still writes its zeros.
    int32_t width = -1, height = -1;
    cache.Measure(c.text, 26, 30, c.framePlane, width, height);
    EXPECT_EQ(width, c.width) << c.text;
    EXPECT_EQ(height, c.height) << c.text;
  }
}

TEST_F(GlyphCacheTest, DrawStringBlendsThroughTheProductTable) {
  Create(16, 1, 1);
  // The literal is split because a hex escape takes in every hex digit after it, and A is one.
  cache.EnsureString(
      "\x82\xA0"
      "A");
  const auto& T = graphics::SharedBlendTables();
  const uint32_t background = 0x00336699, colour = 0x00C08040;
  const uint8_t* wide = CellOf(kHiraganaA);
  const uint8_t* narrow = CellOf("A");
  for (float opacity : {1.0f, 0.0f, 0.5f, 3.0f}) {
    std::vector<uint32_t> pixels(40 * 20, background);
    cache.DrawString({pixels.data(), 40, 20, 40}, {0, 0, 40, 20}, 2, 1,
                     "\x82\xA0"
                     "A",
                     colour, opacity, 18, 20, false);
    // Opacity 0.5 gives 127, and 3.0 is capped at 255 instead of wrapping.
    const uint32_t q = opacity == 0.0f ? 0 : std::min(255u, uint32_t(opacity * 255.0f));
    for (int32_t y = 0; y < 20; ++y) {
      for (int32_t x = 0; x < 40; ++x) {
        uint32_t a = 0;
        // The text starts at (2, 1), so the first cell covers columns 2 to 17. The pitch of 18
        // puts the A at column 20, where only the 8 columns of its left half may draw.
        if (y >= 1 && y < 17 && x >= 2 && x < 18) a = wide[(y - 1) * 16 + x - 2];
        if (y >= 1 && y < 17 && x >= 20 && x < 28) a = narrow[(y - 1) * 16 + x - 20];
        if (opacity != 1.0f) a = T.T(a, q);
        uint32_t expected = background;
        if (a != 0) {
          expected = 0;
          for (int32_t shift : {0, 8, 16}) {
            const uint32_t d = (background >> shift) & 0xFF, c = (colour >> shift) & 0xFF;
            expected |= uint32_t(T.T(a, c) + T.T(255 - a, d)) << shift;
          }
        }
        ASSERT_EQ(pixels[size_t(y * 40 + x)], expected) << opacity << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(GlyphCacheTest, DrawStringStaysInsideTheClipAndSkipsWhatWasNotEnsured) {
  Create(16, 1, 1);
  cache.EnsureString("\x82\xA0");
  std::vector<uint32_t> pixels(64 * 16, 0);
  // The text starts above and to the left of the target, and the clip's right edge is exclusive,
  // so only columns 5 to 8 may change. The second character was never ensured.
  cache.DrawString({pixels.data(), 64, 16, 64}, {5, 0, 9, 16}, -3, -2, "\x82\xA0\x82\xA2", 0xFFFFFF, 1.0f, 16,
                   16, false);
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 64; ++x) {
      if (x < 5 || x >= 9) {
        ASSERT_EQ(pixels[size_t(y * 64 + x)], 0u) << x << "," << y;
      }
    }
  }
}

TEST_F(GlyphCacheTest, MalformedBytesNeverReachTheCodeMap) {
  Create(16, 1, 2);
  // Bytes that lead no pair in Shift-JIS, lead bytes with nothing after them, and a byte followed
  // by zero. The last string needs its explicit length, or it would end at the zero.
  const std::string bad[] = {"\xA0\x41", "\xDF", "\x82", "A\x82", std::string("\xC3\x00", 2)};
  std::vector<uint32_t> pixels(64 * 16, 0);
  for (const std::string& text : bad) {
    cache.EnsureString(text);
    int32_t w = 0, h = 0;
    cache.Measure(text, 16, 16, true, w, h);
    cache.DrawString({pixels.data(), 64, 16, 64}, {0, 0, 64, 16}, 0, 0, text, 0xFFFFFF, 1.0f, 16, 16, true);
  }
  EXPECT_EQ(cache.Used(), 1);  // only "A"
}

TEST_F(GlyphCacheTest, CustomGlyphsReplaceOnlyCharactersNotYetCached) {
  std::vector<uint32_t> white(8 * 8, 0xFFFFFFFFu);
  const TGlyphPicture picture{8, 8, white.data()};

  Create(16, 1, 1, 4);
  cache.EnsureGlyph(kDollar);
  cache.RegisterCustomGlyph(kDollar, picture);
  EXPECT_EQ(cache.MapEntry(Index(kDollar)), 1) << "already cached: the font glyph stays";

  // Creating again empties the cache, so this time the picture is registered before a font glyph
  // exists.
  Create(16, 1, 1, 4);
  cache.RegisterCustomGlyph(kDollar, picture);
  cache.EnsureGlyph(kDollar);
  EXPECT_EQ(cache.MapEntry(Index(kDollar)), 4 + 1);
  EXPECT_EQ(CellOf(kDollar)[0], 255);  // white: grey (2R + 4G + B) / 7
  // Custom glyphs take no room from the font glyphs' capacity.
  EXPECT_EQ(cache.Used(), 0);

  // Custom glyphs survive a flush and a rebuild, which also gives them an
  // outline when the frame decoration is switched on.
  for (const char* c : {"a", "b", "c", "d", "e"}) cache.EnsureGlyph(c);
  EXPECT_EQ(cache.MapEntry(Index(kDollar)), 0);
  cache.EnsureGlyph(kDollar);
  EXPECT_EQ(cache.MapEntry(Index(kDollar)), 4 + 1);
  cache.Rebuild(5, 2, 4, std::nullopt);
  EXPECT_EQ(cache.CustomCount(), 1);
  EXPECT_EQ(cache.MapEntry(Index(kDollar)), 4 + 1);
  // After the flush "e" was the only font glyph left, and the rebuild renders it again.
  EXPECT_NE(cache.MapEntry('e'), 0);
  const uint8_t* frame = CellOf(kDollar, true);
  EXPECT_EQ(frame[0], 255) << "outline made for the new radius";
}

TEST_F(GlyphCacheTest, RebuildKeepsCachedCharactersInAscendingOrder) {
  Create(16, 1, 1);
  cache.EnsureString("zA\x82\xA0");
  cache.Rebuild(5, 1, 2048, std::nullopt);
  // In order of arrival z had entry 1 and A entry 2; the rebuild numbers them by character code,
  // so entries from before it are no longer valid.
  EXPECT_EQ(cache.MapEntry('A'), 1);
  EXPECT_EQ(cache.MapEntry('z'), 2);
  EXPECT_EQ(cache.MapEntry(Index(kHiraganaA)), 3);
  EXPECT_EQ(cache.Radius(), 2);
}

}  // namespace

namespace {

// Random bytes, positions, clips, pitches and opacities: nothing may read or
// write outside the cache or the target (run under the sanitizers).
TEST_F(GlyphCacheTest, RandomInputStaysInsideEveryBuffer) {
  // The fixed seed makes a failing round repeatable.
  std::mt19937 random(11);
  Create(12, 5, 2, 64);
  std::vector<uint32_t> pixels(50 * 30, 0);
  for (int32_t round = 0; round < 3000; ++round) {
    std::string text(random() % 12, '\0');
    for (char& c : text) c = char(random());
    // Gives -range to range inclusive: any(40) is 0 to 80 less 40. Pitches can so be zero or
    // negative, and clips inverted or wholly outside the target.
    const auto any = [&](int32_t range) { return int32_t(random() % uint32_t(2 * range + 1)) - range; };
    cache.EnsureString(text);
    // Every second round passes a picture without pixels, and the text may be empty or malformed.
    cache.RegisterCustomGlyph(text, {3, 2, round % 2 ? pixels.data() : nullptr});
    int32_t w = 0, h = 0;
    cache.Measure(text, any(40), any(40), round % 2, w, h);
    cache.Extent(text, any(1000), any(1000), any(40), any(40), round % 3 == 0);
    cache.DrawString({pixels.data(), 50, 30, 50}, {any(60), any(60), any(60), any(60)}, any(70), any(40),
                     text, uint32_t(random()), float(any(300)) / 100.0f, any(40), any(40), round % 2);
  }
  EXPECT_LE(cache.Used(), 64);
}

}  // namespace
