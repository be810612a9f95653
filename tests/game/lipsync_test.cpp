// The characters' faces: a heard voice plays the speaker's mouth sequence
// on every character that has it, a quiet one lets characters blink now and
// then, and characters without those sequences keep theirs.
#include <gtest/gtest.h>

#include "../graphicobjects/objectfixture.h"
#include "game/lipsync.h"
#include "storyfixture.h"

namespace {

using objecttest::Animation;
using objecttest::SolidImage;

// Gives each test two characters in the sprite list. Place 0 has a blink sequence and a mouth
// sequence whose suffix matches the speaker tag "ren_0001"; place 1 has only STAND, so it shows
// that a character without those sequences is left alone.
class LipSync : public ::testing::Test {
protected:
  void SetUp() override {
    graphics.Resize(nullptr, 1, TGraphicComponent::kSpritePlaces, 0, TGraphicComponent::kUnderOverPlaces,
                    TGraphicComponent::kTopPlaces);
    const objecttest::Step face{{1, 0, 0, 0, 1.0f}};
    const auto talker =
        Animation({{SolidImage(8, 8, 0xFF0000), ""}},
                  {{"STAND", {face}}, {"MEPACHI", {face, face}}, {"KUCHIPAKU-ren", {face, face}}});
    const auto statue = Animation({{SolidImage(8, 8, 0x00FF00), ""}}, {{"STAND", {face}}});
    Character(0).LoadFromMemoryIn(nullptr, "misc/chr.pk", talker, nullptr);
    Character(1).LoadFromMemoryIn(nullptr, "misc/chr.pk", statue, nullptr);
    // Left pending on purpose: the mouth test checks that choosing the mouth sequence also clears
    // a waiting one.
    Character(0).SetPendingSequence("STAND");
  }
  TAnimatedGraphic& Character(int32_t place) { return graphics.Object(kSpriteList, place); }

  TGraphicComponent graphics;
  qelib::TRandom random;
};

TEST_F(LipSync, AHeardVoiceMovesTheSpeakersMouth) {
  // Place 1 never had a sequence selected, so its name is taken beforehand and compared instead of
  // being assumed.
  const qelib::TString statue = Character(1).SequenceName();
  AnimateCharacters(graphics, 0.5f, "ren_0001", random);
  EXPECT_EQ(Character(0).SequenceName(), "KUCHIPAKU-ren");
  EXPECT_FALSE(Character(0).HasPendingSequence());
  EXPECT_EQ(Character(1).SequenceName(), statue);
  // Without a speaker the faces stay as they are.
  Character(0).SelectSequence("STAND");
  // The level is the same as above and only the tag is empty, so the level alone must not move a
  // mouth.
  AnimateCharacters(graphics, 0.5f, "", random);
  EXPECT_EQ(Character(0).SequenceName(), "STAND");
}

TEST_F(LipSync, AQuietVoiceLetsCharactersBlinkOneTimeInFifty) {
  const qelib::TString statue = Character(1).SequenceName();
  int blinks = 0;
  for (int frame = 0; frame < 5000; ++frame) {
    // Back to STAND before each call, so a blink is counted once, in the frame that starts it.
    Character(0).SelectSequence("STAND");
    AnimateCharacters(graphics, 0.01f, "ren_0001", random);
    blinks += Character(0).SequenceName() == "MEPACHI" ? 1 : 0;
  }
  // One in fifty over 5000 frames gives about 100 blinks; the bounds of half and double leave room
  // for chance.
  EXPECT_GT(blinks, 50);
  EXPECT_LT(blinks, 200);
  EXPECT_EQ(Character(1).SequenceName(), statue);
}

// The faces go on while a system screen (here the configuration screen)
// takes the story's steps.
TEST(LipSyncInAStory, CharactersBlinkWhileASystemScreenIsOpen) {
  // The script shows no message, so no voice is playing and only blinks can occur.
  scripttest::TModuleBuilder start;
  start.Op(script::op::kWait, {scripttest::F(0.0f)});
  gametest::TStory story(gametest::Modules(start));
  ASSERT_TRUE(story.game.Boot());
  ASSERT_TRUE(story.game.Start());
  story.Frames(1);
  const objecttest::Step face{{1, 0, 0, 0, 1.0f}};
  TAnimatedGraphic& character = story.game.Graphics().Object(kSpriteList, 0);
  character.LoadFromMemoryIn(
      nullptr, "misc/chr.pk",
      Animation({{SolidImage(8, 8, 0xFF0000), ""}}, {{"STAND", {face}}, {"MEPACHI", {face, face}}}), nullptr);
  story.game.OpenConfiguration();
  ASSERT_TRUE(story.game.SystemScreens().IsOpen());
  int blinks = 0;
  // At one in fifty, 500 frames give about ten blinks, so seeing none by chance is very unlikely.
  for (int frame = 0; frame < 500; ++frame) {
    character.SelectSequence("STAND");
    story.Frames(1);
    blinks += character.SequenceName() == "MEPACHI" ? 1 : 0;
  }
  // Still open at the end, so the blinks were not counted after the screen had closed.
  EXPECT_TRUE(story.game.SystemScreens().IsOpen());
  EXPECT_GT(blinks, 0);
}

}  // namespace
