#include "screens/messageframe.h"

#include <gtest/gtest.h>

#include "config/settings.h"
#include "graphics/voveruv.h"

namespace {

// The mark shows its first picture for 10 steps, its second for 10, then
// nothing for 10, and starts again.
TEST(MessageFrame, TheClickMarkCyclesTwentyStepsShownAndTenHidden) {
  struct TCase {
    int32_t steps;
    int32_t slot;
  };
  for (const TCase& c : {TCase{0, 45}, TCase{9, 45}, TCase{10, 46}, TCase{19, 46}, TCase{20, -1},
                         TCase{29, -1}, TCase{30, 45}, TCase{61, 45}})
    EXPECT_EQ(screens::ClickMarkSlotAt(c.steps), c.slot) << c.steps;
}

TEST(MessageFrame, TheFrameBaseTakesTheBackgroundAlphaAndFrameOpacity) {
  struct TCase {
    uint32_t background;
    int32_t frameOpacity;
    float opacity;
  };
  for (const TCase& c :
       {TCase{0x80000000, 0, 128.0f / 255.0f}, TCase{0xFF000000, 0, 1.0f},
        TCase{0x80000000, 1, 64.0f / 255.0f}, TCase{0x80000000, 2, 0.0f}, TCase{0xFF000000, 7, 0.0f}}) {
    TSettings settings;
    settings.TextColorBackground = int32_t(c.background);
    settings.FrameOpacity = c.frameOpacity;
    EXPECT_FLOAT_EQ(screens::FrameBaseOpacity(settings), c.opacity) << c.background << " " << c.frameOpacity;
  }
}

// A picture 10 rows tall raised by 5 above its row 4, at y 3: rows 0-3 rise
// by 5 (the two above the screen are cut), the strip of rows 4-5 fills the
// gap (the last copy cut short) and rows 4-9 stay.
TEST(MessageFrame, ARaisedPictureRepeatsItsStripIntoTheGap) {
  constexpr int32_t kPicture = 1;
  VOveruv renderer;
  renderer.Init(64, 64, 4, 32, 0, {}, 1.0f, nullptr);
  renderer.ImageSlots().CopyBitmap(kPicture, TPixelPlane{8, 10, true, std::vector<uint32_t>(80, 0x80FFFFFF)},
                                   0, 0, 8, 10);
  renderer.BeginCueList(true);
  screens::DrawRaisedPicture(renderer, kPicture, 0, 3, 4, 5, 2, 0.5f);
  struct TPiece {
    int32_t y, sourceY, height;
    bool operator==(const TPiece&) const = default;
  };
  std::vector<TPiece> pieces;
  for (const TCue& cue : renderer.Cues().Current()) {
    if (cue.slot != kPicture) continue;  // the list starts with the screen's clearing
    EXPECT_EQ(cue.width, 8);
    EXPECT_FLOAT_EQ(cue.opacity, 0.5f);
    pieces.push_back({cue.y, cue.sourceY, cue.height});
  }
  EXPECT_EQ(pieces, (std::vector<TPiece>{{0, 2, 2}, {2, 4, 2}, {4, 4, 2}, {6, 4, 1}, {7, 4, 6}}));
}

}  // namespace
