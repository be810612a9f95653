// Pictures written by the encoders and read back by the loader: lossless
// codings give the same pixels, the palette codings are exact on pictures
// that fit them, and drawing from runs matches drawing expanded pixels.
#include <gtest/gtest.h>

#include <cstdlib>

#include "graphics/imageblit.h"
#include "graphics/imageedit.h"
#include "graphics/sgloader.h"
#include "graphics/tileclasses.h"
#include "orvimage/sgencoder.h"
#include "sgfixtures.h"

using namespace graphics;

namespace {

const TBlendTables& Tables() { return SharedBlendTables(); }

// Carries a picture through the encoder, a one-chunk file and the loader. The check is EXPECT
// rather than ASSERT because gtest's fatal assertions need a function that returns void.
TImageSet Encoded(const TPixelPlane& picture, int32_t coding) {
  const auto file = fixtures::File({orvimage::RgbChunk(picture, coding, {})});
  TImageSet set;
  EXPECT_TRUE(LoadImageFile(file.data(), file.size(), set, Tables()));
  return set;
}

// The set is taken by value, so expansion changes a copy and the caller's image keeps its coded
// form.
std::vector<uint32_t> Expanded(TImageSet set) {
  ExpandImage(set.First(), Tables());
  return fixtures::Plain(set.First().pixels);
}

// Averages the absolute difference over the three colour bytes; the fourth byte is left out and
// has to be checked separately. One pixel that is off by 3 in a single channel gives 1.0. b must
// be at least as long as a, and a must not be empty, or the division is 0 / 0.
double MeanColourError(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    for (int shift = 0; shift < 24; shift += 8)
      sum += std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF));
  }
  return sum / double(a.size() * 3);
}

TEST(RoundTrip, LosslessCodingsGiveTheSamePixels) {
  for (bool alpha : {false, true}) {
    const TPixelPlane picture = fixtures::Picture(70, 41, alpha);
    for (int32_t coding : {0, 1, 3}) {
      // The loader stores premultiplied pixels with inverted alpha, so the straight source picture
      // is converted the same way before comparing.
      EXPECT_EQ(Expanded(Encoded(picture, coding)), fixtures::Premultiplied(picture))
          << "coding " << coding << " alpha " << alpha;
    }
  }
}

TEST(RoundTrip, PaletteCodingsAreExactWhenThePictureFits) {
  // Few colours, and coverages that the 4-bit nibbles hold exactly.
  for (bool alpha : {false, true}) {
    // FewColours takes its index modulo 200, so it fits a 256-entry palette. With alpha, its
    // partial coverages are 31 + 16 * y for these seven rows, 31 to 127, which are all values that
    // a nibble n stands for as 16 * n + 15.
    const TPixelPlane picture = fixtures::FewColours(300, 7, alpha);
    EXPECT_EQ(Expanded(Encoded(picture, 2)), fixtures::Premultiplied(picture)) << "alpha " << alpha;
  }
  // Coding 4 gets only the opaque picture, since the encoder refuses alpha for it.
  const TPixelPlane opaque = fixtures::FewColours(300, 7, false);
  EXPECT_EQ(Expanded(Encoded(opaque, 4)), fixtures::Premultiplied(opaque));
  // Long flat rows exercise the long run forms and the wider count widths.
  TPixelPlane flat = opaque;
  // The first 290 pixels of each 300-pixel row become one colour and the last ten keep theirs, so
  // a long run is followed by changing colours.
  for (size_t i = 0; i < flat.pixels.size(); ++i)
    flat.pixels[i] = i % 300 < 290 ? 0x00102030 : flat.pixels[i];
  EXPECT_EQ(Expanded(Encoded(flat, 4)), fixtures::Premultiplied(flat));
  EXPECT_EQ(Expanded(Encoded(flat, 2)), fixtures::Premultiplied(flat));
}

TEST(RoundTrip, QuantisedCodingsStayClose) {
  // The gradients give this picture far more than 256 colours, so the palette has to approximate
  // and only bounds can be checked.
  const TPixelPlane soft = fixtures::Picture(96, 64, true);
  const std::vector<uint32_t> nibbles = Expanded(Encoded(soft, 2));
  const std::vector<uint32_t> exact = fixtures::Premultiplied(soft);
  EXPECT_LT(MeanColourError(nibbles, exact), 4.0);
  for (size_t i = 0; i < exact.size(); ++i) {
    // The nearest of the 16 coverage steps (0, 31, 47, ..., 255).
    const int coverage = 255 - int(PixelX(exact[i]));
    // Below 31 the steps are 31 apart, so coverage 15 goes to 0 and 16 goes to 31, both 15 away.
    // From 31 on they are 16 apart, so 39 is at most 8 from either neighbour. PixelX is inverted
    // coverage, which leaves the size of the difference unchanged.
    ASSERT_LE(std::abs(int(PixelX(nibbles[i])) - int(PixelX(exact[i]))), coverage < 31 ? 15 : 8) << i;
  }
  const TPixelPlane opaque = fixtures::Picture(96, 64, false);
  EXPECT_LT(MeanColourError(Expanded(Encoded(opaque, 4)), fixtures::Premultiplied(opaque)), 4.0);

  // JPEG on a smooth picture (no fine colour detail for chroma subsampling
  // to blur); the fourth byte of its pixels is 255.
  TPixelPlane smooth = opaque;
  for (size_t i = 0; i < smooth.pixels.size(); ++i) {
    const uint32_t x = uint32_t(i % 96), y = uint32_t(i / 96);
    // With x up to 95 and y up to 63 the channels stay within a byte: at most 190, at most 189,
    // and 160 to 255.
    smooth.pixels[i] = MakePixel(x * 2, y * 3, 255 - x, 255);
  }
  const auto file = fixtures::File({orvimage::JpegChunk(smooth, 95, 99, {})});
  TImageSet jpeg;
  ASSERT_TRUE(LoadImageFile(file.data(), file.size(), jpeg, Tables()));
  // The loaded pixels have 255 in the fourth byte where the expected ones have 0; this comparison
  // works because MeanColourError ignores that byte.
  EXPECT_LT(MeanColourError(fixtures::Plain(jpeg.First().pixels), fixtures::Premultiplied(smooth)), 2.0);
  EXPECT_EQ(PixelX(jpeg.First().pixels[100]), 255u);
}

TEST(RoundTrip, PlacementOnTheCanvasIsKept) {
  // The placement is canvas width, canvas height, x and y; the picture's own 5 x 4 size comes from
  // its pixels.
  const auto file =
      fixtures::File({orvimage::RgbChunk(fixtures::Picture(5, 4, true), 3, {200, 100, 30, 40})});
  TImageSet set;
  ASSERT_TRUE(LoadImageFile(file.data(), file.size(), set, Tables()));
  const TImage& image = set.First();
  EXPECT_EQ(std::vector<int32_t>(
                {image.canvasWidth, image.canvasHeight, image.x, image.y, image.width, image.height}),
            std::vector<int32_t>({200, 100, 30, 40, 5, 4}));
}

// Draws the set onto a grey screen with the given clipping and blend.
std::vector<uint32_t> Draw(const TImage& image, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w,
                           int32_t h, float opacity, int32_t mode) {
  // The background varies from pixel to pixel, so a blend that reads the wrong screen position
  // shows up in the result.
  std::vector<uint32_t> screen(60 * 40);
  for (size_t i = 0; i < screen.size(); ++i)
    screen[i] = MakePixel(uint32_t(i * 7 % 256), 128, uint32_t(i % 200), 0);
  BlitImage(image, Tables(), screen.data(), 60, 40, dx, dy, sx, sy, w, h, opacity, mode);
  return screen;
}

TEST(RoundTrip, DrawingFromRunsMatchesDrawingExpandedPixels) {
  // The cases cover a whole draw, a negative destination, a source starting inside a row, a cut at
  // the right and bottom edges, and a single pixel. At (40, 30) the 45 x 33 picture keeps only 20
  // x 10 pixels on the 60 x 40 screen. Partial opacity and the additive mode are mixed in.
  struct TBlit {
    int32_t dx, dy, sx, sy, w, h;
    float opacity;
    int32_t mode;
  } blits[] = {
      {0, 0, 0, 0, 0, 0, 1.0f, 0},   {-9, -3, 0, 0, 0, 0, 1.0f, 0}, {5, 2, 13, 4, 21, 9, 1.0f, 0},
      {40, 30, 0, 0, 0, 0, 0.5f, 0}, {3, 1, 7, 0, 30, 0, 0.3f, 1},  {0, 0, 17, 11, 1, 1, 1.0f, 1},
  };
  for (bool alpha : {false, true}) {
    const TPixelPlane picture = alpha ? fixtures::Picture(45, 33, true) : fixtures::FewColours(45, 33, false);
    for (int32_t coding : {2, 3, 4}) {
      if (coding == 4 && alpha) continue;
      TImageSet coded = Encoded(picture, coding);
      TImageSet expanded = coded;
      ExpandImage(expanded.First(), Tables());
      // Without this check, an image already loaded as direct pixels would be compared with
      // itself.
      ASSERT_NE(coded.First().form, kFormDirect);
      for (const TBlit& b : blits) {
        EXPECT_EQ(Draw(coded.First(), b.dx, b.dy, b.sx, b.sy, b.w, b.h, b.opacity, b.mode),
                  Draw(expanded.First(), b.dx, b.dy, b.sx, b.sy, b.w, b.h, b.opacity, b.mode))
            << "coding " << coding << " alpha " << alpha << " blit at " << b.dx << "," << b.dy;
      }
    }
  }
}

TEST(RoundTrip, PaletteDeltaRowCacheServesAllRows) {
  // More rows than cache entries, drawn twice and out of order.
  const TPixelPlane picture = fixtures::FewColours(20, 80, false);
  TImageSet set = Encoded(picture, 4);
  std::vector<uint32_t> screen(20 * 80);
  for (int pass = 0; pass < 2; ++pass) {
    for (int32_t y : {70, 3, 40, 3, 79, 0}) {
      // Source row y is drawn alone at screen row y, so every row lands in its final place. Row 3
      // is asked for twice in each pass, with another row between.
      BlitImage(set.First(), Tables(), screen.data(), 20, 80, 0, y, 0, y, 0, 1, 1.0f, 0);
    }
  }
  // The last full draw needs all 80 rows, including ones the single-row draws have already
  // decoded.
  BlitImage(set.First(), Tables(), screen.data(), 20, 80, 0, 0, 0, 0, 0, 0, 1.0f, 0);
  EXPECT_EQ(screen, fixtures::Premultiplied(picture));
}

TEST(TileClasses, ClassifiedFromCoverageForDirectAndRunForms) {
  const TPixelPlane picture = fixtures::Picture(100, 90, true);
  for (int32_t coding : {0, 2, 3}) {
    const TImageSet set = Encoded(picture, coding);
    const TImage& image = set.First();
    // Tiles are 16 pixels wide and high, rounded up: 100 columns need 7 and 90 rows need 6. The
    // last tile holds only 4 x 10 pixels.
    ASSERT_EQ(image.tilesAcross, 7);
    ASSERT_EQ(image.tilesDown, 6);
    EXPECT_EQ(image.tileClasses[0], kTileTransparent) << coding;  // the clear corner
    EXPECT_EQ(image.tileClasses[size_t(6 * 7 - 1)], kTileOpaque) << coding;
    EXPECT_EQ(image.tileClasses[1], kTileMixed) << coding;  // clear corner meets background
    EXPECT_TRUE(RegionTransparent(image, 0, 0, 16, 16));
    // Column 16 is itself clear, since the clear corner reaches column 19, but it belongs to the
    // mixed tile 1. The answer comes from whole tiles, so false does not prove that a visible
    // pixel exists.
    EXPECT_FALSE(RegionTransparent(image, 0, 0, 17, 16));
    EXPECT_TRUE(RegionOpaque(image, 96, 80, 4, 10));
  }
  const TImageSet opaque = Encoded(fixtures::Picture(100, 90, false), 3);
  // A picture without alpha carries no tile classes; the region queries must read that absence as
  // opaque everywhere.
  EXPECT_TRUE(opaque.First().tileClasses.empty());
  EXPECT_TRUE(RegionOpaque(opaque.First(), 0, 0, 100, 90));
  EXPECT_FALSE(RegionTransparent(opaque.First(), 0, 0, 1, 1));
}

}  // namespace
