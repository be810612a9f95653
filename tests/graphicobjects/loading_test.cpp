// Loading graphic objects by name: the extension rule, the retry with the
// name as given, the overlay from "mask/", and the slots they hold.
#include <gtest/gtest.h>

#include "files/fileerror.h"
#include "graphics/animatedgraphic.h"
#include "graphics/singlegraphic.h"
#include "objectfixture.h"

using namespace objecttest;

// Checks how graphic objects turn a name or a block of bytes into something drawable, and what
// they hold when that fails. A name first gets its extension, then is tried as given, and the
// extended name also leads to an optional overlay; the later tests look at the resulting cues and
// image slots. Failures fall into two kinds: a missing file throws and leaves the object unshown,
// while unknown contents or a lack of slots leave it shown but drawing nothing. The final tests
// bound the recursion of animations that contain others.
TEST(GraphicNames, ExtensionAndOverlayNames) {
  struct Case {
    const char* name;
    const char* extended;
    const char* overlay;
  };
  // An extension that is present is kept, and a bare trailing dot counts as none, so "x." becomes
  // "x.sg" and not "x..sg".
  const Case cases[] = {
      {"x", "x.sg", "mask/x.sg"},
      {"x.sg", "x.sg", "mask/x.sg"},
      {"x.png", "x.png", "mask/x.png"},
      {"x.", "x.sg", "mask/x.sg"},
      {"dir/x", "dir/x.sg", "dir/mask/x.sg"},
      {"a/b/x.sg", "a/b/x.sg", "a/b/mask/x.sg"},
  };
  for (const Case& c : cases) {
    const qelib::TString extended = TGraphicObject::ExtendedName(c.name);
    EXPECT_EQ(extended, c.extended) << c.name;
    // The overlay name is built from the extended name, not the raw one. The folder goes in after
    // the last slash: "a/b/x.sg" gives "a/b/mask/x.sg".
    EXPECT_EQ(TGraphicObject::OverlayName(extended), c.overlay) << c.name;
  }
}

TEST_F(TObjectTest, NamesLoadWithTheirExtensionOrAsGiven) {
  Pack({{"face.sg", SolidImage(8, 8, 0xFF0000)}, {"plain", SolidImage(4, 4, 0x00FF00)}});
  TAnimatedGraphic face, plain;
  face.LoadByName(&renderer, kPack, "face", nullptr);
  plain.LoadByName(&renderer, kPack, "plain", nullptr);

  EXPECT_TRUE(face.Shown());
  EXPECT_EQ(face.NameRead(), "face.sg");
  EXPECT_EQ(face.Name(), "face");
  EXPECT_EQ(face.Width(), 8);
  // "plain.sg" does not exist; the name as given does, without a dialog.
  EXPECT_TRUE(plain.Shown());
  EXPECT_EQ(plain.NameRead(), "plain");
  EXPECT_EQ(plain.Width(), 4);
  // The failed first try with "plain.sg" must stay silent; a file error is due only when both
  // names are missing.
  EXPECT_TRUE(fileErrors.empty());
}

TEST_F(TObjectTest, OverlayComesFromTheMaskFolderWhenPresent) {
  Pack({{"chr/a.sg", SolidImage(8, 8, 0xFF0000)},
        {"chr/mask/a.sg", SolidImage(8, 8, 0x0000FF)},
        {"chr/b.sg", SolidImage(8, 8, 0x00FF00)}});
  TAnimatedGraphic a, b;
  a.LoadByName(&renderer, kPack, "chr/a", nullptr);
  b.LoadByName(&renderer, kPack, "chr/b", nullptr);
  ASSERT_NE(a.Overlay(), nullptr);
  EXPECT_EQ(b.Overlay(), nullptr);
  // An overlay is optional, so the absent "chr/mask/b.sg" is not reported.
  EXPECT_TRUE(fileErrors.empty());

  // The overlay is drawn only when asked for, after the picture.
  a.SetPosition(10, 20);
  renderer.BeginCueList(false);
  a.DrawCurrent(renderer, 0, 0, 1.0f, nullptr, false);
  EXPECT_EQ(Cues().size(), 1u);
  renderer.BeginCueList(false);
  a.DrawCurrent(renderer, 0, 0, 1.0f, nullptr, true);
  const std::vector<TCue> cues = Cues();
  ASSERT_EQ(cues.size(), 2u);
  // The overlay is a picture of its own in its own slot, drawn at the same place as the one
  // beneath it.
  EXPECT_NE(cues[0].slot, cues[1].slot);
  EXPECT_EQ(cues[1].x, cues[0].x);
  EXPECT_EQ(cues[1].y, cues[0].y);
}

TEST_F(TObjectTest, MissingFileAsksOnceAndLeavesTheObjectEmpty) {
  Pack({{"other.sg", SolidImage(4, 4, 0)}});
  TAnimatedGraphic object;
  // The player chose to end the program in the file-error dialog.
  EXPECT_THROW(object.LoadByName(&renderer, kPack, "gone", nullptr), TFileError);
  // Two names are tried, but there is one report, and it carries the name the caller gave without
  // the added extension.
  EXPECT_EQ(fileErrors, std::vector<std::string>{"gone"});
  EXPECT_FALSE(object.Shown());
  EXPECT_EQ(object.ObjectCount(), 0);
  renderer.BeginCueList(false);
  EXPECT_FALSE(object.DrawCurrent(renderer, 0, 0, 1.0f, nullptr, false));
  EXPECT_TRUE(Cues().empty());
}

TEST_F(TObjectTest, SmallCanvasIsCentredAndScreenSizedOneIsNot) {
  TSingleGraphic small, full;
  small.LoadFromMemory(&renderer, SolidImage(100, 50, 0xFF), nullptr);
  full.LoadFromMemory(&renderer, SolidImage(kScreenWidth, kScreenHeight, 0xFF), nullptr);
  renderer.BeginCueList(false);
  EXPECT_TRUE(small.Draw(renderer, 7, 3, 4, 0.5f, nullptr, false));
  EXPECT_TRUE(full.Draw(renderer, 0, 3, 4, 1.0f, nullptr, false));
  const std::vector<TCue> cues = Cues();
  ASSERT_EQ(cues.size(), 2u);
  // Half the unused width goes to the left: 3 + 1180 / 2 = 593, and likewise 4 + 670 / 2 = 339
  // down. For the screen-sized picture the same sum adds nothing.
  EXPECT_EQ(cues[0].x, 3 + (kScreenWidth - 100) / 2);
  EXPECT_EQ(cues[0].y, 4 + (kScreenHeight - 50) / 2);
  EXPECT_EQ(cues[0].opacity, 0.5f);
  EXPECT_EQ(cues[1].x, 3);
  EXPECT_EQ(cues[1].y, 4);
}

TEST_F(TObjectTest, ReleaseGivesEverySlotBack) {
  const Bytes file = Animation({{SolidImage(4, 4, 0xFF), {}}, {SolidImage(4, 4, 0xFF00), {}}},
                               {{"", {{{1, 0, 0, 0, 1.0f}, {2, 0, 0, 0, 1.0f}}}}});
  TAnimatedGraphic object;
  object.LoadFromMemory(&renderer, file, nullptr);
  EXPECT_GE(object.GroupSlot(), TImageSlots::kDynamicFirst);
  object.Release(&renderer);
  EXPECT_FALSE(object.Shown());
  EXPECT_EQ(object.GroupSlot(), -1);
  // Every dynamic slot is free again: the first one is handed out next.
  EXPECT_EQ(renderer.ImageSlots().AllocateDynamicSlot(), TImageSlots::kDynamicFirst);
}

TEST_F(TObjectTest, WithoutFreeSlotsNothingIsDrawnAndNothingBreaks) {
  // Takes dynamic slots until the allocator answers with a negative number, so the load below
  // finds none left.
  while (renderer.ImageSlots().AllocateDynamicSlot() >= 0) {
  }
  TAnimatedGraphic object;
  object.LoadFromMemory(&renderer, SolidImage(4, 4, 0xFF), nullptr);
  // Shown means the object was loaded, not that it can be drawn, so callers have to look at the
  // result of DrawCurrent().
  EXPECT_TRUE(object.Shown());
  EXPECT_EQ(object.GroupSlot(), -1);
  renderer.BeginCueList(false);
  EXPECT_FALSE(object.DrawCurrent(renderer, 0, 0, 0.5f, nullptr, false));
  EXPECT_TRUE(Cues().empty());
}

TEST_F(TObjectTest, UnknownMagicGivesAnEmptyShownObject) {
  TAnimatedGraphic object;
  const Bytes junk = {'n', 'o', 'p', 'e', 0, 0, 0, 0};
  object.LoadFromMemory(&renderer, junk, nullptr);
  EXPECT_TRUE(object.Shown());
  EXPECT_EQ(object.CurrentSequence(), nullptr);
  // With no current sequence, both the tick and the draw have to cope with a null pointer.
  object.Tick();
  renderer.BeginCueList(false);
  EXPECT_FALSE(object.DrawCurrent(renderer, 0, 0, 1.0f, nullptr, false));
}

TEST_F(TObjectTest, FilesNamingThemselvesAreCutOff) {
  // "a" shows itself and "b"; "b" shows "a" again.
  const Bytes dot = SolidImage(4, 4, 0xFF);
  Pack({{"a.sg",
         Animation({{dot, {}}, {{}, "a"}, {{}, "b"}}, {{"", {{{1, 0, 0, 0, 1.0f}, {2, 0, 0, 0, 1.0f}}}}})},
        {"b.sg", Animation({{{}, "a"}}, {{"", {{{1, 0, 0, 0, 1.0f}}}}})}});
  TAnimatedGraphic a;
  a.LoadByName(&renderer, kPack, "a", nullptr);
  // Objects count from 1, in file order: the dot is 1, the nested "a" is 2 and "b" is 3. The casts
  // below are unchecked and rely on this order.
  ASSERT_EQ(a.ObjectCount(), 3);
  // The nested "a" inside "a" stays empty, and so does "a" inside "b".
  EXPECT_FALSE(static_cast<TAnimatedGraphic*>(a.Object(2))->Shown());
  const auto* b = static_cast<TAnimatedGraphic*>(a.Object(3));
  ASSERT_TRUE(b->Shown());
  EXPECT_FALSE(static_cast<TAnimatedGraphic*>(b->Object(1))->Shown());
  EXPECT_TRUE(fileErrors.empty());
  renderer.BeginCueList(false);
  // The sequence enters only objects 1 and 2. The dot gives the single cue, and the empty "a"
  // beside it is enough to make the result false, so false does not mean that nothing was drawn.
  EXPECT_FALSE(a.DrawCurrent(renderer, 0, 0, 1.0f, nullptr, false));
  EXPECT_EQ(Cues().size(), 1u);
}

TEST_F(TObjectTest, DeeplyNestedEmbeddedAnimationsAreCutOff) {
  Bytes file = SolidImage(4, 4, 0xFF);
  // Each pass wraps the previous file as the only object of a new one, giving 100 levels around a
  // single picture.
  for (int level = 0; level < 100; ++level) file = Animation({{file, {}}}, {{"", {{{1, 0, 0, 0, 1.0f}}}}});
  TAnimatedGraphic object;
  object.LoadFromMemory(&renderer, file, nullptr);
  int32_t depth = 0;
  // Follows the first object downwards, counting the outermost animation as 1, and stops at a null
  // object or one without objects of its own.
  for (const TAnimatedGraphic* at = &object; at && at->ObjectCount() > 0;
       at = static_cast<const TAnimatedGraphic*>(at->Object(1))) {
    ++depth;
  }
  // Levels beyond the eighth are dropped instead of being loaded by ever deeper recursion.
  EXPECT_EQ(depth, 8);
  object.Release(&renderer);
}
