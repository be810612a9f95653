// Plain choices: rows chosen by pointer or keys, disabled rows, the result
// in TMP 255 and the jump to the chosen target.
#include "game/choicecommands.h"

#include <gtest/gtest.h>

#include "graphics/voveruv.h"
#include "storyfixture.h"

namespace {

using gametest::Modules;
using gametest::TStory;
using scripttest::F;
using scripttest::TModuleBuilder;

constexpr uint32_t kGlo1 = script::VariableRef("GLO", 1);
constexpr uint32_t kGlo241 = script::VariableRef("GLO", 241);
constexpr uint32_t kTmp255 = script::VariableRef("TMP", 255);

// Three choices of set 5; choice i sets GLO 1 to 10 + i. GLO 241 starts as
// the given mask.
std::unique_ptr<script::TModuleSource> ThreeChoices(float mask) {
  TModuleBuilder start;
  start.Op(script::op::kSet, {kGlo241, script::kAssignSet, F(mask)});
  const uint32_t label = start.AddText({'A' << 8});
  const int32_t choice = start.Op(script::op::kChoice, {5, 3, label, 0, label, 0, label, 0});
  std::vector<int32_t> targets;
  for (int i = 0; i < 3; ++i) {
    targets.push_back(start.Op(script::op::kSet, {kGlo1, script::kAssignSet, F(10.0f + i)}));
    start.Op(script::op::kWait, {F(0.0f)});
  }
  for (int i = 0; i < 3; ++i) start.Patch(choice, 3 + 2 * i, static_cast<uint32_t>(targets[i]));
  return Modules(start);
}

struct Choices : ::testing::Test {
  void Begin(float mask) {
    story = std::make_unique<TStory>(ThreeChoices(mask));
    ASSERT_TRUE(story->game.Boot());
    ASSERT_TRUE(story->game.Start());
    Frame();
  }
  void Frame() {
    bool menusChanged = false;
    bool noPacing = false;
    story->game.Step(menusChanged, noPacing);
    story->input.ClearEvents();
  }
  float Var(uint32_t ref) { return *story->game.Scripts().variables.Resolve(ref); }
  std::unique_ptr<TStory> story;
};

// With three rows they start at y = 204, 268 and 332: a click in the middle
// of the second chooses it.
TEST_F(Choices, AClickOnARowChoosesItAndJumps) {
  Begin(0.0f);
  ASSERT_EQ(story->game.Choices().Choices().size(), 3u);
  EXPECT_EQ(story->game.Scripts().interpreter.State().waitState, script::kWaitChoice);
  TInputState& input = story->input;
  input.mouseX = 640;
  input.mouseY = 268 + 32;
  input.leftPressed = input.leftDown = 1;
  Frame();
  EXPECT_EQ(story->game.Choices().Selection(), 1);
  input.leftDown = 0;
  Frame();
  EXPECT_EQ(Var(kTmp255), 1.0f);
  Frame();
  EXPECT_EQ(Var(kGlo1), 11.0f);
  EXPECT_TRUE(story->game.Scripts().readState.Contains(1, 5, 1));
}

// A disabled row is passed over by the keys and the mask reads 0 afterwards.
TEST_F(Choices, KeysPassOverADisabledRow) {
  Begin(1.0f);  // bit 0: the first choice
  EXPECT_EQ(Var(kGlo241), 0.0f);
  EXPECT_TRUE(story->game.Choices().Choices()[0].disabled);
  story->input.downPressed = 1;
  Frame();
  EXPECT_EQ(story->game.Choices().Selection(), 1);
  story->input.upPressed = 1;
  Frame();
  EXPECT_EQ(story->game.Choices().Selection(), 2);  // wraps past the first
  story->input.leftPressed = story->input.leftByKey = 1;
  Frame();
  Frame();
  EXPECT_EQ(Var(kGlo1), 12.0f);
}

// A choice whose rows were lit fades into what follows: after the confirming
// click the story waits for a 30-frame cross-fade, then goes on.
TEST(ChoiceCrossFade, AConfirmedChoiceFadesIntoTheScene) {
  TSettings settings;
  TInputState input;
  qelib::TRandom random;
  VOveruv renderer;
  renderer.Init(1280, 720, 1024, 256, 0, {}, 1.0f, nullptr);
  TGameServices services{settings, input, random};
  services.renderer = &renderer;
  services.modules = ThreeChoices(0.0f);
  TGame game(std::move(services));
  ASSERT_TRUE(game.Boot());
  ASSERT_TRUE(game.Start());
  auto frame = [&] {
    bool menusChanged = false, noPacing = false;
    renderer.BeginCueList(true);
    game.Step(menusChanged, noPacing);
    input.ClearEvents();
    platform::TRect unionRect;
    renderer.Compose(unionRect, nullptr, 0);
  };
  frame();
  input.mouseX = 640;
  input.mouseY = 268 + 32;
  input.leftPressed = input.leftDown = 1;
  frame();
  input.leftDown = 0;
  frame();
  frame();
  EXPECT_EQ(game.Scripts().interpreter.State().waitState, script::kWaitTransition);
  EXPECT_EQ(*game.Scripts().variables.Resolve(kGlo1), 0.0f);
  EXPECT_EQ(game.Transitions().Current().length, kChoiceCrossFadeFrames);
  for (int i = 0; i < kChoiceCrossFadeFrames && game.Transitions().Running(); ++i) frame();
  EXPECT_FALSE(game.Transitions().Running());
  EXPECT_EQ(*game.Scripts().variables.Resolve(kGlo1), 11.0f);
}

}  // namespace
