// The slot operations: loading and copying into slots, the dynamic slot
// table, export, flip, the coverage ramps and rectangle, and the colour
// transforms.
#include <gtest/gtest.h>

#include "graphics/imageslots.h"
#include "graphics/pixel.h"
#include "graphics/voveruv.h"
#include "orvimage/sgencoder.h"
#include "sgfixtures.h"

using namespace graphics;

namespace {

constexpr int32_t kSlots = 1024;

class SlotOps : public ::testing::Test {
protected:
  void SetUp() override { renderer.Init(8, 4, kSlots); }
  TImageSlots& Slots() { return renderer.ImageSlots(); }
  void LoadPicture(int32_t slot, const TPixelPlane& picture, int32_t coding, orvimage::TPlacement at = {}) {
    const auto file = fixtures::File({orvimage::RgbChunk(picture, coding, at)});
    ASSERT_TRUE(Slots().LoadImageFile(slot, file.data(), file.size()));
  }
  const TImage& First(int32_t slot) { return Slots().Slot(slot)->First(); }
  // An opaque white screen copied into the slot, as an alpha image.
  void WhiteScreenInto(int32_t slot) {
    renderer.FillRect(0, 0, 8, 4, 0xFFFFFF, 1.0f, 0);
    renderer.CopyScreen(slot, true);
  }

  VOveruv renderer;
};

TEST_F(SlotOps, OutOfRangeSlotsAreIgnoredByEveryOperation) {
  const auto file = fixtures::File({orvimage::RgbChunk(fixtures::Picture(4, 4, true), 0, {})});
  for (int32_t slot : {kSlots, -1}) {
    EXPECT_FALSE(Slots().LoadImageFile(slot, file.data(), file.size()));
    renderer.CopyScreen(slot, true);
    Slots().CopySlot(slot, 0);
    Slots().CopySlot(0, slot);
    Slots().CopyBitmap(slot, TPixelPlane{1, 1, true, {0xFF000000}}, 0, 0, 1, 1);
    Slots().ReleaseSlot(slot);
    Slots().Expand(slot, 0);
    Slots().Flip(slot, true, true);
    Slots().HorizontalRamp(slot, 0, 0, 4, 4, 0, 1, 1, false, false);
    Slots().VerticalRamp(slot, 0, 0, 4, 4, 0, 1, 1, false, false);
    Slots().SetCoverageRect(slot, 0, 0, 4, 4, 0.5f);
    Slots().ColourTone(slot, 0, 0x808080, 0xFFFFFF, 0.5f);
    Slots().ChannelCurves(slot, 1, 1, 1);
    TPixelPlane out;
    EXPECT_FALSE(Slots().Export(slot, out));
    int32_t w = 1, h = 1;
    Slots().CanvasSize(slot, w, h);
    EXPECT_EQ(w + h, 0);
    renderer.DrawImage(slot, 0, 0, 0, 0, 0, 0, 1.0f, 0);
  }
  EXPECT_TRUE(Slots().Slot(0)->Empty());
}

TEST_F(SlotOps, DynamicSlotTable) {
  for (int32_t i = 0; i < TImageSlots::kDynamicCount; ++i) ASSERT_EQ(Slots().AllocateDynamicSlot(), 512 + i);
  EXPECT_EQ(Slots().AllocateDynamicSlot(), -1);
  Slots().FreeDynamicSlot(700);
  Slots().FreeDynamicSlot(600);
  Slots().FreeDynamicSlot(5);  // not a dynamic slot
  EXPECT_EQ(Slots().AllocateDynamicSlot(), 600);
  EXPECT_EQ(Slots().AllocateDynamicSlot(), 700);
  EXPECT_EQ(Slots().AllocateDynamicSlot(), -1);
}

TEST_F(SlotOps, CopyScreenCopySlotAndRelease) {
  renderer.FillRect(0, 0, 8, 4, 0x112233, 1.0f, 0);
  renderer.BackBuffer()[3] = 0xAA445566;
  renderer.CopyScreen(1, true);
  const TImage& copy = First(1);
  EXPECT_TRUE(copy.alpha);
  EXPECT_EQ(copy.pixels[3], 0x00445566u);  // fourth byte cleared
  int32_t w = 0, h = 0;
  Slots().CanvasSize(1, w, h);
  EXPECT_EQ(std::make_pair(w, h), std::make_pair(8, 4));

  Slots().CopySlot(2, 1);
  Slots().Flip(1, true, false);
  EXPECT_EQ(First(2).pixels[3], 0x00445566u);  // a deep copy
  EXPECT_EQ(First(1).pixels[4], 0x00445566u);
  Slots().ReleaseSlot(1);
  EXPECT_TRUE(Slots().Slot(1)->Empty());
  Slots().CopySlot(2, 1);  // copying an empty slot empties the target
  EXPECT_TRUE(Slots().Slot(2)->Empty());
}

TEST_F(SlotOps, CopyBitmapAndExport) {
  TPixelPlane bitmap{3, 2, true, {0xFF010203, 0x80102030, 0x00000000, 0xFF040506, 0xFF070809, 0x40000000}};
  Slots().CopyBitmap(3, bitmap, 1, -1, 5, 5);  // clipped to columns 1-2, rows 0-1
  const TImage& image = First(3);
  EXPECT_EQ(image.width, 2);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(fixtures::Plain(image.pixels),
            (std::vector<uint32_t>{0x7F102030, 0xFF000000, 0x00070809, 0xBF000000}));

  // Export places the first image at its canvas position.
  LoadPicture(4, TPixelPlane{2, 1, true, {0x80402010, 0xFF0A0B0C}}, 0, {10, 10, 3, 2});
  TPixelPlane out;
  ASSERT_TRUE(Slots().Export(4, out));
  EXPECT_EQ(out.width, 5);
  EXPECT_EQ(out.height, 3);
  EXPECT_EQ(out.pixels[2 * 5 + 3], (Premultiply(0x10, 0x20, 0x40, 0x80) & kColourMask) | 0x80000000u);
  EXPECT_EQ(out.pixels[2 * 5 + 4], 0xFF0A0B0Cu);
  EXPECT_EQ(out.pixels[0], 0u);

  // An image without alpha exports as opaque, JPEG pixels included.
  const auto jpeg = fixtures::File({orvimage::JpegChunk(fixtures::Picture(8, 8, false), 80, 1, {})});
  ASSERT_TRUE(Slots().LoadImageFile(5, jpeg.data(), jpeg.size()));
  ASSERT_TRUE(Slots().Export(5, out));
  for (uint32_t p : out.pixels) ASSERT_EQ(p >> 24, 255u);

  // A tiny image far out on a huge canvas (a damaged file) is refused rather
  // than padded to gigabytes.
  LoadPicture(6, TPixelPlane{1, 1, true, {0xFF010203}}, 0, {65535, 65535, 65534, 65534});
  EXPECT_FALSE(Slots().Export(6, out));
}

TEST_F(SlotOps, FlipMirrorsCodedImages) {
  const TPixelPlane picture = fixtures::FewColours(5, 3, true);
  LoadPicture(6, picture, 3);
  Slots().Flip(6, true, true);
  const std::vector<uint32_t> expected = fixtures::Premultiplied(picture);
  EXPECT_EQ(First(6).form, kFormDirect);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 5; ++x)
      ASSERT_EQ(First(6).pixels[size_t(y * 5 + x)], expected[size_t((2 - y) * 5 + 4 - x)]);
  }
}

TEST_F(SlotOps, HorizontalRampSteps) {
  struct TCase {
    bool f1, f2;
    int32_t x, width;
    std::vector<uint32_t> coverage;  // per column of the 8-wide image
  } cases[] = {
      // p = (i + 1) / 9 over 8 columns.
      {false, false, 0, 8, {28, 56, 85, 113, 141, 170, 198, 226}},
      // p = i / 7: from 0 to exactly 1.
      {true, true, 0, 8, {0, 36, 72, 109, 145, 182, 218, 255}},
      // Columns -4..3: the first four are clipped and p0 moves to 0.5.
      {true, true, -4, 8, {127, 170, 212, 255, 0, 0, 0, 0}},
  };
  for (const TCase& c : cases) {
    WhiteScreenInto(7);
    Slots().HorizontalRamp(7, c.x, 1, c.width, 2, 0.0f, 1.0f, 1.0f, c.f1, c.f2);
    const TImage& image = First(7);
    for (int32_t col = 0; col < 8; ++col) {
      const uint32_t a = c.coverage[size_t(col)];
      const bool inside = col >= c.x && col < c.x + c.width;
      EXPECT_EQ(image.pixels[size_t(8 + col)], inside ? MakePixel(a, a, a, 255 - a) : 0x00FFFFFFu)
          << "f1 " << c.f1 << " f2 " << c.f2 << " x " << c.x << " column " << col;
      EXPECT_EQ(image.pixels[size_t(col)], 0x00FFFFFFu);  // row 0 outside the rectangle
    }
    EXPECT_EQ(image.tileClasses, std::vector<uint8_t>{kTileMixed});
  }
  // A one-column ramp with both ends fixed has no slope: it keeps p0.
  WhiteScreenInto(7);
  Slots().VerticalRamp(7, 0, 0, 1, 1, 0.25f, 1.0f, 1.0f, true, true);
  EXPECT_EQ(PixelX(First(7).pixels[0]), 255u - 63u);
}

TEST_F(SlotOps, CoverageRectangleAndTileClasses) {
  VOveruv big;
  big.Init(40, 20, 4);
  big.FillRect(0, 0, 40, 20, 0x808080, 1.0f, 0);
  big.CopyScreen(0, true);
  TImageSlots& slots = big.ImageSlots();
  TImage& image = slots.Slot(0)->First();
  image.tileClasses.assign(image.tileClasses.size(), kTileOpaque);  // 3 x 2 tiles
  slots.SetCoverageRect(0, 0, 0, 33, 20, 0.0f);                     // tiles 0, 1 whole; 2 cut
  EXPECT_EQ(image.pixels[0], 0xFF808080u);                          // colour kept, fourth byte 255
  EXPECT_EQ(image.pixels[33], 0x00808080u);
  EXPECT_EQ(image.tileClasses, (std::vector<uint8_t>{0, 0, 128, 0, 0, 128}));
  slots.SetCoverageRect(0, 0, 0, 40, 20, 1.0f);
  EXPECT_EQ(image.tileClasses, std::vector<uint8_t>(6, kTileOpaque));
  slots.SetCoverageRect(0, 20, 0, 5, 5, 1.0f);  // agrees with the opaque tile it cuts
  EXPECT_EQ(image.tileClasses, std::vector<uint8_t>(6, kTileOpaque));
  slots.SetCoverageRect(0, 16, 0, 16, 16, 0.5f);  // one whole tile at one half
  EXPECT_EQ(image.tileClasses, (std::vector<uint8_t>{255, 128, 255, 255, 255, 255}));
  EXPECT_EQ(PixelX(image.pixels[16]), 128u);
}

TEST_F(SlotOps, ColourToneMapsLuminanceOntoTheRamp) {
  renderer.FillRect(0, 0, 4, 4, 0x000000, 1.0f, 0);
  renderer.FillRect(4, 0, 4, 4, 0xFFFFFF, 1.0f, 0);
  renderer.CopyScreen(8, false);
  Slots().ColourTone(8, 0x000000, 0x804020, 0xFFFFFF, 0.0f);
  // Black takes entry 0 (c0); white entry 255 = c1 + (c2 - c1) * 127 / 128.
  EXPECT_EQ(First(8).pixels[0], 0u);
  EXPECT_EQ(First(8).pixels[7], MakePixel(0x20 + (0xFF - 0x20) * 127 / 128, 0x40 + (0xFF - 0x40) * 127 / 128,
                                          0x80 + (0xFF - 0x80) * 127 / 128, 0));

  // Speckles only ever lift pixels towards white, and the same strength
  // gives the same field.
  renderer.CopyScreen(9, false);
  Slots().ColourTone(9, 0x000000, 0x808080, 0xFFFFFF, 0.0f);
  const graphics::TPixelVector plain = First(9).pixels;
  for (int run = 0; run < 2; ++run) {
    renderer.CopyScreen(9, false);
    Slots().ColourTone(9, 0x000000, 0x808080, 0xFFFFFF, 0.8f);
    if (run == 0) {
      const graphics::TPixelVector first = First(9).pixels;
      EXPECT_NE(first, plain);
      for (size_t i = 0; i < plain.size(); ++i) ASSERT_GE(PixelB(first[i]), PixelB(plain[i]));
      Slots().CopySlot(10, 9);
    } else {
      EXPECT_EQ(First(9).pixels, First(10).pixels);
    }
  }
}

TEST_F(SlotOps, ChannelCurves) {
  LoadPicture(11, TPixelPlane{3, 1, true, {0xFF204080, 0x80204080, 0x00FFFFFF}}, 0);
  const graphics::TPixelVector before = First(11).pixels;
  Slots().ChannelCurves(11, 1.0f, 1.0f, 1.0f);
  EXPECT_EQ(First(11).pixels[0], before[0]);  // identity on opaque pixels
  LoadPicture(11, TPixelPlane{3, 1, true, {0xFF204080, 0x80204080, 0x00FFFFFF}}, 0);
  Slots().ChannelCurves(11, -1.0f, -1.0f, -1.0f);
  EXPECT_EQ(First(11).pixels[0], MakePixel(255 - 0x80, 255 - 0x40, 255 - 0x20, 0));
  // A half-covered pixel is inverted on its straight colour, then premultiplied again.
  const uint32_t half = First(11).pixels[1];
  EXPECT_EQ(PixelX(half), 127u);
  EXPECT_NEAR(double(PixelB(half)), (255 - 0x80) * 128 / 255.0, 1.0);
  EXPECT_EQ(First(11).pixels[2], before[2]);  // fully transparent pixels stay
}

}  // namespace
