/*
 * Checks the reduction of the 1280 x 720 screen to a smaller window against a slow reference that
 * averages exact pixel overlaps. The tests fill the back buffer with noise, set a window size,
 * scale, and compare the window buffer pixel by pixel. ScaleToWindow also converts the rectangles
 * it is given, in place, from screen to window coordinates. The sizes that are not scaled are
 * covered too.
 */
#include <gtest/gtest.h>

#include <random>

#include "render/renderfixture.h"

namespace {

using platform::TRect;

// The mean of the screen pixels under a window pixel, weighted by the exact
// overlap, computed over the whole picture rather than per group.
uint32_t ReferencePixel(const uint32_t* screen, int32_t x, int32_t y, int32_t g, int32_t s) {
  // Window pixel x spans [x s, x s + s) and screen pixel k spans
  // [k g, k g + g), in units of 1/g screen pixels.
  uint64_t sum[3] = {0, 0, 0};
  // Starts at the screen row holding the window pixel's first unit and goes on while rows begin
  // before its end. With g = 5 and s = 8, pixel 1 spans 8 to 16 and overlaps pixels 1, 2 and 3 by
  // 2, 5 and 1, which add up to 8.
  for (int32_t ky = y * s / g; ky * g < (y + 1) * s; ++ky) {
    const int64_t wy = std::min((ky + 1) * g, (y + 1) * s) - std::max(ky * g, y * s);
    for (int32_t kx = x * s / g; kx * g < (x + 1) * s; ++kx) {
      const int64_t wx = std::min((kx + 1) * g, (x + 1) * s) - std::max(kx * g, x * s);
      const uint32_t p = screen[ky * 1280 + kx];
      for (int32_t c = 0; c < 3; ++c) sum[c] += uint64_t(wx * wy) * ((p >> (8 * c)) & 0xFF);
    }
  }
  // The weights of one window pixel add up to s * s. The division rounds down, and the top byte of
  // the result stays 0.
  const uint64_t area = uint64_t(s) * uint64_t(s);
  return uint32_t(sum[0] / area) | uint32_t(sum[1] / area) << 8 | uint32_t(sum[2] / area) << 16;
}

class WindowScale : public fixtures::TRenderFixture {
protected:
  // The fixed seed makes a failure repeatable. The noise fills all 32 bits, so the scaler must
  // also drop the top byte.
  void Noise() {
    std::mt19937 random(3);
    for (int32_t i = 0; i < 1280 * 720; ++i) renderer.BackBuffer()[i] = random();
  }
};

TEST_F(WindowScale, AveragesMatchTheExactAreaMeans) {
  struct TCase {
    // The window is g / s of the screen, in lowest terms: 800 / 1280 = 5 / 8.
    int32_t width, height, g, s;
  };
  Noise();
  for (const TCase& c : {TCase{640, 360, 1, 2}, TCase{800, 450, 5, 8}, TCase{1024, 576, 4, 5}}) {
    renderer.SetWindowSize(c.width, c.height);
    TRect all{0, 0, 1280, 720};
    renderer.ScaleToWindow(all, nullptr, 0);
    EXPECT_EQ(all, (TRect{0, 0, c.width, c.height}));
    const uint32_t* window = renderer.Window().Buffer();
    ASSERT_NE(window, nullptr);
    for (int32_t y = 0; y < c.height; ++y) {
      for (int32_t x = 0; x < c.width; ++x) {
        ASSERT_EQ(window[y * c.width + x], ReferencePixel(renderer.BackBuffer(), x, y, c.g, c.s))
            << c.width << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(WindowScale, OnlyTheChangedRowsWidenedToWholeGroupsAreScaled) {
  Noise();
  renderer.SetWindowSize(800, 450);
  // The second entry is an empty rectangle, with its left and top beyond its right and bottom; it
  // must come back unchanged.
  std::array<TRect, 2> rows{TRect{100, 100, 110, 101}, TRect{1280, 720, 0, 0}};
  TRect unionRect = rows[0];
  renderer.ScaleToWindow(unionRect, rows.data(), 2);
  // 100 * 5 / 8 = 62.5 -> 60 (a group of five), 110 * 5 / 8 = 68.75 -> 70.
  EXPECT_EQ(rows[0], (TRect{60, 60, 70, 65}));
  EXPECT_EQ(rows[1], (TRect{1280, 720, 0, 0}));
  EXPECT_EQ(unionRect, rows[0]);
  const uint32_t* window = renderer.Window().Buffer();
  for (int32_t y = 0; y < 450; ++y) {
    for (int32_t x = 0; x < 800; ++x) {
      const bool inside = x >= 60 && x < 70 && y >= 60 && y < 65;
      // Pixels outside the group still hold the zeros of the new buffer.
      const uint32_t expected = inside ? ReferencePixel(renderer.BackBuffer(), x, y, 5, 8) : 0;
      ASSERT_EQ(window[y * 800 + x], expected) << x << "," << y;
    }
  }
}

TEST_F(WindowScale, OtherSizesAndTheScreenSizeLeaveTheBufferAlone) {
  Noise();
  renderer.SetWindowSize(1000, 500);
  TRect all{0, 0, 1280, 720};
  renderer.ScaleToWindow(all, nullptr, 0);
  // Nothing was scaled, so the rectangle stays in screen coordinates.
  EXPECT_EQ(all, (TRect{0, 0, 1280, 720}));
  const uint32_t* window = renderer.Window().Buffer();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(std::all_of(window, window + 1000 * 500, [](uint32_t p) { return p == 0; }));

  renderer.SetWindowSize(0, 360);  // ignored
  EXPECT_EQ(renderer.Window().WindowWidth(), 1000);
  renderer.SetWindowSize(1280, 720);
  // At the screen's own size no separate buffer is kept.
  EXPECT_FALSE(renderer.Window().HasBuffer());
}

}  // namespace
