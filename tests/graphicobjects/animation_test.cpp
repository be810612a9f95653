// Sequences, ticking, moves, group opacity and the saved record of animated
// graphic objects.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/animatedgraphic.h"
#include "objectfixture.h"

using namespace objecttest;

namespace {

// Three objects; "walk" has three steps showing objects 1, 2, 3 in turn,
// "idle" two steps, the unnamed sequence one step with objects 1 and 2
// stacked at the same place.
Bytes WalkingFile() {
  return Animation({{SolidImage(10, 10, 0xFF0000), {}},
                    {SolidImage(10, 10, 0x0000FF), {}},
                    {SolidImage(10, 10, 0x00FF00), {}}},
                   {{"", {{{1, 0, 0, 0, 1.0f}, {2, 0, 0, 0, 1.0f}}}},
                    {"walk", {{{1, 0, 0, 0, 1.0f}}, {{2, 0, 0, 0, 1.0f}}, {{3, 0, 0, 0, 1.0f}}}},
                    {"idle", {{{3, 0, 0, 0, 1.0f}}, {{1, 0, 0, 0, 1.0f}}}}});
}

class Animated : public TObjectTest {
protected:
  void SetUp() override {
    TObjectTest::SetUp();
    object.LoadFromMemory(&renderer, WalkingFile(), nullptr);
  }
  // The cues one DrawCurrent adds.
  std::vector<TCue> Drawn(float opacity, bool* started = nullptr) {
    renderer.BeginCueList(false);
    object.DrawCurrent(renderer, 0, 0, opacity, started, false);
    return Cues();
  }
  TAnimatedGraphic object;
};

}  // namespace

TEST_F(Animated, TheUnnamedSequenceIsSelectedAtFirst) {
  ASSERT_NE(object.CurrentSequence(), nullptr);
  EXPECT_EQ(object.CurrentSequence()->name, "");
  EXPECT_EQ(object.ObjectCount(), 3);
}

TEST_F(Animated, WrapStartsThePendingSequenceFromItsFirstStep) {
  object.SelectSequence("walk");
  object.SetPendingSequence("idle");
  EXPECT_EQ(object.SetStep(2), 2);
  object.Tick();
  EXPECT_EQ(object.CurrentSequence()->name, "idle");
  EXPECT_EQ(object.SequenceName(), "idle");
  EXPECT_EQ(object.Step(), 0u);
  EXPECT_FALSE(object.HasPendingSequence());
  // Without a pending sequence the current one loops.
  object.Tick();
  object.Tick();
  EXPECT_EQ(object.CurrentSequence()->name, "idle");
  EXPECT_EQ(object.Step(), 0u);
}

TEST_F(Animated, SequenceSelectionRules) {
  object.SelectSequence("walk");
  object.Tick();
  // Selecting the current sequence again keeps its step; unknown names and
  // different case change nothing.
  object.SelectSequence("walk");
  EXPECT_EQ(object.Step(), 1u);
  object.SelectSequence("WALK");
  object.SelectSequence("run");
  EXPECT_EQ(object.CurrentSequence()->name, "walk");
  EXPECT_EQ(object.SetStep(99), 2);
  EXPECT_EQ(object.Step(), 2u);
  EXPECT_EQ(object.SetStep(-4), 2);
  EXPECT_EQ(object.Step(), 0u);
  object.SetPendingSequence("idle");
  object.SetPendingSequence(std::nullopt);
  object.SetStep(2);
  object.Tick();
  EXPECT_EQ(object.CurrentSequence()->name, "walk");
}

TEST_F(Animated, TenFrameMoveEasesOutAndEndsOnTarget) {
  object.SelectSequence("walk");
  object.SetPosition(100, 200);
  object.MoveTo(1100, -300, 10);
  bool started = false;
  Drawn(1.0f, &started);
  EXPECT_TRUE(started);
  for (int i = 0; i < 5; ++i) object.Tick();
  started = false;
  const std::vector<TCue> cues = Drawn(1.0f, &started);
  EXPECT_FALSE(started);
  ASSERT_EQ(cues.size(), 1u);
  // At counter 5 of 10 the object is sin(pi/4) of the way.
  const double w = std::sin(5 * 1.57079632675 / 10);
  EXPECT_NEAR(w, 0.7071, 1e-4);
  const int32_t left = (kScreenWidth - 10) / 2, top = (kScreenHeight - 10) / 2;
  EXPECT_EQ(cues[0].x, left + 100 + int32_t(std::trunc(1000 * w)));
  EXPECT_EQ(cues[0].y, top + 200 + int32_t(std::trunc(-500 * w)));
  EXPECT_TRUE(object.Moving());
  for (int i = 0; i < 5; ++i) object.Tick();
  EXPECT_FALSE(object.Moving());
  EXPECT_EQ(object.X(), 1100);
  EXPECT_EQ(object.Y(), -300);
}

TEST_F(Animated, MovesBetweenMoves) {
  object.SetPosition(0, 0);
  object.MoveTo(100, 100, 10);
  object.Tick();
  // A new move first jumps to the old target; MoveX keeps the target's y.
  object.MoveX(300, 4);
  EXPECT_EQ(object.X(), 100);
  EXPECT_EQ(object.TargetX(), 300);
  EXPECT_EQ(object.TargetY(), 100);
  EXPECT_EQ(object.BaseX(), 300);
  // A move without frames ends the running one at its target, stores the
  // new target and leaves the picture where it is.
  object.MoveY(50, 0);
  EXPECT_FALSE(object.Moving());
  EXPECT_EQ(object.X(), 300);
  EXPECT_EQ(object.Y(), 100);
  EXPECT_EQ(object.TargetY(), 50);
  EXPECT_EQ(object.BaseY(), 50);
  object.Tick();
  EXPECT_EQ(object.Y(), 100);
  // The base position survives a release: a new picture appears there.
  object.SetPosition(7, 7);
  object.Release(&renderer);
  EXPECT_EQ(object.X(), 300);
  EXPECT_EQ(object.Y(), 50);
}

TEST_F(Animated, GroupModeOnlyForSeveralEntriesAtPartialOpacity) {
  struct Case {
    const char* sequence;
    float opacity;
    bool grouped;
  };
  const Case cases[] = {{"", 0.5f, true}, {"", 1.0f, false}, {"walk", 0.5f, false}};
  for (const Case& c : cases) {
    object.SelectSequence(c.sequence);
    object.SetStep(0);
    const std::vector<TCue> cues = Drawn(c.opacity);
    const bool grouped = !cues.empty() && cues.back().slot == object.GroupSlot();
    EXPECT_EQ(grouped, c.grouped) << c.sequence << " " << c.opacity;
    if (grouped) {
      EXPECT_EQ(cues.back().opacity, 0.5f);
      EXPECT_EQ(cues.back().x, 0);
    } else {
      EXPECT_EQ(cues.back().opacity, c.opacity);
    }
  }
}

TEST_F(Animated, GroupedEntriesDoNotShowThroughEachOther) {
  // Blue lies exactly over red: at half opacity as a group only blue shows,
  // at half the strength, over the white background.
  renderer.BeginCueList(false);
  renderer.AddFill(0, 0, kScreenWidth, kScreenHeight, 0xFFFFFF, 1.0f, 0);
  object.DrawCurrent(renderer, 0, 0, 0.5f, nullptr, false);
  const uint32_t pixel = ComposedPixel(kScreenWidth / 2, kScreenHeight / 2);
  EXPECT_NEAR(int((pixel >> 16) & 0xFF), 127, 2);
  EXPECT_NEAR(int((pixel >> 8) & 0xFF), 127, 2);  // drawn one by one: 63
  EXPECT_NEAR(int(pixel & 0xFF), 255, 2);         // drawn one by one: 191
  // Elsewhere the group's black surroundings darken the screen too: it covers
  // the whole screen.
  EXPECT_NEAR(int(ComposedPixel(0, 0) & 0xFF), 127, 2);
}

TEST_F(Animated, OnScreenWhenAnimatingOrWhenAnEntryOverlapsTheScreen) {
  object.SelectSequence("walk");
  object.SetPosition(5000, 0);
  EXPECT_TRUE(object.IsOnScreen(renderer));
  object.SelectSequence("");
  EXPECT_FALSE(object.IsOnScreen(renderer));
  object.SetPosition(kScreenWidth - 5, kScreenHeight - 5);
  EXPECT_TRUE(object.IsOnScreen(renderer));
  object.SetPosition(-10, 0);
  EXPECT_FALSE(object.IsOnScreen(renderer));
}

TEST_F(Animated, SavingDuringAMoveLoadsAtTheTarget) {
  Pack({{"walker.sg", WalkingFile()}});
  object.LoadByName(&renderer, kPack, "walker", nullptr);
  object.SelectSequence("walk");
  object.SetPendingSequence("idle");
  object.SetOpacity(0.25f);
  object.SetPriority(-3);
  object.MoveTo(400, 300, 10);
  object.Tick();
  object.Tick();
  ASSERT_TRUE(object.Moving());

  std::vector<uint8_t> record(size_t(object.SavedSize()));
  ASSERT_EQ(object.SaveTo(record.data()), object.SavedSize());
  TAnimatedGraphic loaded;
  ASSERT_EQ(loaded.LoadFrom({&renderer}, record.data(), int32_t(record.size())), int32_t(record.size()));
  EXPECT_FALSE(loaded.Moving());
  EXPECT_EQ(loaded.X(), 400);
  EXPECT_EQ(loaded.Y(), 300);
  EXPECT_EQ(loaded.BaseX(), 400);
  EXPECT_EQ(loaded.CurrentSequence()->name, "walk");
  EXPECT_EQ(loaded.Step(), object.Step());
  EXPECT_EQ(loaded.PendingSequenceName(), "idle");
  EXPECT_TRUE(loaded.HasPendingSequence());
  EXPECT_EQ(loaded.Opacity(), 0.25f);
  EXPECT_EQ(loaded.Priority(), -3);
  EXPECT_EQ(loaded.NameRead(), "walker.sg");
  EXPECT_EQ(loaded.ObjectCount(), 3);
}

TEST_F(Animated, TruncatedRecordsAreRefusedAndLeaveTheObjectUsable) {
  Pack({{"walker.sg", WalkingFile()}});
  object.LoadByName(&renderer, kPack, "walker", nullptr);
  std::vector<uint8_t> record(size_t(object.SavedSize()));
  object.SaveTo(record.data());
  TAnimatedGraphic target;
  target.LoadFromMemory(&renderer, WalkingFile(), nullptr);
  for (size_t length = 0; length < record.size(); ++length) {
    // Each cut copy lives in a buffer of exactly its length.
    std::vector<uint8_t> cut(record.begin(), record.begin() + std::ptrdiff_t(length));
    EXPECT_EQ(target.LoadFrom({&renderer}, cut.data(), int32_t(cut.size())), -1) << length;
  }
  EXPECT_EQ(target.ObjectCount(), 3);
  renderer.BeginCueList(false);
  EXPECT_TRUE(target.DrawCurrent(renderer, 0, 0, 1.0f, nullptr, false));
}

TEST_F(Animated, AnEmptyNameLoadsAsReleased) {
  TAnimatedGraphic empty;
  empty.MoveTo(12, 34, 0);
  std::vector<uint8_t> record(size_t(empty.SavedSize()));
  ASSERT_EQ(empty.SaveTo(record.data()), TAnimatedGraphic::kMinimumSavedSize);
  ASSERT_EQ(object.LoadFrom({&renderer}, record.data(), int32_t(record.size())), int32_t(record.size()));
  EXPECT_FALSE(object.Shown());
  EXPECT_EQ(object.ObjectCount(), 0);
  EXPECT_EQ(object.X(), 0);
  EXPECT_EQ(object.BaseX(), 12);
  EXPECT_EQ(object.BaseY(), 34);
}

TEST_F(TObjectTest, AdjustmentsReachNamedPartsAndSurviveSaving) {
  // Left half red, right half blue; the animation shows it as a named part.
  TPixelPlane plane;
  plane.width = kScreenWidth;
  plane.height = kScreenHeight;
  for (int32_t y = 0; y < kScreenHeight; ++y) {
    for (int32_t x = 0; x < kScreenWidth; ++x) {
      plane.pixels.push_back(x < kScreenWidth / 2 ? graphics::MakePixel(0, 0, 255, 255)
                                                  : graphics::MakePixel(255, 0, 0, 255));
    }
  }
  Pack({{"halves.sg", orvimage::ImageFile({orvimage::RgbChunk(plane, orvimage::kCodingRaw, {})})},
        {"scene.sg", Animation({{{}, "halves"}}, {{"", {{{1, 0, 0, 0, 1.0f}}}}})}});
  TGraphicAdjustments mirror;
  mirror.mirrorLeftRight = 1;
  TAnimatedGraphic scene;
  scene.LoadByName(&renderer, kPack, "scene", &mirror);
  std::vector<uint8_t> record(size_t(scene.SavedSize()));
  scene.SaveTo(record.data());
  scene.Release(&renderer);
  TAnimatedGraphic loaded;
  ASSERT_GT(loaded.LoadFrom({&renderer}, record.data(), int32_t(record.size())), 0);
  EXPECT_EQ(loaded.Adjustments().mirrorLeftRight, 1);
  renderer.BeginCueList(false);
  ASSERT_TRUE(loaded.DrawCurrent(renderer, 0, 0, 1.0f, nullptr, false));
  EXPECT_EQ(ComposedPixel(10, 10), 0x0000FFu);
  EXPECT_EQ(ComposedPixel(kScreenWidth - 10, 10), 0xFF0000u);
  // Reloading reads the same files with the same adjustments.
  loaded.Reload(&renderer);
  EXPECT_EQ(loaded.NameRead(), "scene.sg");
  EXPECT_TRUE(loaded.Adjustments().mirrorLeftRight);
}
