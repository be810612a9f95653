// Push and pop: a group's objects go onto the push stack and come back from
// it, newest first.
#include "game/pushcommands.h"

#include <gtest/gtest.h>

#include "config/inputstate.h"
#include "config/settings.h"
#include "script/opcodetable.h"
#include "sound/gamechannels.h"

namespace {

struct PushCommands : ::testing::Test {
  PushCommands() { commands.Register(table); }
  void Run(uint16_t opcode) {
    script::TInstruction instruction;
    instruction.opcode = opcode;
    bool menusChanged = false;
    bool noPacing = false;
    script::TStepContext step{settings, input, menusChanged, noPacing};
    table.Run(instruction, step);
  }

  TSettings settings;
  TInputState input;
  TPushObject push;
  TGraphicComponent graphics;
  TMusicComponent music{{}, [] { return 0u; }};
  TAllText text;
  TPushCommands commands{{push, graphics, music, text, [] { return TLoadContext{}; }}};
  script::TCommandTable table;
};

TEST_F(PushCommands, TextComesBackFromThePushAndThePopDropsIt) {
  text.InsertFirst(new TFramedText);
  Run(script::op::kTextPush);
  EXPECT_EQ(push.Count(), 1);
  text.InsertFirst(new TFramedText);
  text.InsertFirst(new TFramedText);
  Run(script::op::kTextPop);
  EXPECT_EQ(text.Count(), 1);
  EXPECT_EQ(push.Count(), 0);
}

// One image per object of the group, and a pop takes them all back.
TEST_F(PushCommands, EachGroupPushesOneImagePerObject) {
  struct TCase {
    uint16_t push;
    uint16_t pop;
    int32_t objects;
  };
  for (const TCase c : {TCase{script::op::kBgPush, script::op::kBgPop, graphics.Count(kBackgroundList)},
                        TCase{script::op::kChrPush, script::op::kChrPop, graphics.Count(kSpriteList)},
                        TCase{script::op::kEffPush, script::op::kEffPop, graphics.Count(kUnderOverList)}}) {
    Run(c.push);
    EXPECT_EQ(push.Count(), c.objects) << c.push;
    Run(c.pop);
    EXPECT_EQ(push.Count(), 0) << c.pop;
  }
  // A pop with nothing pushed changes nothing.
  Run(script::op::kTextPop);
  EXPECT_EQ(push.Count(), 0);
}

// What comes back is what was pushed: the pages with their texts in order,
// after other pages replaced them.
TEST_F(PushCommands, ThePagesComeBackWithTheirTexts) {
  const auto page = [](std::initializer_list<TTextUnit> units) {
    auto* made = new TFramedText;
    made->Setup(24, 3, 0, 0, 0, 0, false, 0);
    made->SetText(std::vector<TTextUnit>(units));
    return made;
  };
  // A page's text: its units up to the terminator.
  const auto body = [this](int32_t at) {
    std::vector<TTextUnit> units;
    for (const TTextUnit unit : text.At(at)->Source()) {
      if (unit == 0) break;
      units.push_back(unit);
    }
    return units;
  };
  text.InsertFirst(page({'a' << 8}));
  text.InsertFirst(page({'b' << 8, 'c' << 8}));
  Run(script::op::kTextPush);
  text.Clear();
  text.InsertFirst(page({'z' << 8}));
  Run(script::op::kTextPop);
  ASSERT_EQ(text.Count(), 2);
  EXPECT_EQ(body(0), (std::vector<TTextUnit>{'b' << 8, 'c' << 8}));
  EXPECT_EQ(body(1), (std::vector<TTextUnit>{'a' << 8}));
}

// Each environment channel gets back its sound and volume, and one that was
// silent at the push is silent again.
TEST_F(PushCommands, TheEnvironmentChannelsComeBack) {
  music.Setup(nullptr, {}, kMusicChannel, kMusicObjects, kMusicRate, kMusicChannelCount, kEnvironmentChannel,
              kEnvironmentObjects, kMusicRate, kMusicChannelCount);
  music.PlayEnv(0, "rain", 0.5f);
  music.PlayEnv(2, "wind", 0.25f);
  Run(script::op::kEnvPush);
  EXPECT_EQ(push.Count(), kEnvironmentObjects);
  music.StopEnvNow(0);
  music.PlayEnv(1, "sea");
  music.PlayEnv(2, "birds");
  Run(script::op::kEnvPop);
  EXPECT_EQ(push.Count(), 0);
  EXPECT_EQ(music.Environment(0)->Name(), "rain");
  EXPECT_EQ(music.Environment(0)->Volume(), 0.5f);
  EXPECT_EQ(music.Environment(1)->Name(), "");
  EXPECT_EQ(music.Environment(2)->Name(), "wind");
  EXPECT_EQ(music.Environment(2)->Volume(), 0.25f);
}

}  // namespace
