#include "screens/messageframe.h"

#include <gtest/gtest.h>

#include "config/settings.h"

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

}  // namespace
