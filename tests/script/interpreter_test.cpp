/*
 * Runs small hand-built script modules through the interpreter one frame at a time and checks
 * variables, wait states, settings and reported errors. A test assembles instructions with a
 * builder, adds the result to an in-memory source under a name, begins a run and then steps
 * frames. Input travels as platform events through the window procedure into the shared input
 * state before the step reads it. Modules must be added before the run begins, and "start" is the
 * one that runs first.
 */
#include "script/interpreter.h"

#include <gtest/gtest.h>

#include "config/inputstate.h"
#include "config/settings.h"
#include "modulebuilder.h"
#include "platform/headless/headless.h"
#include "script/scriptgame.h"
#include "shell/shellstate.h"
#include "shell/windowproc.h"

namespace {

using script::VariableRef;
using scripttest::F;
using scripttest::TModuleBuilder;

// Operand words that refer to a variable by bank and index, as opposed to words holding a number,
// which F makes from a float's bits.
constexpr uint32_t kTmp0 = VariableRef("TMP", 0);
constexpr uint32_t kGlo1 = VariableRef("GLO", 1);

// A game over modules in memory, with input fed through the headless
// platform's event queue and the shell's window procedure.
struct Interpreter : ::testing::Test {
  Interpreter() {
    auto memory = std::make_unique<script::TMemoryModuleSource>();
    // The plain pointer is taken before ownership moves to the game, so tests can go on adding
    // modules; it is valid as long as the game keeps this source.
    modules = memory.get();
    game.source.Set(std::move(memory));
    game.diagnostics.SetSink([this](script::TDiagnosticLevel level, const std::string& text) {
      if (level == script::TDiagnosticLevel::Error) errors.push_back(text);
    });
  }
  void Add(const std::string& name, TModuleBuilder& builder) { modules->Add(name + ".ocb", builder.Build()); }
  void Begin() { ASSERT_TRUE(game.BeginRun(settings, false)); }
  // One frame as the frame loop runs it: messages, then the step, then the
  // one-shot events cleared.
  bool Frame() {
    platform::TEvent event;
    while (platform.events.Poll(event)) {
      if (event.kind != platform::TEvent::TKind::Timer) windowProc.Handle(event);
    }
    // Both flags are cleared before the step, so after a frame they tell only what that frame did.
    menusChanged = noPacing = false;
    script::TStepContext context{settings, input, menusChanged, noPacing};
    const bool redraw = game.Step(context);
    input.ClearEvents();
    return redraw;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Post(platform::TEvent::TKind kind, platform::TButton button = platform::TButton::Left) {
    platform::TEvent event;
    event.kind = kind;
    event.button = button;
    event.x = 100;
    event.y = 100;
    platform.events.Post(event);
  }
  // Both events wait in the queue, so the next frame handles press and release together before its
  // single step.
  void Click(platform::TButton button = platform::TButton::Left) {
    Post(platform::TEvent::TKind::ButtonDown, button);
    Post(platform::TEvent::TKind::ButtonUp, button);
  }
  // The index runs through the banks in one sequence: GLO takes 0 to 255 and STA begins at 256.
  float Glo(int32_t i) { return *game.variables.Global(i); }
  int32_t Wait() { return game.interpreter.State().waitState; }

  platform::THeadlessPlatform platform;
  TShellState shell;
  TSettings settings;
  TInputState input;
  // Members are built in the order they are declared, so the platform, shell, settings and input
  // must stay above this one, which is constructed from them.
  TWindowProc windowProc{shell, settings, input, platform.Events(), platform.Dialogs(), {}};
  qelib::TRandom random;
  script::TScriptGame game{random};
  script::TMemoryModuleSource* modules = nullptr;
  std::vector<std::string> errors;
  bool menusChanged = false;
  bool noPacing = false;
};

TEST_F(Interpreter, RunsUntilAWaitWithinOneStep) {
  TModuleBuilder start;
  start.Op(20, {kTmp0, script::kAssignSet, F(0.0f)});
  const int32_t loop = start.Op(20, {kTmp0, script::kAssignAdd, F(1.0f)});
  // Jumps back while the counter is below 10. The addition comes before the test, so the loop
  // leaves with exactly 10.
  start.Op(13, {kTmp0, script::kCompareLess, F(10.0f), static_cast<uint32_t>(loop)});
  // Opcode 48 reads its last operand as a variable, where opcode 20 above takes it as a number.
  start.Op(48, {kGlo1, script::kAssignSet, kTmp0});
  start.Op(16, {F(0.0f)});
  Add("start", start);
  Begin();
  Frame();
  EXPECT_EQ(Glo(1), 10.0f);
  EXPECT_EQ(Wait(), script::kWaitTimed);
}

TEST_F(Interpreter, TimedWaitOfZeroSecondsLastsUntilAnAdvanceInput) {
  TModuleBuilder start;
  start.Op(16, {F(0.0f)});
  start.Op(20, {kGlo1, script::kAssignSet, F(1.0f)});
  start.Op(16, {F(0.0f)});
  Add("start", start);
  Begin();
  // Zero seconds means no time limit here, so even 100 frames must not end the wait.
  Frames(100);
  EXPECT_EQ(Glo(1), 0.0f);
  Click(platform::TButton::Middle);  // not an advance input
  Frames(2);
  EXPECT_EQ(Glo(1), 0.0f);
  Click();
  Frame();
  // One frame both ended the wait and ran on to the next one, so the assignment between them has
  // already happened.
  EXPECT_EQ(Glo(1), 1.0f);
  EXPECT_EQ(Wait(), script::kWaitTimed);
}

TEST_F(Interpreter, TimedWaitCountsFrames) {
  TModuleBuilder start;
  start.Op(16, {F(1.0f)});
  start.Op(20, {kGlo1, script::kAssignSet, F(1.0f)});
  start.Op(16, {F(0.0f)});
  Add("start", start);
  Begin();
  // One second is 30 frames, so the assignment must still be outstanding after 29 and done after
  // one more.
  Frames(29);
  EXPECT_EQ(Glo(1), 0.0f);
  Frame();
  EXPECT_EQ(Glo(1), 1.0f);
}

TEST_F(Interpreter, HardWaitOfZeroSecondsIgnoresInputAndEndsWhenSkipping) {
  TModuleBuilder start;
  start.Op(28, {F(0.0f)});
  start.Op(20, {kGlo1, script::kAssignSet, F(1.0f)});
  start.Op(16, {F(0.0f)});
  Add("start", start);
  settings.SkipMode = 1;
  Begin();
  Frame();
  // A left click, which would end the ordinary timed wait, must leave this one standing.
  Click();
  Frames(3);
  EXPECT_EQ(Glo(1), 0.0f);
  settings.Skip = true;
  Frame();
  EXPECT_EQ(Glo(1), 1.0f);
}

TEST_F(Interpreter, ReturnFromASystemCallRestoresTheSavedWaitState) {
  TModuleBuilder start, scene;
  start.Op(16, {F(0.0f)});
  scene.Op(20, {kGlo1, script::kAssignSet, F(5.0f)});
  scene.Op(12);
  Add("start", start);
  Add("scene", scene);
  Begin();
  Frame();
  // What the extras screen does to replay a scene.
  script::TInterpreterState& state = game.interpreter.State();
  // An arbitrary marker: finding 25 in the wait state afterwards proves that the return copied it
  // back and did not just set some default.
  state.savedWaitState = 25;
  // The wait of the first module has to be lifted, or the called scene would not get to execute in
  // the next frame.
  state.waitState = script::kWaitRun;
  ASSERT_TRUE(game.system.SystemCall("scene", true));
  Frame();
  EXPECT_EQ(Glo(1), 5.0f);
  EXPECT_EQ(Wait(), 25);
  EXPECT_EQ(game.system.Depth(), 1);
}

TEST_F(Interpreter, AModuleThatNeverWaitsIsStoppedByTheInstructionLimit) {
  TModuleBuilder start;
  // Jumps to its own offset 0, so the module never comes to a wait.
  start.Op(10, {0});
  Add("start", start);
  Begin();
  game.interpreter.SetInstructionLimit(100000);
  Frame();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("without waiting"), std::string::npos);
}

// While skipping every wait ends at once, but a step passes only one of them
// and stops at the next: a story that waits for nothing else goes round once
// a frame instead of spinning.
TEST_F(Interpreter, WhileSkippingEachEndedWaitYieldsTheFrame) {
  TModuleBuilder start;
  const int32_t loop = start.Op(20, {kGlo1, script::kAssignAdd, F(1.0f)});
  start.Op(28, {F(1.0f)});
  start.Op(10, {static_cast<uint32_t>(loop)});
  Add("start", start);
  Begin();
  settings.Skip = true;
  settings.SkipMode = 1;
  Frames(3);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  // Three frames add 6 in total, two rounds a frame on average, where a loop without the yield
  // would run into the instruction limit.
  EXPECT_EQ(Glo(1), 6.0f);
}

// A step is bounded in time too: a loop whose instructions are slow (here a
// clock that runs 10 ms per reading) ends after a second, long before the
// instruction limit.
TEST_F(Interpreter, AStepThatRunsASecondWithoutWaitingEnds) {
  TModuleBuilder start;
  start.Op(10, {0});
  Add("start", start);
  Begin();
  uint32_t now = 0;
  game.interpreter.SetStepClock([&now] { return now += 10; });
  Frame();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("without waiting, for over a second"), std::string::npos) << errors[0];
  // The first reading is 10, so the limit is crossed at the reading of 1020: one reading for the
  // start and one that passes the second.
  EXPECT_LE(now, 1000u + 2 * 10u);
}

TEST_F(Interpreter, AFailedJumpAtTheBottomEndsTheStoryCleanly) {
  TModuleBuilder start;
  start.Op(10, {start.ModuleTarget("gone")});
  Add("start", start);
  Begin();
  // Running three frames instead of one shows that the end of the story is reported once and not
  // again on each step.
  Frames(3);
  EXPECT_TRUE(game.interpreter.Ended());
  EXPECT_EQ(errors.size(), 2u);  // the failed JUMP, then once that nothing is left
  EXPECT_NE(errors.back().find("story has ended"), std::string::npos);
}

TEST_F(Interpreter, UnknownInertAndMalformedInstructions) {
  TModuleBuilder start;
  start.Op(0, {1, 2});
  start.Op(200);
  start.Op(17, {1, 2, 3});  // inert, any operands
  start.Op(144);
  start.Op(20, {kGlo1, script::kAssignSet, F(2.0f)});
  const int32_t bad = start.Op(12);
  // The length follows the two-byte opcode, so this is its low byte; 2 is less than the four bytes
  // that opcode and length take themselves.
  start.Image().code[static_cast<size_t>(bad) + 2] = 2;  // a length shorter than its header
  Add("start", start);
  Begin();
  Frames(2);
  // The assignment ran, so the four odd instructions before it were passed over, and the single
  // error belongs to the malformed one.
  EXPECT_EQ(Glo(1), 2.0f);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no instruction at position"), std::string::npos);
}

TEST_F(Interpreter, RandomCommandStoresAWholeNumberInRange) {
  TModuleBuilder start;
  start.Op(139, {kGlo1, 6});
  // The operand is an exclusive upper bound, so a range of 1 can only give 0.
  start.Op(139, {VariableRef("GLO", 2), 1});
  start.Op(16, {F(0.0f)});
  Add("start", start);
  Begin();
  Frame();
  EXPECT_GE(Glo(1), 0.0f);
  EXPECT_LT(Glo(1), 6.0f);
  // Converting to int and back would change a value with a fraction.
  EXPECT_EQ(Glo(1), static_cast<float>(static_cast<int>(Glo(1))));
  EXPECT_EQ(Glo(2), 0.0f);
}

TEST_F(Interpreter, ModeSwitchCommands) {
  TModuleBuilder start;
  start.Op(37, {1});
  start.Op(16, {F(0.0f)});
  Add("start", start);
  Begin();
  settings.Skip = true;
  settings.LogMode = true;
  Frame();
  const script::TInterpreterState& state = game.interpreter.State();
  EXPECT_TRUE(state.noInterrupt);
  // Entering no-interrupt mode also switches skipping off within the same step.
  EXPECT_FALSE(settings.Skip);
  settings.LogMode = true;
  Frame();  // no-interrupt mode forces the backlog shut
  EXPECT_FALSE(settings.LogMode);
}

TEST_F(Interpreter, TitleResetClearsTheFlagsAndTheHistoryOnly) {
  TModuleBuilder start;
  start.Messages({0});
  // The last variable of GLO and the first of STA lie next to each other, at 255 and 256, so the
  // test catches a reset that clears one too few or one too many.
  start.Op(20, {VariableRef("GLO", 255), script::kAssignSet, F(1.0f)});
  start.Op(20, {VariableRef("STA", 0), script::kAssignSet, F(2.0f)});
  start.Op(16, {F(0.0f)});
  Add("start", start);
  ASSERT_TRUE(game.Boot(settings));
  Begin();
  // Lines are added after the run has begun, because beginning a story empties the history.
  game.history.AddLines(1, 0, 0, 2);
  settings.AutoMode = true;
  Frame();
  game.interpreter.ResetToTitle(settings);
  EXPECT_EQ(Glo(255), 0.0f);
  EXPECT_EQ(Glo(256), 2.0f);
  EXPECT_EQ(game.history.Count(), 0);
  EXPECT_FALSE(settings.AutoMode);
}

TEST_F(Interpreter, RightClickActions) {
  TModuleBuilder start;
  start.Op(16, {F(0.0f)});
  Add("start", start);
  const struct {
    int32_t action;
    bool skip, log, menus;
  } cases[] = {
      {1, true, false, false}, {2, false, true, false}, {3, false, false, true}, {4, false, false, true}};
  for (const auto& c : cases) {
    Begin();
    // Switches off what an earlier case turned on, so each case sees only the effect of its own
    // action.
    settings.Skip = settings.LogMode = false;
    settings.SkipMode = 0;
    settings.RightClick = c.action;
    Click(platform::TButton::Right);
    Frame();
    EXPECT_EQ(settings.Skip, c.skip) << c.action;
    EXPECT_EQ(settings.LogMode, c.log) << c.action;
    EXPECT_EQ(menusChanged, c.menus) << c.action;
  }
}

TEST_F(Interpreter, AClickStopsSkippingExceptWhileAChoiceIsShown) {
  TModuleBuilder start;
  start.Op(16, {F(0.0f)});
  Add("start", start);
  Begin();
  settings.SkipMode = 1;
  settings.Skip = true;
  // The wait state is set by hand, so the rule for choices can be tested without a script that
  // shows one.
  game.interpreter.State().waitState = script::kWaitChoice;
  Click();
  Frame();
  EXPECT_TRUE(settings.Skip);
  game.interpreter.State().waitState = script::kWaitTimed;
  Click();
  Frame();
  EXPECT_FALSE(settings.Skip);
}

TEST_F(Interpreter, BatchCheckLooksPastTransparentInstructions) {
  TModuleBuilder start;
  start.Op(8, {0, 0});                           // a character change (already run)
  start.Op(5, {0, F(1.0f)});                     // a sound effect: transparent
  start.Op(20, {kGlo1, script::kAssignSet, 0});  // an assignment: transparent
  start.Op(8, {1, 0});                           // another character: joins
  start.Op(16, {F(0.0f)});
  Add("start", start);
  Begin();
  script::TInstruction in;
  // Takes the first character change, leaving the check to look ahead from the sound effect.
  ASSERT_TRUE(game.system.Fetch(in));
  EXPECT_TRUE(game.interpreter.NextJoinsBatch());
  // Fetches the sound effect, the assignment and the second character change, leaving the wait
  // next. That these three are still there shows the check did not move the position.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(game.system.Fetch(in));
  EXPECT_FALSE(game.interpreter.NextJoinsBatch());  // a wait ends the batch
}

TEST_F(Interpreter, BootSizesTheReadStoresFromTheCatalogue) {
  TModuleBuilder start(5000), other(2);
  start.Messages({0, 0, 0});
  other.Messages({0, 0});
  Add("start", start);
  Add("other", other);
  ASSERT_TRUE(game.Boot(settings));
  for (TBitElementList* list :
       {static_cast<TBitElementList*>(&game.readState), static_cast<TBitElementList*>(&game.history)}) {
    // Three messages in one module and two in the other make room for five entries.
    EXPECT_EQ(list->Capacity(), 5);
    EXPECT_EQ(list->FieldWidth(0), 13);  // 5000 needs 13 bits
    EXPECT_EQ(list->FieldWidth(1), 16);
    EXPECT_EQ(list->FieldWidth(2), 4);
  }
  EXPECT_EQ(game.history.FieldWidth(3), 24);
}

TEST_F(Interpreter, AnOpenBacklogWithHistoryTakesTheStepAndANewStoryEmptiesIt) {
  TModuleBuilder start;
  start.Messages({0});
  start.Op(20, {kGlo1, script::kAssignSet, F(1.0f)});
  start.Op(16, {F(0.0f)});
  Add("start", start);
  ASSERT_TRUE(game.Boot(settings));
  Begin();
  game.history.AddLines(1, 0, 0, 2);
  settings.LogMode = true;
  Frame();
  // The assignment has not run, so the open backlog held the story back for this frame.
  EXPECT_EQ(Glo(1), 0.0f);
  Begin();
  EXPECT_EQ(game.history.Count(), 0);
  settings.LogMode = true;
  // The backlog is switched on again, but with no lines in the history it does not hold the story.
  Frame();
  EXPECT_EQ(Glo(1), 1.0f);
}

TEST_F(Interpreter, DumpShowsTheStackTheWaitAndNonZeroVariables) {
  TModuleBuilder start;
  start.Op(20, {kTmp0, script::kAssignSet, F(1.5f)});
  start.Op(20, {VariableRef("STA", 3), script::kAssignSet, F(2.0f)});
  start.Op(16, {F(0.0f)});
  Add("start", start);
  Begin();
  Frame();
  const std::string dump = game.Dump();
  // Position 40 lies just past the wait: two instructions of 16 bytes, each a 4-byte header and
  // three operands, then one of 8.
  EXPECT_NE(dump.find("[0] start position 40"), std::string::npos) << dump;
  EXPECT_NE(dump.find("wait: 2"), std::string::npos) << dump;
  EXPECT_NE(dump.find("TMP[0]=1.5"), std::string::npos) << dump;
  EXPECT_NE(dump.find("STA[3]=2"), std::string::npos) << dump;
}

}  // namespace
