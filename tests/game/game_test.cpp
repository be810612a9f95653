// The owner of a running story, built in-process on its own.
#include "game/game.h"

#include <gtest/gtest.h>

#include "files/files.h"
#include "script/opcodetable.h"
#include "storyfixture.h"

namespace {

using gametest::Modules;
using gametest::TStory;
using scripttest::F;
using scripttest::TModuleBuilder;

// The demo's scripts from its pack, played twice by fresh owners in one
// process: nothing of the first run may leak into the second.
TEST(Game, AFreshOwnerPlaysTheDemoToTheSameState) {
  files::TFileRoots roots;
  roots.programFolder = ORV_BINARY_DIR "/demo";
  roots.userDataFolder = testing::TempDir() + "/game_test_data";
  files::Initialise(roots, {});
  std::string dumps[2];
  for (std::string& dump : dumps) {
    TStory story;
    ASSERT_TRUE(story.game.Boot());
    ASSERT_TRUE(story.game.Start());
    story.Frames(40, {3, 9, 20});
    dump = story.game.Dump();
  }
  files::Release();
  EXPECT_EQ(dumps[0], dumps[1]);
  EXPECT_NE(dumps[0].find("[0] start"), std::string::npos) << dumps[0];
  for (const char* section :
       {"[scripts]", "[text]", "[readstate]", "[history]", "[sound]", "[graphics]", "[save]", "[screens]"}) {
    EXPECT_NE(dumps[0].find(section), std::string::npos) << section;
  }
}

// A family adds a command and the wait it enters without the interpreter
// knowing either.
TEST(Game, AFamilyAddsACommandAndItsWait) {
  constexpr int32_t kWaitTest = 40;
  TModuleBuilder start;
  start.Op(script::op::kOp17, {});
  start.Op(script::op::kSet, {script::VariableRef("GLO", 1), script::kAssignSet, F(7.0f)});
  start.Op(script::op::kWait, {F(0.0f)});
  TStory story(Modules(start));
  int ran = 0;
  int serviced = 0;
  script::TInterpreter& interpreter = story.game.Scripts().interpreter;
  interpreter.Commands().Register(script::op::kOp17, [&](const script::TInstruction&, script::TStepContext&) {
    ++ran;
    interpreter.State().waitState = kWaitTest;
  });
  interpreter.Commands().RegisterWait(kWaitTest, [&](script::TStepContext&) {
    if (++serviced == 2) interpreter.State().waitState = script::kWaitRun;
  });
  ASSERT_TRUE(story.game.Boot());
  ASSERT_TRUE(story.game.Start());
  story.Frames(3);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(serviced, 2);
  EXPECT_EQ(*story.game.Scripts().variables.Global(1), 7.0f);
  EXPECT_THROW(interpreter.Commands().Register(script::op::kOp17, {}), std::logic_error);
}

}  // namespace
