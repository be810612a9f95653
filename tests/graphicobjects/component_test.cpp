// The graphic component: list sizes, layer order with priorities and the
// sprite spacing, scrolling, settling and its saved record.
#include "graphics/graphiccomponent.h"

#include <gtest/gtest.h>

#include <random>

#include "files/fileerror.h"

#include "objectfixture.h"

using namespace objecttest;

namespace {

// Drives one graphic component through its four lists and checks the outcome through the cues it
// draws, its getters or its saved bytes. The fixture packs two small pictures, Dot() puts one into
// a list place at a recognisable x, and DrawnOffsets() turns the resulting cues back into those x
// values, so drawing order reads as a plain list of numbers. The base set-up has to run first,
// because packing writes into the temporary folder it creates. The last tests feed whole,
// shortened and altered records back into a component.
constexpr int32_t kPictureSize = 10;
// Where a centred 10 x 10 picture drawn at x = 0 lands.
constexpr int32_t kCentreX = (kScreenWidth - kPictureSize) / 2;

class Component : public TObjectTest {
protected:
  void SetUp() override {
    TObjectTest::SetUp();
    Pack({{"dot.sg", SolidImage(kPictureSize, kPictureSize, 0xFFFFFF)},
          {"walk.sg", Animation({{SolidImage(kPictureSize, kPictureSize, 0xFF), {}}},
                                {{"", {{{1, 0, 0, 0, 1.0f}}, {{1, 0, 1, 0, 1.0f}}}}})}});
  }
  // Loads a dot into the place and tags it with a position of label * 10.
  TAnimatedGraphic& Dot(TGraphicList list, int32_t place, int32_t label, int32_t priority = 0) {
    TAnimatedGraphic& object = component.Object(list, place);
    object.LoadByName(&renderer, kPack, "dot", nullptr);
    object.SetPosition(label * 10, 0);
    object.SetPriority(priority);
    return object;
  }
  // The x offsets of the drawn items, relative to a dot drawn at 0.
  std::vector<int32_t> DrawnOffsets() {
    renderer.BeginCueList(false);
    component.Draw(renderer, 0, 0, nullptr, false);
    std::vector<int32_t> offsets;
    // A cue's x is the dot's own x plus the centring margin of 635, so label 21 is drawn at 845
    // and comes back as 210.
    for (const TCue& cue : Cues()) offsets.push_back(cue.x - kCentreX);
    return offsets;
  }
  TGraphicComponent component;
};

}  // namespace

TEST_F(Component, StartsWithTheGamesListSizesAndASpareObject) {
  EXPECT_EQ(component.Count(kBackgroundList), 1);
  EXPECT_EQ(component.Count(kSpriteList), 32);
  EXPECT_EQ(component.Count(kUnderOverList), 4);
  EXPECT_EQ(component.Count(kTopList), 8);
  // Sprite places run from 0 to 31, so 32 is the first one past the end. Object() returns a
  // reference and answers a bad place or an unknown list with one shared spare, so whatever is
  // written through such a reference lands in the same object.
  TAnimatedGraphic& spare = component.Object(kSpriteList, 32);
  EXPECT_EQ(&component.Object(kTopList, -1), &spare);
  EXPECT_EQ(&component.Object(TGraphicList(7), 0), &spare);
  EXPECT_NE(&component.Object(kSpriteList, 31), &spare);
}

TEST_F(Component, LayersDrawInOrderAndEqualPrioritiesKeepPlaceOrder) {
  Dot(kTopList, 0, 90);
  Dot(kUnderOverList, 3, 81);
  Dot(kUnderOverList, 2, 80);
  Dot(kSpriteList, 3, 33);
  Dot(kSpriteList, 1, 31);
  Dot(kSpriteList, 5, 35, -1);
  Dot(kUnderOverList, 0, 20, 5);
  Dot(kUnderOverList, 1, 21);
  Dot(kBackgroundList, 0, 1);
  // The under/over list is split around the sprites: places 0 and 1 lie below them, 2 and 3 above.
  // Within a group the lower priority is drawn first, so place 1 (210, priority 0) precedes place
  // 0 (200, priority 5), and sprite 5 with priority -1 precedes sprites 1 and 3.
  EXPECT_EQ(DrawnOffsets(), (std::vector<int32_t>{10, 210, 200, 350, 310, 330, 800, 810, 900}));
}

TEST_F(Component, SpritesSpreadBySpacingInDrawingOrder) {
  // One background, three sprites, a spacing of 10, and empty under/over and top lists. The dots
  // below all sit at x 0, so their offsets come from the spacing alone.
  component.Resize(&renderer, 1, 3, 10, 0, 0);
  Dot(kSpriteList, 0, 0, 2);
  Dot(kSpriteList, 1, 0, 1);
  Dot(kSpriteList, 2, 0, 3);
  // Drawn 1, 0, 2: shifted by trunc((i - 1) * 10).
  EXPECT_EQ(DrawnOffsets(), (std::vector<int32_t>{-10, 0, 10}));
}

TEST_F(Component, ScrollingDraggingAndShake) {
  Dot(kBackgroundList, 0, 0);
  component.SetScrollPosition(500, 500);
  // The corners (100, 200) and (0, -50) become the ranges 0 to 100 across and -50 to 200 down,
  // which pull the position from 500, 500 to 100, 200.
  component.SetScrollLimits(100, 200, 0, -50);  // put in order, position clamped
  int32_t x = 0, y = 0;
  component.GetScrollPosition(x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 200);
  component.SetShake(3, 0);
  EXPECT_EQ(DrawnOffsets(), std::vector<int32_t>{3 - 100});

  component.EnableScroll(true);
  component.BeginDrag(50, 50);
  // The pointer went 30 right and 10 down, so the view goes from 100 to 70 and from 200 to 190.
  component.Drag(80, 60);  // the view moves against the pointer
  component.GetScrollPosition(x, y);
  EXPECT_EQ(x, 70);
  EXPECT_EQ(y, 190);
  component.ScrollBy(2);  // up 64, and the drag's origin with it
  component.GetScrollPosition(x, y);
  EXPECT_EQ(y, 126);
  // The pointer is back at its starting height, so y returns to the drag's origin, which ScrollBy
  // moved from 200 to 136. If the origin had stayed behind, the view would jump back to 200.
  component.Drag(80, 50);
  component.GetScrollPosition(x, y);
  EXPECT_EQ(y, 136);
  component.Drag(-1000, 1000);  // clamped per axis
  component.GetScrollPosition(x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, -50);
  component.EnableScroll(true);  // ends the drag
  EXPECT_FALSE(component.Dragging());
  component.Drag(0, 0);
  component.GetScrollPosition(x, y);
  EXPECT_EQ(x, 100);

  component.ReleaseAll(&renderer);
  EXPECT_FALSE(component.ScrollEnabled());
  component.GetScrollPosition(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  int32_t limits[4];
  component.GetScrollLimits(limits[0], limits[1], limits[2], limits[3]);
  EXPECT_EQ(std::vector<int32_t>(limits, limits + 4), std::vector<int32_t>(4, 0));
  EXPECT_FALSE(component.Object(kBackgroundList, 0).Shown());
}

TEST_F(Component, MovingAndSettled) {
  EXPECT_FALSE(component.AnyMoving());
  EXPECT_TRUE(component.AllSettled());
  Dot(kSpriteList, 4, 0).MoveTo(100, 0, 3);
  EXPECT_TRUE(component.AnyMoving());
  EXPECT_FALSE(component.AllSettled());
  for (int i = 0; i < 3; ++i) component.Tick();
  EXPECT_FALSE(component.AnyMoving());
  EXPECT_TRUE(component.AllSettled());
  component.Object(kTopList, 7).LoadByName(&renderer, kPack, "walk", nullptr);
  // The two-step animation has not been told to move, yet it keeps the component unsettled:
  // AllSettled() asks for more than the absence of movement.
  EXPECT_FALSE(component.AllSettled());
}

TEST_F(Component, SavedRecordRestoresListsAndLimits) {
  component.Resize(&renderer, 1, 3, 0, 2, 5);
  Dot(kBackgroundList, 0, 1);
  Dot(kSpriteList, 2, 32, 4).MoveTo(700, 0, 9);
  Dot(kUnderOverList, 1, 21);
  Dot(kTopList, 0, 90);  // not saved
  component.SetScrollLimits(-5, -6, 7, 8);
  // SaveTo() is given no length, so the buffer must already hold SavedSize() bytes.
  std::vector<uint8_t> record(size_t(component.SavedSize()));
  ASSERT_EQ(component.SaveTo(record.data()), component.SavedSize());

  TGraphicComponent loaded;
  ASSERT_EQ(loaded.LoadFrom({&renderer}, record.data(), int32_t(record.size())), int32_t(record.size()));
  EXPECT_EQ(loaded.Count(kBackgroundList), 1);
  EXPECT_EQ(loaded.Count(kSpriteList), 3);
  EXPECT_EQ(loaded.Count(kUnderOverList), 2);
  // The top list is not in the record, so the loaded component keeps its starting 8 places there.
  EXPECT_EQ(loaded.Count(kTopList), 8);
  // The sprite stood at 320 and no tick has run, but an unfinished move is restored at its
  // destination.
  EXPECT_EQ(loaded.Object(kSpriteList, 2).X(), 700);
  EXPECT_EQ(loaded.Object(kSpriteList, 2).Priority(), 4);
  EXPECT_TRUE(loaded.Object(kUnderOverList, 1).Shown());
  EXPECT_FALSE(loaded.Object(kSpriteList, 0).Shown());
  int32_t limits[4];
  loaded.GetScrollLimits(limits[0], limits[1], limits[2], limits[3]);
  EXPECT_EQ(std::vector<int32_t>(limits, limits + 4), (std::vector<int32_t>{-5, -6, 7, 8}));
}

TEST_F(Component, MalformedRecordsAreRefusedWithoutChange) {
  component.Resize(&renderer, 1, 2, 0, 2, 1);
  Dot(kSpriteList, 1, 5);
  std::vector<uint8_t> record(size_t(component.SavedSize()));
  component.SaveTo(record.data());
  // Filled after saving, so the component now differs from its record. A refused load that had
  // already applied part of the record could empty this place again.
  Dot(kSpriteList, 0, 1);
  for (size_t length = 0; length < record.size(); ++length) {
    std::vector<uint8_t> cut(record.begin(), record.begin() + std::ptrdiff_t(length));
    EXPECT_EQ(component.LoadFrom({&renderer}, cut.data(), int32_t(cut.size())), -1) << length;
  }
  // A count no record could hold.
  std::vector<uint8_t> huge = record;
  huge[4] = huge[5] = huge[6] = huge[7] = 0xFF;
  EXPECT_EQ(component.LoadFrom({&renderer}, huge.data(), int32_t(huge.size())), -1);
  EXPECT_EQ(component.Count(kSpriteList), 2);
  EXPECT_TRUE(component.Object(kSpriteList, 0).Shown());
  EXPECT_TRUE(component.Object(kSpriteList, 1).Shown());
}

TEST_F(Component, DamagedRecordsNeverReachOutsideTheirBytes) {
  Dot(kBackgroundList, 0, 1);
  Dot(kSpriteList, 3, 2).SelectSequence("");
  component.Object(kUnderOverList, 2).LoadByName(&renderer, kPack, "walk", nullptr);
  std::vector<uint8_t> record(size_t(component.SavedSize()));
  component.SaveTo(record.data());
  // The fixed seed gives the same damage on each run, so a failing round can be repeated.
  std::mt19937 random(8);
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> damaged = record;
    for (int flips = 0; flips < 4; ++flips) damaged[random() % damaged.size()] = uint8_t(random());
    damaged.resize(damaged.size() - random() % 8);
    TGraphicComponent target;
    int32_t used = -1;
    try {
      used = target.LoadFrom({&renderer}, damaged.data(), int32_t(damaged.size()));
    } catch (const TFileError&) {
      // A damaged name the player gave up on in the file-error dialog.
      continue;
    }
    // A refused record leaves -1 here, which also passes; an accepted one must not claim more
    // bytes than it was given.
    EXPECT_LE(used, int32_t(damaged.size()));
    renderer.BeginCueList(false);
    target.Draw(renderer, 0, 0, nullptr, true);
    // The renderer is shared by all rounds, so the slots taken by this target have to go back
    // before the next one loads.
    target.ReleaseAll(&renderer);
  }
}
