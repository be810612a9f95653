// The picture commands over the script side of a story: loading by name with
// parameter blocks, the batch rule, moves with their easing, the animation
// wait, and the frame they compose.
#include <cmath>

#include "game/picturefixture.h"
#include "support/golden.h"

namespace gametest {
namespace {

using scripttest::F;
using scripttest::TModuleBuilder;
namespace op = script::op;

constexpr uint32_t kDefault = script::kDefaultWord;

uint32_t Pair(int32_t low, int32_t high) {
  return (static_cast<uint32_t>(low) & 0xFFFF) | (static_cast<uint32_t>(high) << 16);
}

const TAnimatedGraphic& Slot(TGraphicComponent& graphics, int32_t slot) {
  return graphics.Object(kSpriteList, slot);
}

// The background, a character at its place and one moved, drawn over the
// background with their half-transparent borders.
TEST_F(TPictureTest, TheShotShowsTheBackgroundAndTheSprites) {
  TModuleBuilder start;
  start.Op(op::kBg, {start.AddName("room"), 0});
  start.Op(op::kChr, {Pair(0, 0), start.AddName("mika")});
  start.Op(op::kChrMove, {Pair(1, 0), Pair(-300, 100), F(0.0f)});
  start.Op(op::kChr, {Pair(1, 0), start.AddName("ren")});
  start.Op(op::kWait, {F(0.0f)});
  Start(start);
  Frames(2);
  EXPECT_EQ(Pixel(10, 10), kSkyColour);
  EXPECT_EQ(Pixel(10, 700), kFloorColour);
  EXPECT_EQ(Pixel(kCentredX + 32, kCentredY + 64), kMikaColour);
  EXPECT_EQ(Pixel(kCentredX - 300 + 32, kCentredY + 100 + 64), kRenColour);
  EXPECT_TRUE(golden::MatchesGolden(golden::OpaquePicture(renderer.BackBuffer(), kScreenWidth, kScreenHeight),
                                    ORV_SOURCE_DIR "/tests/game/golden/sprite_scene.png",
                                    ORV_BINARY_DIR "/tests/game/actual/sprite_scene.png",
                                    golden::UpdateRequested()));
}

// A move over one second eases out: the frame drawn at counter 15 of 30
// shows the sprite at start + trunc(d * sin(pi / 4)).
TEST_F(TPictureTest, AMoveEasesOutAlongASine) {
  for (const int32_t distance : {300, -300}) {
    TModuleBuilder start;
    start.Op(op::kChr, {Pair(0, 0), start.AddName("mika")});
    start.Op(op::kChrMove, {Pair(0, 0), Pair(distance, 0), F(1.0f)});
    start.Op(op::kWait, {F(0.0f)});
    Start(start);
    Frames(16);
    ASSERT_EQ(Slot(graphics, 0).MoveCounter(), 16);
    const auto cues = renderer.Cues().Current();
    ASSERT_FALSE(cues.empty());
    const int32_t eased = static_cast<int32_t>(std::trunc(distance * std::sin(M_PI / 4)));
    EXPECT_EQ(cues.back().x, kCentredX + eased) << distance;
    Frames(15);
    EXPECT_FALSE(Slot(graphics, 0).Moving());
    EXPECT_EQ(Slot(graphics, 0).X(), distance);
  }
}

// A change joins the batch of the next change past the transparent
// instructions; otherwise it waits for its transition. Backgrounds always
// wait, and a change that changes nothing goes on at once.
TEST_F(TPictureTest, TheBatchRuleDecidesWhichChangesWait) {
  struct TCase {
    const char* what;
    std::function<void(TModuleBuilder&)> ops;
    int waits;
  };
  const std::vector<TCase> cases = {
      {"two characters share one transition",
       [](TModuleBuilder& m) {
         m.Op(op::kChr, {Pair(0, 0), m.AddName("mika")});
         m.Op(op::kChr, {Pair(1, 0), m.AddName("ren")});
       },
       1},
      {"a sound and a move are looked past",
       [](TModuleBuilder& m) {
         m.Op(op::kChr, {Pair(0, 0), m.AddName("mika")});
         m.Op(op::kSe, {m.AddName("chime"), kDefault});
         m.Op(op::kChrMove, {Pair(0, 0), Pair(10, 10), kDefault});
         m.Op(op::kChr3, {kDefault, kDefault, m.AddName("ren"), 0});
       },
       1},
      {"a background waits even before a character",
       [](TModuleBuilder& m) {
         m.Op(op::kBg, {m.AddName("room"), 0});
         m.Op(op::kChr, {Pair(0, 0), m.AddName("mika")});
       },
       2},
      {"the same picture again does not wait",
       [](TModuleBuilder& m) {
         m.Op(op::kChr, {Pair(0, 0), m.AddName("mika")});
         m.Op(op::kWait, {F(0.0f)});
         m.Op(op::kChrSet, {Pair(0, 0), m.AddName("mika"), 0});
       },
       1},
      {"clearing empty slots does not wait",
       [](TModuleBuilder& m) {
         m.Op(op::kChrClear, {Pair(0, 3), 0});
       },
       0},
  };
  for (const TCase& c : cases) {
    TModuleBuilder start;
    c.ops(start);
    start.Op(op::kWait, {F(0.0f)});
    Start(start);
    transitions = 0;
    Frames(3, {1});
    EXPECT_EQ(transitions, c.waits) << c.what;
  }
}

// Count -1 clears from the first slot to the last of the 32.
TEST_F(TPictureTest, ClearingWithCountMinusOneReachesTheLastSlot) {
  TModuleBuilder start;
  for (const int32_t slot : {29, 30, 31}) start.Op(op::kChr, {Pair(slot, 0), start.AddName("mika")});
  start.Op(op::kChrClear, {Pair(30, -1), 0});
  start.Op(op::kWait, {F(0.0f)});
  Start(start);
  Frames(1);
  EXPECT_FALSE(Slot(graphics, 29).NameRead().empty());
  EXPECT_TRUE(Slot(graphics, 30).NameRead().empty());
  EXPECT_TRUE(Slot(graphics, 31).NameRead().empty());
  EXPECT_EQ(transitions, 2);  // the loads, then the clearing
}

// A character's name "pack:member" takes the picture from another pack,
// the pack's own extension or none; the slot remembers the pack it read.
TEST_F(TPictureTest, ACharacterNameMayNameAnotherPack) {
  TModuleBuilder start;
  start.Op(op::kChr, {Pair(0, 0), start.AddName("misc/bg.pk:room")});
  start.Op(op::kChrParam, {Pair(1, 0), start.AddName("misc/bg:room"), kDefault, kDefault, kDefault, kDefault,
                           kDefault, kDefault, kDefault, kDefault});
  start.Op(op::kChr, {Pair(2, 0), start.AddName("mika")});
  start.Op(op::kWait, {F(0.0f)});
  Start(start);
  ASSERT_NO_THROW(Frames(1));
  for (const int32_t slot : {0, 1}) {
    EXPECT_EQ(Slot(graphics, slot).Archive(), "misc/bg.pk") << slot;
    EXPECT_EQ(Slot(graphics, slot).NameRead(), "room.sg") << slot;
  }
  EXPECT_EQ(Slot(graphics, 2).Archive(), "misc/chr.pk");
  EXPECT_EQ(Pixel(10, 10), kSkyColour);
}

// A background clears the characters unless it keeps them, and marks the
// gallery unless marking says not to.
TEST_F(TPictureTest, BackgroundsClearOrKeepTheCharactersAndMarkTheGallery) {
  const script::TGalleryEvent event{"room", 3, 5};
  gallery.events = std::span(&event, 1);
  struct TCase {
    uint16_t opcode;
    uint32_t marking;
    bool charactersKept;
    bool marked;
  };
  for (const TCase c : {TCase{op::kBg, 0, false, true}, TCase{op::kBgKeep, 0, true, true},
                        TCase{op::kBg, script::kMarkNoBackgrounds, false, false}}) {
    TModuleBuilder start;
    start.Op(op::kChr, {Pair(0, 0), start.AddName("mika")});
    start.Op(c.opcode, {start.AddName("room"), 0});
    start.Op(op::kWait, {F(0.0f)});
    Start(start);
    // The marking bits as op 154 of the message family leaves them.
    scripts.interpreter.State().markingBits = c.marking;
    Frames(1);
    EXPECT_EQ(!Slot(graphics, 0).NameRead().empty(), c.charactersKept) << c.opcode;
    EXPECT_EQ(*scripts.variables.Bank(script::kBankImages + 3) != 0.0f, c.marked) << c.opcode;
  }
}

// The anim wait lasts while a sprite moves; the script goes on after it.
TEST_F(TPictureTest, TheAnimationWaitEndsWhenTheMoveEnds) {
  TModuleBuilder start;
  start.Op(op::kChr, {Pair(0, 0), start.AddName("mika")});
  start.Op(op::kChrMoveY, {Pair(0, 50), F(0.3f)});
  start.Op(op::kAnimWait, {kDefault});
  start.Op(op::kSet, {script::VariableRef("GLO", 1), script::kAssignSet, F(1.0f)});
  start.Op(op::kWait, {F(0.0f)});
  Start(start);
  Frames(9);
  EXPECT_EQ(*scripts.variables.Global(1), 0.0f);
  Frames(2);
  EXPECT_EQ(*scripts.variables.Global(1), 1.0f);
  EXPECT_EQ(Slot(graphics, 0).Y(), 50);
}

// The block's parts count as given when any of their operands is; defaults
// fill the rest, and the flag bits choose the mirrors.
TEST(ParameterBlock, ReadsPartsDefaultsAndFlags) {
  struct TCase {
    std::vector<uint32_t> words;  // colour mode … flag bits
    TGraphicAdjustments expected;
  };
  TGraphicAdjustments factors;
  factors.applyCurves = 1;
  factors.toneColours = {0, 0x808080, 0xFFFFFF};
  factors.redCurve = 0.5f;
  factors.greenCurve = 2.0f;
  factors.blueCurve = 1.0f;
  TGraphicAdjustments tone = factors;
  tone.applyCurves = 0;
  tone.applyTone = 1;
  tone.toneColours = {0, 0x808080, 0x102030};
  tone.toneStrength = 0.25f;
  tone.redCurve = tone.greenCurve = tone.blueCurve = 1.0f;
  tone.mirrorTopBottom = 1;
  const std::vector<TCase> cases = {
      {{kDefault, kDefault, kDefault, kDefault, F(0.5f), F(2.0f), F(1.0f), kDefault}, factors},
      {{kDefault, kDefault, 0x102030, F(0.25f), kDefault, kDefault, kDefault, 2}, tone},
  };
  for (const TCase& c : cases) {
    std::vector<uint8_t> operands;
    for (const uint32_t word : c.words) {
      for (int shift = 0; shift < 32; shift += 8) operands.push_back(static_cast<uint8_t>(word >> shift));
    }
    script::TInstruction in;
    in.operands = operands.data();
    in.operandCount = static_cast<int32_t>(c.words.size());
    uint8_t got[TGraphicAdjustments::kSavedSize];
    uint8_t want[TGraphicAdjustments::kSavedSize];
    ReadParameterBlock(in, 0).Write(got);
    c.expected.Write(want);
    EXPECT_EQ(std::vector<uint8_t>(got, got + sizeof got), std::vector<uint8_t>(want, want + sizeof want));
  }
}

}  // namespace
}  // namespace gametest
