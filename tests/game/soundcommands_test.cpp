// The sound and system commands in a running story: music that plays, fades
// and stops, the wait for a music position, effects that play or say why
// not, quitting and the title reset.
#include <gtest/gtest.h>

#include "../script/modulebuilder.h"
#include "game/game.h"
#include "gamefolder.h"
#include "sound/gamechannels.h"
#include "sound/pxwriter.h"
#include "sound/soundfixtures.h"
#include "sound/soundharness.h"
#include "sound/soundsystem.h"

namespace {

using scripttest::F;
using scripttest::TModuleBuilder;
namespace op = script::op;

constexpr int32_t kRate = 44100;
// One frame of the game at the device's rate.
constexpr size_t kDeviceFramesPerStep = 1600;

std::vector<uint8_t> Sound(size_t frames, int channels, std::optional<uint32_t> loop) {
  return WritePx({MakePcmTrack(soundtest::Tone(frames, channels), channels, kRate)}, loop);
}

class TSoundCommandsTest : public ::testing::Test {
protected:
  void SetUp() override {
    Pack("sound/music.pk", {{"tune.px", Sound(kRate * 3, 2, 0)}});
    Pack("misc/se.pk", {{"chime.px", Sound(kRate, 1, std::nullopt)}});
    Pack("sound/bonus.pk", {{"theme.px", Sound(kRate, 2, 0)}});
    Pack("misc/extra.pk", {{"ding.px", Sound(kRate, 1, std::nullopt)}});
    folder.Open();
  }

  void TearDown() override { game.reset(); }

  // The pack goes to the program folder and to the harness, which opens
  // the streams.
  void Pack(const std::string& pack, const gametest::TGameFolder::TMembers& members) {
    harness.files[pack] = folder.Pack(pack, members);
  }

  void Start(TModuleBuilder& start) {
    auto modules = std::make_unique<script::TMemoryModuleSource>();
    modules->Add("start.ocb", start.Build());
    TGameServices services{settings, input, random};
    services.sound = harness.system.get();
    services.clock = [this] { return harness.now; };
    services.modules = std::move(modules);
    services.diagnostics = [this](script::TDiagnosticLevel, const std::string& text) {
      diagnostics += text + "\n";
    };
    services.quit = [this] { ++quits; };
    services.endRun = [this] { ++runEnds; };
    game = std::make_unique<TGame>(std::move(services));
    ASSERT_TRUE(game->Boot());
    ASSERT_TRUE(game->Start());
  }

  // Each step is followed by its thirtieth of a second of sound.
  void Frames(int count, const std::vector<int>& clicks = {}) {
    for (int frame = 0; frame < count; ++frame) {
      input.ClearEvents();
      for (const int at : clicks) {
        if (at == frame) input.leftPressed = 1;
      }
      bool menusChanged = false;
      bool noPacing = false;
      game->Step(menusChanged, noPacing);
      harness.Render(kDeviceFramesPerStep);
      harness.system->Tick(1.0f / 30.0f);
      harness.now += 33;
    }
  }

  bool DumpHas(const std::string& line) { return game->Dump().find(line) != std::string::npos; }

  gametest::TGameFolder folder{"orv-sounds"};
  soundtest::TSoundHarness harness;
  TSettings settings;
  TInputState input;
  qelib::TRandom random;
  std::unique_ptr<TGame> game;
  std::string diagnostics;
  int quits = 0;
  int runEnds = 0;
};

TEST_F(TSoundCommandsTest, MusicPlaysAndStopsAboutTwoSecondsAfterAFade) {
  TModuleBuilder start;
  start.Op(op::kMusic, {script::kDefaultWord, start.AddName("tune"), F(0.5f), script::kDefaultWord});
  start.Op(op::kWait, {F(0.0f)});
  start.Op(op::kMusicFade, {0, script::kDefaultWord});
  start.Op(op::kWait, {F(0.0f)});
  Start(start);
  Frames(2);
  EXPECT_TRUE(DumpHas("music 0 name=tune volume=0.500 playing=1")) << game->Dump();
  // The fade forgets the name at once (a saved game must not bring the
  // music back); the channel plays on until the fade ends.
  Frames(55, {0});
  EXPECT_TRUE(DumpHas("music 0 name=- volume=0.500 playing=1")) << game->Dump();
  Frames(10);
  EXPECT_TRUE(DumpHas("music 0 name=- volume=0.500 playing=0")) << game->Dump();
}

TEST_F(TSoundCommandsTest, StopNowEndsTheMusicInTheSameStep) {
  TModuleBuilder start;
  start.Op(op::kMusic, {0, start.AddName("tune"), script::kDefaultWord, script::kDefaultWord});
  start.Op(op::kWait, {F(0.0f)});
  start.Op(op::kMusicStop, {script::kDefaultWord});
  start.Op(op::kWait, {F(0.0f)});
  Start(start);
  Frames(1);
  EXPECT_TRUE(DumpHas("music 0 name=tune volume=1.000 playing=1")) << game->Dump();
  Frames(1, {0});
  EXPECT_TRUE(DumpHas("music 0 name=- volume=1.000 playing=0")) << game->Dump();
}

// The wait for a music position ends once the channel has played that far.
TEST_F(TSoundCommandsTest, WaitingForAMusicPositionEndsAtIt) {
  TModuleBuilder start;
  start.Op(op::kMusic, {0, start.AddName("tune"), script::kDefaultWord, script::kDefaultWord});
  start.Op(op::kMusicWait, {0, F(1.0f)});
  start.Op(op::kSet, {script::VariableRef("GLO", 1), script::kAssignSet, F(1.0f)});
  start.Op(op::kWait, {F(0.0f)});
  Start(start);
  // Each step compares the position the channel reached by the step
  // before: the wait ends in the first step after it passed one second.
  std::vector<double> positions;
  while (*game->Scripts().variables.Global(1) == 0.0f && positions.size() < 90) {
    positions.push_back(harness.system->Position(kMusicChannel));
    Frames(1);
  }
  ASSERT_GE(positions.size(), 2u);
  EXPECT_GE(positions.back(), 1.0);
  EXPECT_LT(positions[positions.size() - 2], 1.0);
}

// An effect plays in bank 1, or in bank k + 1 for effect bank k; a missing
// one plays nothing and is reported; skipping and the setting silence it.
TEST_F(TSoundCommandsTest, EffectsPlayInTheirBankOrSayWhyNot) {
  struct TCase {
    const char* name;
    bool bankCommand;
    bool skip;
    int32_t bank;
    bool playing;
    bool reported;
  };
  for (const TCase c :
       {TCase{"chime", false, false, 1, true, false}, TCase{"chime", true, false, 3, true, false},
        TCase{"missing", false, false, 1, false, true}, TCase{"chime", false, true, 1, false, false}}) {
    TModuleBuilder start;
    if (c.bankCommand) {
      start.Op(op::kSeBank, {static_cast<uint32_t>(c.bank - 1), start.AddName(c.name), script::kDefaultWord});
    } else {
      start.Op(op::kSe, {start.AddName(c.name), script::kDefaultWord});
    }
    start.Op(op::kWaitHard, {F(0.0f)});
    settings.Skip = c.skip;
    settings.SkipMode = 1;
    diagnostics.clear();
    Start(start);
    Frames(1);
    EXPECT_EQ(harness.system->BankVoicesPlaying(c.bank) > 0, c.playing) << c.name << " " << c.bank;
    EXPECT_EQ(diagnostics.find(c.name) != std::string::npos, c.reported) << diagnostics;
    game.reset();
    for (int32_t bank = 0; bank < kBankCount; ++bank) harness.system->StopBank(bank);
  }
}

// A sound name is looked up as the file layer names members: its extension
// becomes ".px" and "archive:member" takes the member from another archive.
TEST_F(TSoundCommandsTest, SoundNamesFollowTheFileLayersRule) {
  for (const char* name : {"tune.wav", "sound/bonus:theme", "sound/bonus:theme.ogg"}) {
    TModuleBuilder start;
    start.Op(op::kMusic, {0, start.AddName(name), script::kDefaultWord, script::kDefaultWord});
    start.Op(op::kWait, {F(0.0f)});
    Start(start);
    Frames(1);
    EXPECT_TRUE(harness.system->IsPlaying(kMusicChannel)) << name;
    game.reset();
    harness.system->Stop(kMusicChannel);
  }
  for (const char* name : {"chime.wav", "misc/extra:ding"}) {
    TModuleBuilder start;
    start.Op(op::kSe, {start.AddName(name), script::kDefaultWord});
    start.Op(op::kWaitHard, {F(0.0f)});
    diagnostics.clear();
    Start(start);
    Frames(1);
    EXPECT_EQ(harness.system->BankVoicesPlaying(1), 1) << name << " " << diagnostics;
    game.reset();
    harness.system->StopBank(1);
  }
}

// The effect wait lasts while bank 1 plays; a click stops the effect.
TEST_F(TSoundCommandsTest, TheEffectWaitEndsWithTheEffectOrAClick) {
  TModuleBuilder start;
  start.Op(op::kSe, {start.AddName("chime"), script::kDefaultWord});
  start.Op(op::kSeWait, {script::kDefaultWord});
  start.Op(op::kSet, {script::VariableRef("GLO", 1), script::kAssignSet, F(1.0f)});
  start.Op(op::kWait, {F(0.0f)});
  Start(start);
  Frames(5);
  EXPECT_EQ(*game->Scripts().variables.Global(1), 0.0f);
  Frames(1, {0});
  EXPECT_EQ(*game->Scripts().variables.Global(1), 1.0f);
  EXPECT_EQ(harness.system->BankVoicesPlaying(1), 0);
}

// The title reset clears the flags and the story goes on after it, in the
// same run.
TEST_F(TSoundCommandsTest, QuitClosesAndTheStoryGoesOnAfterTheTitleReset) {
  TModuleBuilder start;
  start.Op(op::kSet, {script::VariableRef("GLO", 7), script::kAssignSet, F(1.0f)});
  start.Op(op::kQuit, {});
  start.Op(op::kTitleReset, {});
  start.Op(op::kSet, {script::VariableRef("GLO", 8), script::kAssignSet, F(1.0f)});
  start.Op(op::kWait, {F(0.0f)});
  Start(start);
  Frames(1);
  EXPECT_EQ(*game->Scripts().variables.Global(7), 0.0f);
  EXPECT_EQ(*game->Scripts().variables.Global(8), 1.0f);
  EXPECT_EQ(runEnds, 0);
  EXPECT_EQ(quits, 1);
}

}  // namespace
