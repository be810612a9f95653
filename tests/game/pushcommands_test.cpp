// Push and pop: a group's objects go onto the push stack and come back from
// it, newest first.
#include "game/pushcommands.h"

#include <gtest/gtest.h>

#include "config/inputstate.h"
#include "config/settings.h"
#include "script/opcodetable.h"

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

}  // namespace
