// Source clipping and opacity handling of the image blit.
#include <gtest/gtest.h>

#include "graphics/imageblit.h"
#include "graphics/pixel.h"

using namespace graphics;

namespace {

// A 4 x 3 opaque image at (10, 5) on a 40 x 30 canvas; pixel (x, y) holds
// x + 10 * y + 1 so that every drawn pixel names its source.
TImage SmallImage() {
  TImage image;
  image.x = 10;
  image.y = 5;
  image.width = 4;
  image.height = 3;
  image.canvasWidth = 40;
  image.canvasHeight = 30;
  for (uint32_t y = 0; y < 3; ++y) {
    for (uint32_t x = 0; x < 4; ++x) image.pixels.push_back(x + 10 * y + 1);
  }
  return image;
}

// ClipBlit works in three coordinate systems: the screen (20 x 12 here), the canvas, and the
// image's own pixels. The cases change one input or two at a time, so a failure points at one edge
// rule.
TEST(ClipBlit, SourceAndScreenEdges) {
  const TImage image = SmallImage();
  struct TCase {
    const char* name;
    // sx and sy are canvas coordinates, and dx, dy is where that canvas point lands on the screen.
    // A zero w or h reaches to the image's far edge. Source (8, 5) with width 5 covers canvas
    // columns 8 to 12; the image starts at 10, so the first two are dropped, giving dx 2 and width
    // 3.
    int32_t dx, dy, sx, sy, w, h;
    bool draws;
    TClippedBlit expected;
  } cases[] = {
      {"whole image at its canvas position", 0, 0, 0, 0, 0, 0, true, {10, 5, 0, 0, 4, 3}},
      {"offset by the destination", 3, -2, 0, 0, 0, 0, true, {13, 3, 0, 0, 4, 3}},
      {"source inside the image", 0, 0, 11, 6, 2, 0, true, {0, 0, 1, 1, 2, 2}},
      {"source left of the image", 0, 0, 8, 5, 5, 1, true, {2, 0, 0, 0, 3, 1}},
      {"negative destination", -1, -2, 10, 5, 0, 0, true, {0, 0, 1, 2, 3, 1}},
      {"negative destination past the image", 0, -3, 10, 5, 0, 0, false, {}},
      {"cut at the screen's right edge", 18, 0, 10, 5, 0, 0, true, {18, 0, 0, 0, 2, 3}},
      {"source past the image", 0, 0, 14, 5, 0, 0, false, {}},
      {"negative size", 0, 0, 10, 5, -3, 0, false, {}},
      {"entirely off screen", 25, 0, 10, 5, 0, 0, false, {}},
  };
  for (const TCase& c : cases) {
    TClippedBlit clip;
    const bool draws = ClipBlit(image, 20, 12, c.dx, c.dy, c.sx, c.sy, c.w, c.h, clip);
    ASSERT_EQ(draws, c.draws) << c.name;
    // A refused blit leaves nothing to compare, so the empty expectation of those rows is not
    // read.
    if (!draws) continue;
    EXPECT_EQ(std::vector<int32_t>({clip.dx, clip.dy, clip.ox, clip.oy, clip.width, clip.height}),
              std::vector<int32_t>({c.expected.dx, c.expected.dy, c.expected.ox, c.expected.oy,
                                    c.expected.width, c.expected.height}))
        << c.name;
  }
}

TEST(BlitImage, DrawsExactlyTheClippedRectangle) {
  const TImage image = SmallImage();
  std::vector<uint32_t> screen(20 * 12, 0);
  BlitImage(image, SharedBlendTables(), screen.data(), 20, 12, -11, -6, 0, 0, 0, 0, 1.0f, 0);
  // The destination moves by (10, 5) to (-1, -1): the image's (1, 1) lands at (0, 0).
  std::vector<uint32_t> expected(20 * 12, 0);
  for (uint32_t y = 0; y < 2; ++y) {
    // Screen (0, 0) takes the image's (1, 1), which holds 1 + 10 + 1 = 12. Everything else must
    // stay 0, so a write outside the 3 x 2 rectangle fails too.
    for (uint32_t x = 0; x < 3; ++x) expected[y * 20 + x] = (x + 1) + 10 * (y + 1) + 1;
  }
  EXPECT_EQ(screen, expected);
}

TEST(BlitImage, OpacityOutsideTheRange) {
  TImage image = SmallImage();
  image.alpha = true;  // fourth byte 0: opaque pixels
  const struct {
    float opacity;
    bool draws;
  } cases[] = {{1.5f, true}, {1.0f, true}, {0.0f, false}, {-0.2f, false}};
  for (const auto& c : cases) {
    for (int32_t mode : {0, 1}) {
      // A new screen per case keeps additive draws from piling up.
      std::vector<uint32_t> screen(20 * 12, 0x00808080);
      BlitImage(image, SharedBlendTables(), screen.data(), 20, 12, 0, 0, 0, 0, 0, 0, c.opacity, mode);
      // At full opacity pixel 1 replaces (normal) or adds to (additive) grey.
      const uint32_t drawn = mode == 0 ? 1u : 0x00808081u;
      EXPECT_EQ(screen[5 * 20 + 10], c.draws ? drawn : 0x00808080u) << c.opacity << " mode " << mode;
    }
  }
}

}  // namespace
