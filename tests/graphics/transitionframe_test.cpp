// Transition frames on the renderer: one golden frame of each family, the
// line-wipe patterns and their catching up after skipped steps, and mask
// combination with its thresholds and clipping.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "graphics/linewipe.h"
#include "graphics/maskcombine.h"
#include "graphics/pixel.h"
#include "graphics/transitionframe.h"
#include "graphics/voveruv.h"
#include "orvimage/sgencoder.h"
#include "sgfixtures.h"
#include "support/golden.h"

namespace {

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr TTransitionFrame::TSlots kSlots{4, 5, 6, 300};

uint32_t OldColour(int32_t x, int32_t y) {
  return graphics::MakePixel(160 + 60 * ((x / 80) % 2), 80 + y / 8, 40, 0);
}
uint32_t NewColour(int32_t x, int32_t y) {
  return graphics::MakePixel(40, 120 + ((x / 40 + y / 40) % 2) * 60, 230 - y / 6, 0);
}

// A grey mask: luminance grows with the distance from the centre.
TPixelPlane RadialMask() {
  TPixelPlane mask{kWidth, kHeight, false, {}};
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      const double d = std::hypot(x - kWidth / 2, y - kHeight / 2) / std::hypot(kWidth / 2, kHeight / 2);
      const uint32_t v = uint32_t(std::min(255.0, d * 255.0)) & 0xF0;
      mask.pixels.push_back(graphics::MakePixel(v, v, v, 255));
    }
  }
  return mask;
}

// Frame k of an animated mask: a white disc growing from the centre.
TPixelPlane DiscMask(int32_t frame) {
  TPixelPlane mask{kWidth, kHeight, false, {}};
  const double radius = (frame + 1) * 25.0;
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      const uint32_t v = std::hypot(x - kWidth / 2, y - kHeight / 2) < radius ? 255 : 0;
      mask.pixels.push_back(graphics::MakePixel(v, v, v, 255));
    }
  }
  return mask;
}

class TransitionFrames : public ::testing::Test {
protected:
  void SetUp() override {
    renderer.Release();
    renderer.Init(kWidth, kHeight, 1024, 256, 0, {}, 1.0f, nullptr);
    renderer.SetLineWipeDrawer(graphics::LineWipeDrawer(renderer.ImageSlots()));
    FillScreen(OldColour);
    renderer.CopyScreen(kSlots.oldPicture, false);
    FillScreen(NewColour);
    renderer.CopyScreen(kSlots.newPicture, false);
  }

  void FillScreen(uint32_t (*colour)(int32_t, int32_t)) {
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x)
        renderer.BackBuffer()[size_t(y) * kWidth + size_t(x)] = colour(x, y);
    }
  }

  void LoadMask(int32_t slot, const TPixelPlane& mask) {
    const auto file = fixtures::File({orvimage::RgbChunk(mask, orvimage::kCodingNibblePalette, {})});
    ASSERT_TRUE(renderer.ImageSlots().LoadImageFile(slot, file.data(), file.size()));
  }

  // Frames 0 to last of the transition, each composed as the game does.
  void RunTo(int32_t type, int32_t last, int32_t length) {
    for (int32_t c = 0; c <= last; c += transition::CounterStep(type)) {
      renderer.BeginCueList(true);
      TTransitionFrame(renderer, kSlots).Draw(type, c, length, {});
      platform::TRect unionRect;
      renderer.Compose(unionRect, nullptr, 0);
    }
  }

  uint32_t Pixel(int32_t x, int32_t y) const {
    return renderer.BackBuffer()[size_t(y) * kWidth + size_t(x)] & 0xFFFFFF;
  }

  VOveruv renderer;
};

// One frame from the middle of each family of transitions.
TEST_F(TransitionFrames, OneFrameOfEachFamilyMatchesItsGolden) {
  struct TCase {
    const char* name;
    int32_t type, counter, length;
  };
  const TCase cases[] = {
      {"transition_crossfade", transition::kCrossFade, 2, 4},
      {"transition_edgewipe", transition::kWipeDown, 15, 30},
      {"transition_rulemask", transition::kMaskWipe, 15, 30},
      {"transition_linewipe", 3, 30, 0},
      {"transition_blockwipe", transition::kBlockWipe, 20, 0},
      {"transition_softsweep", transition::kSoftSweep, 16, 0},
      {"transition_reduce", transition::kReduceThrough, 8, 0},
      {"transition_splitopen", transition::kSplitOpen, 16, 0},
      {"transition_slideup", transition::kSlideUp, 16, 0},
      {"transition_animatedmask", transition::kFirstAnimatedMask, 15, 0},
  };
  for (const TCase& test : cases) {
    SetUp();
    if (test.type == transition::kFirstAnimatedMask) {
      for (int32_t k = 0; k <= test.counter; ++k) LoadMask(kSlots.maskFirst + k, DiscMask(k));
    } else {
      LoadMask(kSlots.maskFirst, RadialMask());
    }
    RunTo(test.type, test.counter, test.length);
    EXPECT_TRUE(
        golden::MatchesGolden(golden::OpaquePicture(renderer.BackBuffer(), kWidth, kHeight), test.name))
        << test.name;
  }
}

// Type 2 over four frames draws the old picture at 1 - sqrt(c / 4).
TEST_F(TransitionFrames, TheCrossFadeDrawsTheOldPictureAtOneMinusTheRootOfProgress) {
  const float expected[] = {1.0f, 0.5f, 0.29289f, 0.13397f};
  for (int32_t c = 0; c < 4; ++c) {
    renderer.BeginCueList(true);
    TTransitionFrame(renderer, kSlots).Draw(transition::kCrossFade, c, 4, {});
    const auto cues = renderer.Cues().Current();
    ASSERT_EQ(cues.back().slot, kSlots.oldPicture);
    EXPECT_NEAR(cues.back().opacity, expected[c], 1e-4) << c;
    EXPECT_EQ(transition::IsLastFrame(transition::kCrossFade, c, 4, 1.0f), c == 3);
  }
}

// Pattern 1 at progress 0: the first group of 16 rows is whole, the next
// misses its row 3 (mask 0xFFF7), and nothing lies below the band.
TEST_F(TransitionFrames, LinePatternOneStartsWithAWholeGroupThenThinsOut) {
  FillScreen(OldColour);
  graphics::TLineWipe wipe(renderer.ImageSlots());
  TCue cue;
  cue.kind = kCueLineWipe;
  cue.slot = kSlots.newPicture;
  cue.wipePattern = 1;
  const platform::TRect touched = wipe.Draw(cue, renderer.BackBuffer(), kWidth, kHeight);
  for (int32_t y = 0; y < 16; ++y) EXPECT_EQ(Pixel(5, y), NewColour(5, y) & 0xFFFFFF) << y;
  EXPECT_EQ(Pixel(5, 16 + 3), OldColour(5, 19) & 0xFFFFFF);
  EXPECT_EQ(Pixel(5, 16 + 2), NewColour(5, 18) & 0xFFFFFF);
  EXPECT_EQ(Pixel(5, 256), OldColour(5, 256) & 0xFFFFFF);
  // The last group's one line is its row 7 (mask 0x0080).
  EXPECT_EQ(touched, (platform::TRect{0, 0, kWidth, 16 * 15 + 8}));
}

// When the frame loop composes only every few steps, the lines and blocks
// the skipped steps would have completed are drawn whole: the picture is
// the same as when every step is composed.
TEST_F(TransitionFrames, SkippedLineWipeStepsLeaveNoStripes) {
  for (const int32_t pattern : {1, 2, 3, 4, 5, 8, 9}) {
    auto run = [&](std::initializer_list<int32_t> progresses) {
      SetUp();
      for (const int32_t p : progresses) {
        renderer.BeginCueList(true);
        renderer.AddImage(0, 0, kSlots.oldPicture, 1.0f, 0, 0);
        renderer.AddLineWipe(kSlots.newPicture, pattern, p);
        platform::TRect unionRect;
        renderer.Compose(unionRect, nullptr, 0);
      }
      return std::vector<uint32_t>(renderer.BackBuffer(), renderer.BackBuffer() + kWidth * kHeight);
    };
    const auto everyStep = run({0, 1, 2, 3, 4, 5, 6});
    const auto caughtUp = run({0, 4, 6});
    EXPECT_TRUE(everyStep == caughtUp) << "pattern " << pattern;
  }
}

// Pattern 9 at progress 0 has no pair before the first: it draws the first
// two blocks at half strength and nothing else.
TEST_F(TransitionFrames, TheBlockPatternAtProgressZeroDrawsOnlyHalfBlocks) {
  graphics::TLineWipe wipe(renderer.ImageSlots());
  TCue cue;
  cue.kind = kCueLineWipe;
  cue.slot = kSlots.newPicture;
  cue.wipePattern = graphics::kBlockPattern;
  cue.wipeProgress = 0;
  const platform::TRect touched = wipe.Draw(cue, renderer.BackBuffer(), kWidth, kHeight);
  const int32_t area = (touched.right - touched.left) * (touched.bottom - touched.top);
  EXPECT_GE(area, 2 * (kWidth / 8) * (kHeight / 8));
  const auto& order = renderer.ImageSlots().Slot(kSlots.newPicture)->blockOrder;
  std::vector<int32_t> sorted(order.begin(), order.end());
  std::sort(sorted.begin(), sorted.end());
  for (int32_t i = 0; i < 64; ++i) EXPECT_EQ(sorted[size_t(i)], i);
}

// The rule mask's first frame: only luminance 0 shows the new picture
// whole; from the upper threshold on the old picture stays.
TEST_F(TransitionFrames, TheRuleMaskStartsWithTheDarkestLuminanceOnly) {
  TPixelPlane mask{kWidth, kHeight, false, {}};
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      const uint32_t v = x < 400 ? 0 : x < 800 ? 16 : 255;
      mask.pixels.push_back(graphics::MakePixel(v, v, v, 255));
    }
  }
  LoadMask(kSlots.maskFirst, mask);
  RunTo(transition::kMaskWipe, 0, 30);
  EXPECT_EQ(Pixel(100, 100), NewColour(100, 100) & 0xFFFFFF);
  EXPECT_NE(Pixel(500, 100), NewColour(500, 100) & 0xFFFFFF);
  EXPECT_NE(Pixel(500, 100), OldColour(500, 100) & 0xFFFFFF);
  EXPECT_EQ(Pixel(1000, 100), OldColour(1000, 100) & 0xFFFFFF);
}

// Mask combination touches only what the mask, the source and the
// destination all cover; an empty mask changes nothing.
TEST_F(TransitionFrames, MaskCombinationClipsToAllThreeImages) {
  TImageSlots& slots = renderer.ImageSlots();
  slots.CopySlot(kSlots.output, kSlots.oldPicture);
  TPixelPlane white{400, 400, false,
                    std::vector<uint32_t>(400 * 400, graphics::MakePixel(255, 255, 255, 255))};
  const auto file = fixtures::File(
      {orvimage::RgbChunk(white, orvimage::kCodingNibblePalette, {kWidth + 200, 800, 1100, 500})});
  ASSERT_TRUE(slots.LoadImageFile(kSlots.maskFirst, file.data(), file.size()));
  EXPECT_TRUE(graphics::MaskCombine(slots, kSlots.output, kSlots.newPicture, kSlots.maskFirst, 0, 255));
  const TImage& out = slots.Slot(kSlots.output)->First();
  auto at = [&](int32_t x, int32_t y) { return out.pixels[size_t(y) * kWidth + size_t(x)]; };
  EXPECT_EQ(at(1100, 500), NewColour(1100, 500));
  EXPECT_EQ(at(1279, 719), NewColour(1279, 719));
  EXPECT_EQ(at(1099, 719), OldColour(1099, 719));
  EXPECT_EQ(at(1279, 499), OldColour(1279, 499));
  EXPECT_TRUE(out.alpha);

  slots.ReleaseSlot(kSlots.maskFirst + 1);
  const graphics::TPixelVector before = out.pixels;
  EXPECT_FALSE(graphics::MaskCombine(slots, kSlots.output, kSlots.oldPicture, kSlots.maskFirst + 1, 0, 255));
  EXPECT_TRUE(slots.Slot(kSlots.output)->First().pixels == before);
}

// A mask prepared at load combines exactly as the stored one does.
TEST_F(TransitionFrames, APreparedMaskCombinesAsTheStoredOne) {
  TImageSlots& slots = renderer.ImageSlots();
  LoadMask(kSlots.maskFirst, RadialMask());
  LoadMask(kSlots.maskFirst + 1, RadialMask());
  graphics::PrepareMask(slots, kSlots.maskFirst + 1);
  EXPECT_EQ(slots.Slot(kSlots.maskFirst + 1)->First().form, kFormGreyPalette);
  graphics::TPixelVector results[2];
  for (int32_t i = 0; i < 2; ++i) {
    slots.CopySlot(kSlots.output, kSlots.oldPicture);
    ASSERT_TRUE(
        graphics::MaskCombine(slots, kSlots.output, kSlots.newPicture, kSlots.maskFirst + i, 40, 120));
    results[i] = slots.Slot(kSlots.output)->First().pixels;
  }
  EXPECT_TRUE(results[0] == results[1]);
}

// An animated mask may take back what an earlier frame showed: where the
// next frame's mask is dark the old picture shows again.
TEST_F(TransitionFrames, AnAnimatedMaskThatShrinksShowsTheOldPictureAgain) {
  const auto plain = [](uint32_t v) {
    return TPixelPlane{kWidth, kHeight, false,
                       std::vector<uint32_t>(size_t(kWidth) * kHeight, graphics::MakePixel(v, v, v, 255))};
  };
  LoadMask(kSlots.maskFirst, plain(255));
  LoadMask(kSlots.maskFirst + 1, plain(0));
  RunTo(transition::kFirstAnimatedMask, 0, 0);
  ASSERT_EQ(Pixel(640, 360), NewColour(640, 360) & 0xFFFFFF);
  renderer.BeginCueList(true);
  TTransitionFrame(renderer, kSlots).Draw(transition::kFirstAnimatedMask, 1, 0, {});
  platform::TRect unionRect;
  renderer.Compose(unionRect, nullptr, 0);
  EXPECT_EQ(Pixel(640, 360), OldColour(640, 360) & 0xFFFFFF);
}

// Whole tiles the ramp leaves cut or kept take a shorter way than the
// blended ones, and tiles already cut are left alone: every pixel still
// follows the ramp, and each tile's class says what its pixels are.
TEST_F(TransitionFrames, CombinedPixelsFollowTheRampAndTilesTheirPixels) {
  TImageSlots& slots = renderer.ImageSlots();
  const TPixelPlane radial = RadialMask();  // grey: a pixel's blue is its luminance
  LoadMask(kSlots.maskFirst, radial);
  graphics::PrepareMask(slots, kSlots.maskFirst);
  const TImage& source = slots.Slot(kSlots.newPicture)->First();
  const auto scale = [](uint32_t c, uint32_t a) { return (c * a + 1 + (c * a >> 8)) >> 8; };
  // One output through thresholds that rise as a wipe's do: tiles cut once
  // stay cut, and the later combinations leave them as they are.
  slots.CopySlot(kSlots.output, kSlots.oldPicture);
  for (const auto& [lower, upper] : {std::pair(0, 255), std::pair(40, 120), std::pair(200, 200)}) {
    ASSERT_TRUE(
        graphics::MaskCombine(slots, kSlots.output, kSlots.newPicture, kSlots.maskFirst, lower, upper));
    const TImage& out = slots.Slot(kSlots.output)->First();
    const auto ramp = graphics::MaskRamp(lower, upper);
    std::vector<uint8_t> all(out.tileClasses.size(), 255), any(out.tileClasses.size(), 0);
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        const size_t i = size_t(y) * kWidth + size_t(x);
        const uint32_t a = ramp[radial.pixels[i] & 0xFF], p = source.pixels[i];
        const uint32_t expected =
            graphics::MakePixel(scale(graphics::PixelB(p), a), scale(graphics::PixelG(p), a),
                                scale(graphics::PixelR(p), a), 255 - a);
        ASSERT_EQ(out.pixels[i], expected) << x << "," << y << " at " << lower << "-" << upper;
        const size_t tile = size_t(y / TImage::kTileHeight * out.tilesAcross + x / TImage::kTileWidth);
        all[tile] &= uint8_t(a);
        any[tile] |= uint8_t(a);
      }
    }
    for (size_t t = 0; t < all.size(); ++t) {
      const uint8_t expected = all[t] == 255 ? kTileOpaque : any[t] == 0 ? kTileTransparent : kTileMixed;
      ASSERT_EQ(out.tileClasses[t], expected) << "tile " << t << " at " << lower << "-" << upper;
    }
  }
}

TEST(MaskRamp, ThresholdsCutTheRampAndAnEmptyRangeIsAStep) {
  const auto ramp = graphics::MaskRamp(64, 128);
  EXPECT_EQ(ramp[0], 0);
  EXPECT_EQ(ramp[64], 0);
  EXPECT_EQ(ramp[96], 127);
  EXPECT_EQ(ramp[128], 255);
  const auto step = graphics::MaskRamp(100, 100);
  EXPECT_EQ(step[100], 0);
  EXPECT_EQ(step[101], 255);
}

}  // namespace
