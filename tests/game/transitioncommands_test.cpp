// Transitions as scripts run them: the cross-fade frame by frame, when the
// script waits for a transition and when it goes on, NoWipe and skipping,
// the edge wipe's rows, the rule and animated masks with their slots, and
// the background scroll after a transition.
#include <cmath>

#include "game/transitionfixture.h"
#include "game/wipemasks.h"
#include "graphics/slotmap.h"

namespace gametest {
namespace {

using scripttest::F;
using scripttest::TModuleBuilder;
namespace op = script::op;

uint32_t Glo(int32_t index) { return script::VariableRef("GLO", index); }

// The room is on screen for two frames; the hall replaces it in the third
// step with the transition, then whatever follows runs.
void RoomThenHall(TModuleBuilder& m, uint32_t transition, float seconds = 0.0f) {
  m.Op(op::kSet, {Glo(243), script::kAssignSet, F(seconds)});
  m.Op(op::kBg, {m.AddName("room"), 1});
  m.Op(op::kWait, {F(0.1f)});
  m.Op(op::kBg, {m.AddName("hall"), transition});
}

uint8_t Channel(uint32_t rgb, int shift) { return uint8_t(rgb >> shift); }

TEST(TransitionLength, SecondsBecomeWholeFramesWithinBounds) {
  struct TCase {
    float seconds;
    int32_t frames;
  };
  const TCase cases[] = {{0.13f, 4}, {0.5f, 15},    {0.0f, 30},       {-1.0f, 30},
                         {NAN, 30},  {1e30f, 1800}, {INFINITY, 1800}, {61.0f, 1800}};
  for (const TCase& c : cases) EXPECT_EQ(TransitionFrames(c.seconds), c.frames) << c.seconds;
}

// Frame c of four shows old x a + new x (1 - a) with a = 1 - sqrt(c / 4).
TEST_F(TTransitionTest, TheCrossFadeBlendsOldIntoNewOverItsLength) {
  TModuleBuilder start;
  RoomThenHall(start, 2, 0.13f);
  start.Op(op::kWait, {F(2.0f)});
  Start(start);
  Run(2);
  ASSERT_EQ(Shown(10, 10), kSkyColour);
  for (int32_t c = 0; c < 4; ++c) {
    Run(1);
    const double a = 1.0 - std::sqrt(c / 4.0);
    for (const int shift : {0, 8, 16}) {
      const double expected = Channel(kSkyColour, shift) * a + Channel(kHallColour, shift) * (1.0 - a);
      EXPECT_NEAR(Channel(Shown(10, 10), shift), expected, 1.5) << "frame " << c << " shift " << shift;
    }
  }
  Run(1);
  EXPECT_EQ(Shown(10, 10), kHallColour);
  EXPECT_FALSE(transitionCommands.Running());
}

// A cross-fade runs behind the script unless something asks to wait for it:
// OLSync, GLO 244, op 152, or a picture change coming next.
TEST_F(TTransitionTest, WhatFollowsACrossFadeRunsAtOnceOrAfterIt) {
  struct TCase {
    const char* what;
    bool olSync;
    float waitVariable;
    std::function<void(TModuleBuilder&)> between;
    int stepOfNext;
  };
  const std::vector<TCase> cases = {
      {"in the background", false, 0.0f, [](TModuleBuilder&) {}, 3},
      {"OLSync waits", true, 0.0f, [](TModuleBuilder&) {}, 6},
      {"GLO 244 waits", false, 1.0f, [](TModuleBuilder&) {}, 6},
      {"op 152 waits for it", false, 0.0f,
       [](TModuleBuilder& m) {
         m.Op(op::kOp17, {});
         m.Op(op::kTransWait, {});
       },
       6},
      {"a change next waits", false, 0.0f,
       [](TModuleBuilder& m) {
         m.Op(op::kChr, {0, m.AddName("mika")});
       },
       6},
  };
  for (const TCase& test : cases) {
    Fresh();
    settings.OLSync = test.olSync;
    TModuleBuilder start;
    start.Op(op::kSet, {Glo(244), script::kAssignSet, F(test.waitVariable)});
    RoomThenHall(start, 2, 0.13f);
    test.between(start);
    start.Op(op::kSet, {Glo(1), script::kAssignSet, F(1.0f)});
    start.Op(op::kWait, {F(2.0f)});
    Start(start);
    Run(test.stepOfNext - 1);
    EXPECT_EQ(Global(1), 0.0f) << test.what;
    Run(1);
    EXPECT_EQ(Global(1), 1.0f) << test.what;
  }
}

// With NoWipe on, or while skipping, the new background is there at once.
TEST_F(TTransitionTest, NoWipeAndSkippingShowTheChangeAtOnce) {
  for (const bool skip : {false, true}) {
    Fresh();
    settings.NoWipe = !skip;
    settings.Skip = skip;
    settings.SkipMode = 1;
    TModuleBuilder start;
    RoomThenHall(start, 2);
    start.Op(op::kWait, {F(2.0f)});
    Start(start);
    for (int step = 0; step < 3 && Shown(10, 10) != kHallColour; ++step) {
      Run(1);
      EXPECT_FALSE(transitionCommands.Running()) << skip;
    }
    EXPECT_EQ(Shown(10, 10), kHallColour) << skip;
  }
}

// Type 27 over 30 frames, at frame 15: the new picture down to row 359, a
// soft edge to row 383, the old picture below.
TEST_F(TTransitionTest, TheDownwardWipeAtHalfwayShowsNewAboveOldBelow) {
  TModuleBuilder start;
  RoomThenHall(start, 27);
  start.Op(op::kWait, {F(3.0f)});
  Start(start);
  Run(2 + 16);
  EXPECT_EQ(Shown(10, 0), kHallColour);
  EXPECT_EQ(Shown(10, 359), kHallColour);
  EXPECT_NE(Shown(10, 375), kHallColour);
  EXPECT_NE(Shown(10, 375), kSkyColour);
  EXPECT_EQ(Shown(10, 384), kSkyColour);
  EXPECT_EQ(Shown(10, 700), kFloorColour);
}

// An animated mask loads its 30 frames into the wipe-mask slots, releases
// them at the end, and leaves the message window's frame images alone.
TEST_F(TTransitionTest, AnAnimatedMaskLeavesTheWindowFrameIntact) {
  std::vector<std::pair<std::string, Bytes>> frames;
  for (int32_t k = 0; k < 30; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "yashichi_%05d.sg", k);
    frames.emplace_back(name, Plain(k < 15 ? 0x000000 : 0xFFFFFF, 64, 64));
  }
  folder.Pack(kAnimatedMaskPack, frames);
  const Bytes frameImage = Plain(0x123456, 32, 16);
  ASSERT_TRUE(
      renderer.ImageSlots().LoadImageFile(slot::kFrameImageFirst, frameImage.data(), frameImage.size()));
  TModuleBuilder start;
  RoomThenHall(start, 21);
  start.Op(op::kWait, {F(3.0f)});
  Start(start);
  Run(2 + 1);
  EXPECT_FALSE(renderer.ImageSlots().Slot(slot::kWipeMaskFirst + 29)->Empty());
  Run(30);
  EXPECT_FALSE(transitionCommands.Running());
  for (int32_t k = 0; k < slot::kWipeMaskCount; ++k)
    EXPECT_TRUE(renderer.ImageSlots().Slot(slot::kWipeMaskFirst + k)->Empty()) << k;
  int32_t w = 0, h = 0;
  renderer.ImageSlots().CanvasSize(slot::kFrameImageFirst, w, h);
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 16);
  EXPECT_EQ(Shown(640, 360), kHallColour);
}

// Op 151 wipes through its rule mask; an all-black mask shows the new
// picture from the first frame.
TEST_F(TTransitionTest, TheRuleMaskOfABackgroundCommandIsLoadedAndWipedThrough) {
  TModuleBuilder start;
  start.Op(op::kBg, {start.AddName("room"), 1});
  start.Op(op::kWait, {F(0.1f)});
  start.Op(op::kBgMask, {start.AddName("hall"), start.AddName("dark")});
  start.Op(op::kWait, {F(3.0f)});
  Start(start);
  Run(3);
  EXPECT_FALSE(renderer.ImageSlots().Slot(slot::kWipeMaskFirst)->Empty());
  EXPECT_TRUE(transitionCommands.Running());
  EXPECT_EQ(Shown(640, 360), kHallColour);
}

// After its transition a background scrolls from start to end; a default
// duration ends at the end at once instead of dividing by zero.
TEST_F(TTransitionTest, ABackgroundScrollsAfterItsTransition) {
  struct TCase {
    uint32_t duration;
    int steps;
    int32_t x, y;
  };
  const TCase cases[] = {
      {script::kDefaultWord, 1, -100, -50}, {F(0.34f), 5, -50, -25}, {F(0.34f), 10, -100, -50}};
  for (const TCase& test : cases) {
    Fresh();
    TModuleBuilder start;
    start.Op(op::kBgScroll, {start.AddName("room"), 0, (uint32_t(-50) << 16) | uint16_t(-100),
                             script::kDefaultWord, test.duration, 1});
    start.Op(op::kSet, {Glo(1), script::kAssignSet, F(1.0f)});
    start.Op(op::kWait, {F(3.0f)});
    Start(start);
    Run(test.steps);
    const TAnimatedGraphic& background = graphics.Object(kBackgroundList, 0);
    EXPECT_EQ(background.X(), test.x) << test.steps;
    EXPECT_EQ(background.Y(), test.y) << test.steps;
    EXPECT_EQ(Global(1), background.X() == -100 ? 1.0f : 0.0f) << test.steps;
  }
}

// Op 140 from outside its rectangle eases the view in: at frame k of n the
// position is q + (p - q) x (1 - k / n)^2; then the rectangle is the view.
TEST_F(TTransitionTest, AViewScrollEasesIntoItsRectangle) {
  struct TCase {
    uint32_t seconds;
    int steps;
    int32_t x;
  };
  const TCase cases[] = {
      {F(0.34f), 5, 400 + int32_t(std::trunc(-400 * 0.25))}, {F(0.34f), 10, 400}, {F(0.0f), 1, 400}};
  for (const TCase& test : cases) {
    Fresh();
    graphics.SetScrollLimits(0, 0, 1000, 0);
    TModuleBuilder start;
    start.Op(op::kBg, {start.AddName("room"), 1});
    start.Op(op::kViewScroll, {400, 0, 600, 0, test.seconds});
    start.Op(op::kSet, {Glo(1), script::kAssignSet, F(1.0f)});
    start.Op(op::kWait, {F(3.0f)});
    Start(start);
    graphics.SetScrollPosition(0, 0);
    Run(test.steps);
    int32_t x = 0, y = 0;
    graphics.GetScrollPosition(x, y);
    EXPECT_EQ(x, test.x) << test.steps;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    graphics.GetScrollLimits(x0, y0, x1, y1);
    EXPECT_EQ(x0, test.x == 400 ? 400 : 0) << test.steps;
    EXPECT_EQ(Global(1), test.x == 400 ? 1.0f : 0.0f) << test.steps;
  }
}

}  // namespace
}  // namespace gametest
