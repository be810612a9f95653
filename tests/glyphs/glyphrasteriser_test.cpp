// The FreeType rasteriser with the fonts of this machine. Skipped where no
// font covers Japanese.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/blendtables.h"
#include "platform/fonts/glyphrasteriser.h"
#include "text/glyphcache.h"
#include "text/glyphcode.h"

namespace {

class FreeTypeGlyphs : public testing::Test {
protected:
  void SetUp() override {
    rasteriser = platform::CreateFreeTypeRasteriser();
    // Skipping in SetUp also keeps the test body from running, so the tests may rely on at least
    // one Japanese family.
    if (rasteriser->JapaneseFamilies().empty()) GTEST_SKIP() << "no Japanese font installed";
  }
  std::unique_ptr<platform::TGlyphRasteriser> rasteriser;
};

TEST_F(FreeTypeGlyphs, ListsJapaneseFamiliesWithoutVerticalFaces) {
  const std::vector<std::string> families = rasteriser->JapaneseFamilies();
  EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
  for (const std::string& name : families) {
    EXPECT_FALSE(name.empty());
    // A leading '@' is how Windows marks the vertical variant of a font. Indexing an empty
    // std::string at 0 yields the terminator, so this line is harmless even after the check above
    // fails.
    EXPECT_NE(name[0], '@');
  }
}

TEST_F(FreeTypeGlyphs, RendersMonochromeJapaneseGlyphs) {
  auto face = rasteriser->OpenFace("MS Gothic", 86);
  ASSERT_NE(face, nullptr);
  platform::TGlyphImage image;
  ASSERT_TRUE(face->Render(U'\u3042', image));  // あ
  // The fonts differ between machines, so the size and ink checks are loose lower bounds rather
  // than exact values.
  EXPECT_GT(image.width, 40);
  EXPECT_GT(image.advance, 60);
  // The image holds one byte per pixel, 0 or 1, which lets the count below measure ink directly.
  EXPECT_TRUE(std::all_of(image.bits.begin(), image.bits.end(), [](uint8_t b) { return b <= 1; }));
  EXPECT_GT(std::count(image.bits.begin(), image.bits.end(), 1), 200);
}

TEST_F(FreeTypeGlyphs, CachedGlyphsLandInsideTheirCells) {
  GlyphCache cache;
  cache.Create(rasteriser.get(), graphics::SharedBlendTables().product.data(), 24, 24, 1, 1, 2048,
               std::nullopt);
  // The literal is split because a hex escape takes every hex digit that follows: unsplit, the A
  // would be read as part of \xA0.
  cache.EnsureString(
      "\x82\xA0"
      "A");
  for (const char* c : {"\x82\xA0", "A"}) {
    // The path to a cell is bytes to index, index to map entry, entry to cell; EnsureString has to
    // come first.
    const uint8_t* cell = cache.Cell(cache.MapEntry(ReadGlyphChar(c, 0).index), false);
    ASSERT_NE(cell, nullptr);
    int32_t ink = 0, full = 0, rightHalf = 0;
    for (int32_t y = 0; y < 24; ++y) {
      for (int32_t x = 0; x < 24; ++x) {
        ink += cell[y * 24 + x] != 0;
        full += cell[y * 24 + x] == 255;
        if (x >= 12) rightHalf += cell[y * 24 + x] != 0;
      }
    }
    EXPECT_GT(ink, 20) << c;
    EXPECT_GT(full, 5) << c;
    // The one-byte A may fill just the left half of its 24-pixel cell, so columns 12 to 23 must
    // stay empty.
    if (c[0] == 'A') {
      EXPECT_EQ(rightHalf, 0);
    }
  }
}

// The pinned font: every family asked for comes from the one file, so the
// glyph is the same whatever the machine's fontconfig would choose.
TEST(FileGlyphs, EveryFamilyComesFromThePinnedFile) {
  EXPECT_EQ(platform::CreateFileRasteriser("/nonexistent/font.ttf"), nullptr);
  auto pinned = platform::CreateFileRasteriser(platform::kPinnedFontFile);
  ASSERT_NE(pinned, nullptr) << platform::kPinnedFontFile << " is missing: scripts/setup.sh installs it";
  EXPECT_EQ(pinned->JapaneseFamilies(), std::vector<std::string>{"IPAGothic"});
  platform::TGlyphImage gothic, other;
  ASSERT_TRUE(pinned->OpenFace("MS Gothic", 48)->Render(U'\u96E8', gothic));  // 雨
  ASSERT_TRUE(pinned->OpenFace("DejaVu Serif", 48)->Render(U'\u96E8', other));
  EXPECT_EQ(gothic.bits, other.bits);
  // A full-width character advances by the whole requested size, 48.
  EXPECT_EQ(gothic.advance, 48);
}

}  // namespace
