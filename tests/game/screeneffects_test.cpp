// The screen effects: the flash's frames, the shake's and the quake's
// offsets, the colour fade's envelope, and what suppresses them.
#include <cmath>

#include "game/transitionfixture.h"

namespace gametest {
namespace {

using scripttest::F;
using scripttest::TModuleBuilder;
namespace op = script::op;

constexpr uint32_t kFlashColour = 0xFF0000;

uint32_t Glo(int32_t index) { return script::VariableRef("GLO", index); }

// The frame's full-screen fill of the colour, if it has one.
const TCue* FillOf(const VOveruv& renderer, uint32_t colour) {
  for (const TCue& cue : renderer.Cues().Current()) {
    if (cue.kind == kCueFill && cue.colour == colour && cue.width == kScreenWidth) return &cue;
  }
  return nullptr;
}

// The background item's position this frame.
const TCue& BackgroundCue(const VOveruv& renderer) { return renderer.Cues().Current()[1]; }

TEST(ScreenEffects, TheShakeSwingsHalveAndFramesZeroAndOneAreGuarded) {
  const int32_t expected[] = {128, 128, -128, -128, 128, 128, -64, -64, 64, 64, -42, -42};
  for (int32_t frame = 0; frame < 12; ++frame) EXPECT_EQ(ShakeOffset(frame), expected[frame]) << frame;
  EXPECT_EQ(ShakeOffset(32), 128 / 8);
}

// Frequency 5 makes a period of 6 frames: the sine wave repeats itself.
TEST(ScreenEffects, AQuakeOfShapeTwoRepeatsEverySixFrames) {
  const TQuakeWave wave{5.0f, 32.0f, 0.25f, 2};
  bool moved = false;
  for (int32_t n = 1; n <= 12; ++n) {
    int32_t dx = 0, dy = 0, dx6 = 0, dy6 = 0;
    QuakeOffset(wave, n, 1.0f, dx, dy);
    QuakeOffset(wave, n + 6, 1.0f, dx6, dy6);
    EXPECT_EQ(dx, dx6) << n;
    EXPECT_EQ(dy, dy6) << n;
    moved = moved || dx != 0;
  }
  EXPECT_TRUE(moved);
  int32_t dx = 0, dy = 0;
  QuakeOffset({0.0f, 32.0f, 0.0f, 0}, 3, 1.0f, dx, dy);  // no frequency: no crash, a constant push
  EXPECT_EQ(dy, -32);
  QuakeOffset({5.0f, NAN, 0.0f, 0}, 3, 1.0f, dx, dy);  // a script's nonsense moves nothing
  EXPECT_EQ(dy, 0);
  QuakeOffset({5.0f, 1e30f, 0.0f, 0}, 1, 1.0f, dx, dy);
  EXPECT_EQ(dy, -4096);
}

TEST(ScreenEffects, TheEnvelopeRisesHoldsAndFalls) {
  TEffectEnvelope envelope;
  envelope.Start(2, 1, 2);
  const float expected[] = {1.0f / 3, 2.0f / 3, 1.0f, 1.0f - 1.0f / 3, 1.0f - 2.0f / 3};
  for (const float value : expected) {
    float got = -1.0f;
    ASSERT_TRUE(envelope.Next(got));
    EXPECT_FLOAT_EQ(got, value);
  }
  float got = 0.0f;
  EXPECT_FALSE(envelope.Next(got));
}

// A flash fills 31 frames, the last at 1 - 31/64; the script goes on in the
// 32nd.
TEST_F(TTransitionTest, AFlashDrawsThirtyOneFrames) {
  TModuleBuilder start;
  start.Op(op::kBg, {start.AddName("room"), 1});
  start.Op(op::kFlash, {kFlashColour});
  start.Op(op::kSet, {Glo(1), script::kAssignSet, F(1.0f)});
  start.Op(op::kWait, {F(3.0f)});
  Start(start);
  int filled = 0;
  float last = 0.0f;
  for (int step = 0; step < 40 && Global(1) == 0.0f; ++step) {
    Run(1);
    if (const TCue* fill = FillOf(renderer, kFlashColour)) {
      ++filled;
      last = fill->opacity;
    }
  }
  EXPECT_EQ(filled, kFlashFrames);
  EXPECT_FLOAT_EQ(last, 1.0f - 31.0f / 64.0f);
  EXPECT_EQ(Global(1), 1.0f);
}

// The shake moves the pictures for 33 frames (the first two without
// dividing by zero), then puts them back.
TEST_F(TTransitionTest, AShakeMovesThePicturesAndPutsThemBack) {
  TModuleBuilder start;
  start.Op(op::kBg, {start.AddName("room"), 1});
  start.Op(op::kShake, {1});
  start.Op(op::kSet, {Glo(1), script::kAssignSet, F(1.0f)});
  start.Op(op::kWait, {F(3.0f)});
  Start(start);
  for (int32_t frame = 0; frame < kShakeFrames; ++frame) {
    Frames(1);
    EXPECT_EQ(BackgroundCue(renderer).y, ShakeOffset(frame)) << frame;
    EXPECT_EQ(BackgroundCue(renderer).x, 0);
    EXPECT_EQ(Global(1), 0.0f);
  }
  Frames(1);
  EXPECT_EQ(Global(1), 1.0f);
  EXPECT_EQ(BackgroundCue(renderer).y, 0);
}

// NoEffect and skipping leave every effect out.
TEST_F(TTransitionTest, NoEffectAndSkippingSuppressTheEffects) {
  for (const bool skip : {false, true}) {
    for (const uint16_t effect : {op::kFlash, op::kShake, op::kFade, op::kQuake}) {
      Fresh();
      settings.NoEffect = !skip;
      settings.Skip = skip;
      settings.SkipMode = 1;
      TModuleBuilder start;
      start.Op(op::kBg, {start.AddName("room"), 1});
      start.Op(effect, {});
      start.Op(op::kSet, {Glo(1), script::kAssignSet, F(1.0f)});
      start.Op(op::kWait, {F(3.0f)});
      Start(start);
      Run(1);
      EXPECT_EQ(Global(1), 1.0f) << effect << " " << skip;
    }
  }
}

// A quake follows the envelope and ends with the pictures in place.
TEST_F(TTransitionTest, AQuakeEndsWithThePicturesInPlace) {
  TModuleBuilder start;
  start.Op(op::kBg, {start.AddName("room"), 1});
  start.Op(op::kQuake, {F(0.0f), F(0.2f), F(0.1f), F(5.0f), F(32.0f), F(0.25f), 2});
  start.Op(op::kSet, {Glo(1), script::kAssignSet, F(1.0f)});
  start.Op(op::kWait, {F(3.0f)});
  Start(start);
  bool moved = false;
  for (int step = 0; step < 20 && Global(1) == 0.0f; ++step) {
    Frames(1);
    moved = moved || BackgroundCue(renderer).x != 0;
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(Global(1), 1.0f);
  Frames(1);
  EXPECT_EQ(BackgroundCue(renderer).x, 0);
}

}  // namespace
}  // namespace gametest
