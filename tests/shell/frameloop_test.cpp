#include "shell/frameloop.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "files/fileerror.h"
#include "platform/headless/headless.h"

namespace {

class TCountingClient : public TFrameClient {
public:
  bool Step(bool& menusChanged, bool& noPacing) override {
    ++steps;
    menusChanged = reportMenusChanged;
    noPacing = reportNoPacing;
    if (onStep) onStep(steps);
    return resyncOnStep == steps;
  }
  std::span<const platform::TRect> Compose() override { return {}; }
  void Present(std::span<const platform::TRect>) override {}
  void SettingsChanged(const TSettings&) override {}

  int steps = 0;
  int resyncOnStep = -1;
  bool reportNoPacing = false;
  bool reportMenusChanged = false;
  std::function<void(int)> onStep;
};

class FrameLoopTest : public ::testing::Test {
protected:
  // Iterates until a frame (not a message) has run.
  void RunFrame() {
    while (!loop.Iterate()) {
    }
  }

  platform::THeadlessPlatform platform;
  TShellState state;
  TSettings settings;
  TInputState input;
  TCountingClient client;
  TWindowProc proc{state, settings, input, platform.events, platform.dialogs, {}};
  std::vector<std::string> reports;
  TFrameLoop loop{
      platform.clock, platform.events, proc,  client,
      state,          settings,        input, [this](const std::string& text) { reports.push_back(text); }};
};

TEST_F(FrameLoopTest, ALateFrameIsCaughtUpWithExtraStepsAndTheLagIsSpent) {
  loop.BeginRun();
  client.onStep = [&](int step) {
    if (step == 1) platform.clock.Advance(100);
  };
  RunFrame();
  EXPECT_EQ(loop.lag, 66);  // 100 - 34
  RunFrame();
  EXPECT_EQ(loop.lastStepCount, 3);  // 66 > 0, 66 - 33 > 0, 66 - 66 = 0
  EXPECT_EQ(loop.lag, 0);
}

// The menus are brought up to date after every iteration, so a change made
// by a message (no frame drawn) or by a frame's step shows before the next
// message; the slot captions are read again when a step asks.
TEST_F(FrameLoopTest, TheMenusFollowEveryIterationAndTheSlotCaptionsWhenAStepAsks) {
  struct TSeen {
    bool skip;
    bool autoMode;
  };
  std::vector<TSeen> seen;
  int slotRefreshes = 0;
  TFrameLoop menuLoop(platform.clock, platform.events, proc, client, state, settings, input, {},
                      {[&] {
                         seen.push_back({settings.Skip, settings.AutoMode});
                       },
                       [&] { ++slotRefreshes; }});
  menuLoop.BeginRun();
  // Ctrl with CtrlSkip turns skipping on in the window procedure.
  settings.CtrlSkip = true;
  platform::TEvent ctrl;
  ctrl.kind = platform::TEvent::TKind::KeyDown;
  ctrl.key = platform::TKey::Control;
  platform.events.Post(ctrl);
  EXPECT_FALSE(menuLoop.Iterate());  // a message is no frame
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen.back().skip);

  client.onStep = [&](int) { settings.AutoMode = true; };
  client.reportMenusChanged = true;
  EXPECT_TRUE(menuLoop.Iterate());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen.back().autoMode);
  EXPECT_EQ(slotRefreshes, 1);
}

TEST_F(FrameLoopTest, OnTimeFramesArePacedTo33Ms) {
  loop.BeginRun();
  const uint32_t start = platform.clock.Now();
  for (int i = 0; i < 10; ++i) RunFrame();
  EXPECT_EQ(platform.clock.Now() - start, 330u);
  EXPECT_EQ(client.steps, 10);
  EXPECT_EQ(loop.lag, 0);
}

TEST_F(FrameLoopTest, ResyncEndsCatchUpAndDropsTheLag) {
  loop.BeginRun();
  client.onStep = [&](int step) {
    if (step == 1) platform.clock.Advance(500);
  };
  client.resyncOnStep = 3;
  RunFrame();
  ASSERT_GT(loop.lag, 400);
  RunFrame();
  EXPECT_EQ(loop.lastStepCount, 2);  // the second step of this frame asked for a resync
  RunFrame();
  EXPECT_EQ(loop.lag, 0);
  // A resync left over from outside the scripts does not stop the next frame.
  state.resyncRequested = true;
  RunFrame();
  EXPECT_EQ(loop.lastStepCount, 1);
}

TEST_F(FrameLoopTest, NoCatchUpWhileAMoviePlays) {
  loop.BeginRun();
  state.moviePlaying = true;
  client.onStep = [&](int step) {
    if (step == 1) platform.clock.Advance(200);
  };
  RunFrame();
  RunFrame();
  EXPECT_EQ(loop.lastStepCount, 1);
}

TEST_F(FrameLoopTest, CatchUpIsBoundedTo90Steps) {
  loop.BeginRun();
  client.onStep = [&](int step) {
    if (step == 1) platform.clock.Advance(10000);
  };
  RunFrame();
  RunFrame();
  EXPECT_EQ(loop.lastStepCount, 90);
}

TEST_F(FrameLoopTest, AFailingStepStopsTheGameButNotTheWindow) {
  loop.BeginRun();
  client.onStep = [](int) { throw std::runtime_error("broken script"); };
  RunFrame();
  EXPECT_FALSE(loop.active);
  EXPECT_TRUE(loop.running);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("broken script"), std::string::npos);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(loop.Iterate());
  EXPECT_EQ(client.steps, 1);
  platform::TEvent quit;
  quit.kind = platform::TEvent::TKind::Quit;
  platform.events.Post(quit);
  loop.Iterate();
  EXPECT_FALSE(loop.running);
}

// A menu save or load whose file-error dialog was answered "強制的に終了"
// posts the quit and throws: the loop ends at that quit as at any other,
// instead of the error leaving through the program's entry.
TEST_F(FrameLoopTest, AForceQuitFromAMenuCommandEndsTheLoopAsAQuitDoes) {
  TWindowProc::THooks hooks;
  hooks.menuCommand = [&](int32_t) {
    platform::TEvent quit;
    quit.kind = platform::TEvent::TKind::Quit;
    platform.events.Post(quit);
    throw TFileError("SAVEDATA.001");
  };
  TWindowProc failingProc{state, settings, input, platform.events, platform.dialogs, hooks};
  TFrameLoop quitLoop(platform.clock, platform.events, failingProc, client, state, settings, input, {});
  quitLoop.BeginRun();
  platform::TEvent command;
  command.kind = platform::TEvent::TKind::Command;
  command.command = 42201;
  platform.events.Post(command);
  EXPECT_NO_THROW(quitLoop.Iterate());
  EXPECT_TRUE(quitLoop.running);
  quitLoop.Iterate();
  EXPECT_FALSE(quitLoop.running);
}

}  // namespace

namespace {

// The headless clock, counting how often the loop goes to sleep.
class TSleepCountingClock : public platform::THeadlessClock {
public:
  void Sleep(uint32_t milliseconds) override {
    if (milliseconds > 0) ++sleeps;
    THeadlessClock::Sleep(milliseconds);
  }
  int sleeps = 0;
};

// A waiting game wakes once per frame, not once per millisecond, both while
// it runs and after its scripts have failed.
TEST(FramePacing, TheLoopSleepsOncePerFrame) {
  platform::THeadlessPlatform platform;
  TSleepCountingClock clock;
  TShellState state;
  TSettings settings;
  TInputState input;
  TCountingClient client;
  client.onStep = [&](int step) {
    clock.Advance(10);
    if (step == 4) throw std::runtime_error("broken script");
  };
  TWindowProc proc{state, settings, input, platform.events, platform.dialogs, {}};
  TFrameLoop loop{clock, platform.events, proc, client, state, settings, input, {}};
  loop.BeginRun();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(loop.Iterate());
  EXPECT_EQ(clock.Now(), 99u);
  EXPECT_EQ(clock.sleeps, 3);
  EXPECT_TRUE(loop.Iterate());
  ASSERT_FALSE(loop.active);
  clock.sleeps = 0;
  const uint32_t stopped = clock.Now();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(loop.Iterate());
  EXPECT_EQ(clock.sleeps, 3);
  EXPECT_EQ(clock.Now() - stopped, 99u);
}

TEST(Accelerators, ShortcutKeysBecomeMenuCommands) {
  struct TCase {
    platform::TKey key;
    uint32_t character;
    bool ctrl, alt;
    platform::TEvent::TKind kind;
    int32_t command;
    bool repeat = false;
  };
  using K = platform::TEvent::TKind;
  for (const TCase& c : {TCase{platform::TKey::Enter, '\r', false, true, K::Command, 40004},
                         TCase{platform::TKey::Other, 'l', true, false, K::Command, 40141},
                         TCase{platform::TKey::Other, 'l', false, false, K::KeyDown, 0},
                         TCase{platform::TKey::Enter, '\r', true, false, K::KeyDown, 0},
                         TCase{platform::TKey::Other, 'x', true, false, K::KeyDown, 0},
                         // A plain shortcut (self-voicing) acts once, not while the key repeats.
                         TCase{platform::TKey::Other, 'v', false, false, K::Command, 43120},
                         TCase{platform::TKey::Other, 'v', false, false, K::KeyDown, 0, true}}) {
    platform::TEvent key;
    key.kind = K::KeyDown;
    key.key = c.key;
    key.character = c.character;
    key.ctrl = c.ctrl;
    key.alt = c.alt;
    key.repeat = c.repeat;
    const platform::TEvent out = TranslateAccelerator(key);
    EXPECT_EQ(out.kind, c.kind) << c.character;
    EXPECT_EQ(out.command, c.command) << c.character;
  }
}

}  // namespace
