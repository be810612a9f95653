// The backlog in a running story: the wheel opens it over the story, which
// stands still until it closes, and a voiced entry replays its voice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../script/modulebuilder.h"
#include "files/files.h"
#include "game/game.h"
#include "platform/audio/headlessaudiodevice.h"
#include "script/opcodetable.h"
#include "sound/gamechannels.h"
#include "sound/soundfiles.h"
#include "sound/soundsystem.h"
#include "storyfixture.h"

namespace {

using scripttest::F;
using scripttest::TModuleBuilder;
namespace op = script::op;

// A text of the module's pool from UTF-8, as the assembler stores it.
uint32_t Text(TModuleBuilder& module, const std::string& utf8) { return gametest::Utf8Text(module, utf8); }

struct TStory {
  TStory(TModuleBuilder& start, TSoundSystem* sound) : game(Services(start, sound)) {
    EXPECT_TRUE(game.Boot());
    EXPECT_TRUE(game.Start());
    settings.FontSpeed = 0;
  }
  TGameServices Services(TModuleBuilder& start, TSoundSystem* sound) {
    TGameServices services{settings, input, random};
    services.sound = sound;
    auto modules = std::make_unique<script::TMemoryModuleSource>();
    modules->Add("start.ocb", start.Build());
    services.modules = std::move(modules);
    return services;
  }
  void Frame() {
    bool menusChanged = false, noPacing = false;
    game.Step(menusChanged, noPacing);
    input.ClearEvents();
  }
  void Click(int32_t x = 0, int32_t y = 0) {
    input.mouseX = x;
    input.mouseY = y;
    input.leftPressed = 1;
    Frame();
  }
  void Wheel(float notches) {
    input.wheel = notches;
    Frame();
  }

  TSettings settings;
  TInputState input;
  qelib::TRandom random;
  TGame game;
};

TEST(Backlog, AfterThirtyMessagesTheWheelOpensItAndTheStoryWaitsForItToClose) {
  TModuleBuilder start;
  std::vector<uint32_t> messages;
  for (uint32_t i = 0; i < 32; ++i)
    messages.push_back(uint32_t(start.Op(op::kMessage, {i, Text(start, "ほし")})));
  start.Messages(messages);
  TStory story(start, nullptr);
  story.Frame();
  for (int32_t i = 0; i < 30; ++i) story.Click();
  const TReadList& history = story.game.Scripts().history;
  ASSERT_EQ(history.Count(), 31);
  story.Wheel(1.0f);
  EXPECT_TRUE(story.settings.LogMode);
  // Open, the backlog takes the clicks and the wheel; the story stays.
  story.Wheel(2.0f);
  story.Click(640, 300);
  EXPECT_EQ(story.game.Backlog().Scroll(), -2);
  EXPECT_EQ(history.Count(), 31);
  story.input.rightPressed = 1;
  story.Frame();
  EXPECT_FALSE(story.settings.LogMode);
  story.Click();
  EXPECT_EQ(history.Count(), 32);
  // A new message shows the newest line again.
  EXPECT_EQ(story.game.Backlog().Scroll(), 0);
}

// The demo's voices, found through the file layer and played by a sound
// system on the headless device.
class VoicedBacklog : public testing::Test {
protected:
  void SetUp() override {
    files::TFileRoots roots;
    roots.programFolder = ORV_BINARY_DIR "/demo";
    roots.userDataFolder = testing::TempDir() + "/backlog_test_data";
    files::Initialise(roots, {});
    sound.Open(kStreamChannelCount, kBankCount, 1);
  }
  void TearDown() override {
    sound.Close();
    files::Release();
  }

  platform::THeadlessAudioDevice device;
  TSoundSystem sound{&device, FileLayerSoundServices()};
};

// One named page with a voice: its name in row 22, its body in row 23
// (y 626). A click there replays the voice on the other channel and does not
// close the backlog even where a left click would. The history of one
// record is a full ring: the walk ends at its oldest record, so row 5 shows
// nothing and a click there closes the backlog.
TEST_F(VoicedBacklog, AClickOnAVoicedEntryReplaysItsVoice) {
  TModuleBuilder start;
  const uint32_t name = Text(start, "ミナ"), body = Text(start, "こんばんは。");
  const int32_t say = start.Op(op::kSay, {0, name, body, start.AddName("mi_0001")});
  start.Op(op::kWait, {F(0.0f)});
  start.Messages({uint32_t(say)});
  TStory story(start, &sound);
  story.Frame();
  ASSERT_TRUE(sound.IsPlaying(0));
  story.settings.LeftClick = 3;
  story.Wheel(1.0f);
  ASSERT_TRUE(story.settings.LogMode);
  story.Click(300, 630);
  EXPECT_TRUE(sound.IsPlaying(1));
  EXPECT_EQ(story.game.Messages().SpeakerTag(), "");
  EXPECT_TRUE(story.settings.LogMode);
  // Off the entry, the same click closes it.
  story.Click(300, 200);
  EXPECT_FALSE(story.settings.LogMode);
}

}  // namespace
