#pragma once
// A 1280 x 720 renderer with a few images and the fake font, and a way to
// compose the same frame on a fresh renderer for comparison.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "glyphs/fakerasteriser.h"
#include "graphics/pixelplane.h"
#include "graphics/voveruv.h"
#include "text/fontparameter.h"

namespace fixtures {

constexpr int32_t kBackground = 1;  // opaque 1280 x 720
constexpr int32_t kSprite = 2;      // 64 x 64 with soft alpha
constexpr int32_t kOpaqueTile = 3;  // 24-bit 128 x 128
constexpr int32_t kRows = 23;

using TFrame = std::function<void(VOveruv&)>;

inline TPixelPlane Plane(int32_t w, int32_t h, bool alpha, uint32_t seed) {
  TPixelPlane plane{w, h, alpha, {}};
  plane.pixels.resize(size_t(w * h));
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t a = alpha ? uint32_t((x * 4 + y * 3) % 256) : 255;
      plane.pixels[size_t(y * w + x)] = (uint32_t((x * 7 + seed) & 0xFF)) |
                                        (uint32_t((y * 5 + seed * 3) & 0xFF) << 8) | (0x40u << 16) |
                                        (a << 24);
    }
  }
  return plane;
}

class TRenderFixture : public testing::Test {
protected:
  void SetUp() override { Setup(renderer, 1.0f); }

  void Setup(VOveruv& r, float scale) {
    const std::vector<TFontParameter> parameters = MakeFontParameters(scale, 0, "", 1);
    r.Init(1280, 720, 16, 256, kFontSlotCount, parameters, scale, &fonts);
    r.ImageSlots().CopyBitmap(kBackground, Plane(1280, 720, false, 1), 0, 0, 1280, 720);
    r.ImageSlots().CopyBitmap(kSprite, Plane(64, 64, true, 2), 0, 0, 64, 64);
    r.ImageSlots().CopyBitmap(kOpaqueTile, Plane(128, 128, false, 3), 0, 0, 128, 128);
  }

  // Builds the frame's list and composes it.
  int32_t Compose(const TFrame& frame) {
    frame(renderer);
    return renderer.Compose(unionRect, rects.data(), kRows);
  }

  // The picture the frame gives when composed from scratch.
  std::vector<uint32_t> FromScratch(const TFrame& frame) {
    VOveruv fresh;
    Setup(fresh, renderer.RenderScale());
    frame(fresh);
    fresh.ComposeWithoutOutput();
    return {fresh.BackBuffer(), fresh.BackBuffer() + 1280 * 720};
  }

  bool SameAsFromScratch(const TFrame& frame) {
    const std::vector<uint32_t> expected = FromScratch(frame);
    return std::equal(expected.begin(), expected.end(), renderer.BackBuffer());
  }

  const TSceneComposer::TStats& Stats() const { return renderer.ComposeStats(); }

  TFakeRasteriser fonts;
  VOveruv renderer;
  platform::TRect unionRect;
  std::array<platform::TRect, kRows> rects{};
};

}  // namespace fixtures
