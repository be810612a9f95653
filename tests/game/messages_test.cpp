// Messages shown by a story built in-process: typing, clicks, skipping,
// auto mode, read marking and the history, voices and links.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../glyphs/fakerasteriser.h"
#include "../script/modulebuilder.h"
#include "files/files.h"
#include "game/game.h"
#include "graphics/voveruv.h"
#include "platform/audio/headlessaudiodevice.h"
#include "qelib/codepage.h"
#include "script/opcodetable.h"
#include "sound/gamechannels.h"
#include "sound/soundfiles.h"
#include "sound/soundsystem.h"
#include "storyfixture.h"
#include "text/fontparameter.h"
#include "text/messagemaker.h"

namespace {

using script::op::kLinkReturn;
using script::op::kMarking;
using script::op::kMessage;
using script::op::kMessageLinks;
using script::op::kSay;
using scripttest::F;
using scripttest::TModuleBuilder;

// A text of the module's pool from UTF-8, as the assembler stores it.
uint32_t Text(TModuleBuilder& module, const std::string& utf8) { return gametest::Utf8Text(module, utf8); }

struct TFrameInput {
  bool left = false;
  bool right = false;
  bool middle = false;
  float wheel = 0.0f;
  int32_t x = 0;
  int32_t y = 0;
};

struct TStory {
  explicit TStory(TModuleBuilder& start, VOveruv* renderer = nullptr, TSoundSystem* sound = nullptr)
      : game(Services(start, renderer, sound)), renderer(renderer) {
    EXPECT_TRUE(game.Boot());
    EXPECT_TRUE(game.Start());
  }
  TGameServices Services(TModuleBuilder& start, VOveruv* renderer, TSoundSystem* sound) {
    TGameServices services{settings, input, random};
    services.renderer = renderer;
    services.sound = sound;
    auto modules = std::make_unique<script::TMemoryModuleSource>();
    modules->Add("start.ocb", start.Build());
    services.modules = std::move(modules);
    services.diagnostics = [this](script::TDiagnosticLevel, const std::string& text) { errors += text; };
    return services;
  }
  void Frame(const TFrameInput& given = {}) {
    input.ClearEvents();
    input.leftPressed = given.left;
    input.rightPressed = given.right;
    input.middlePressed = given.middle;
    input.wheel = given.wheel;
    input.mouseX = given.x;
    input.mouseY = given.y;
    input.wheel = given.wheel;
    if (renderer) renderer->BeginCueList(true);
    bool menusChanged = false;
    bool noPacing = false;
    game.Step(menusChanged, noPacing);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  void Click() { Frame({.left = true}); }
  // The newest page: its characters, and how many are shown.
  int32_t PageLength() { return game.Text().Count() ? game.Text().At(0)->LineLength(0) : -1; }
  int32_t Revealed() { return game.Text().Count() ? game.Text().At(0)->RevealedCount() : -1; }
  int32_t Wait() const { return game.Scripts().interpreter.State().waitState; }

  TSettings settings;
  TInputState input;
  qelib::TRandom random;
  std::string errors;
  TGame game;
  VOveruv* renderer;
};

// Messages numbered from 0 whose texts are given, then a wait for a click.
TModuleBuilder Pages(const std::vector<std::string>& texts, bool table = true) {
  TModuleBuilder start;
  std::vector<uint32_t> messages;
  for (size_t i = 0; i < texts.size(); ++i) {
    const uint32_t text = Text(start, texts[i]);
    messages.push_back(uint32_t(start.Op(kMessage, {uint32_t(i), text})));
  }
  start.Op(script::op::kWait, {F(0.0f)});
  if (table) start.Messages(messages);
  return start;
}

// One character every FontSpeed + 1 frames from the frame the message runs
// in; FontSpeed 0 shows the page at once.
TEST(Messages, TypingShowsOneCharacterPerFontSpeedPlusOneFrames) {
  for (const int32_t speed : {0, 1, 2, 3}) {
    TModuleBuilder start = Pages({"あいうえおかきくけこさし"});
    TStory story(start);
    story.settings.FontSpeed = speed;
    for (int32_t frame = 0; frame < 50; ++frame) {
      story.Frame();
      const int32_t expected = speed == 0 ? 12 : std::min(12, frame / (speed + 1) + 1);
      ASSERT_EQ(story.Revealed(), expected) << "FontSpeed " << speed << " frame " << frame;
    }
    EXPECT_EQ(story.Wait(), script::kWaitPageEnd);
  }
}

TEST(Messages, AClickCompletesThePageAndTheNextClickAdvances) {
  TModuleBuilder start = Pages({"あいうえお", "かきく"});
  TStory story(start);
  story.Frames(3);
  EXPECT_EQ(story.Revealed(), 1);
  story.Click();
  EXPECT_EQ(story.Revealed(), 5);
  EXPECT_EQ(story.Wait(), script::kWaitPageEnd);
  story.Frames(40);
  EXPECT_EQ(story.PageLength(), 5);
  story.Click();
  // The next page starts typing in the step of the click.
  EXPECT_EQ(story.PageLength(), 3);
  EXPECT_EQ(story.Revealed(), 1);
}

// Read pages fly by while skipping; the first unread page stops it: with
// SkipMode 0 skipping waits there (Skip stays on), with SkipMode 2 it is
// switched off.
TEST(Messages, SkippingFliesOverReadPagesAndStopsAtTheFirstUnread) {
  for (const int32_t mode : {0, 2}) {
    TModuleBuilder start = Pages({"あ", "いい", "ううう", "ええええ"});
    TStory story(start);
    story.settings.FontSpeed = 3;
    for (int i = 0; i < 3 && story.PageLength() != 2; ++i) story.Click();
    ASSERT_EQ(story.PageLength(), 2);  // pages 0 and 1 were shown
    ASSERT_TRUE(story.game.Start());
    story.settings.Skip = true;
    story.settings.SkipMode = mode;
    story.Frames(20);
    EXPECT_EQ(story.PageLength(), 3) << "SkipMode " << mode;
    EXPECT_EQ(story.Revealed(), 3) << "SkipMode " << mode;  // typed, not skipped
    EXPECT_EQ(story.game.Scripts().history.Count(), 3) << "SkipMode " << mode;
    EXPECT_EQ(story.settings.Skip, mode == 0) << "SkipMode " << mode;
  }
}

// Without a voice, auto mode advances once the typing counter of the
// completed page is above TextPageSpeed x 25.
TEST(Messages, AutoModeAdvancesAfterTheDocumentedCount) {
  for (const int32_t speed : {0, 2, 3}) {
    TModuleBuilder start = Pages({"あ", "いい"});
    TStory story(start);
    story.settings.FontSpeed = 0;
    story.settings.AutoMode = true;
    story.settings.TextPageSpeed = speed;
    int32_t frame = 0;
    while (story.PageLength() != 2 && frame < 200) {
      story.Frame();
      ++frame;
    }
    // Complete in frame 0; the counter is checked from frame 1 on, at 0.
    EXPECT_EQ(frame - 1, speed * kAutoTextFramesPerStep + 2) << "TextPageSpeed " << speed;
  }
}

TEST(Messages, PagesAreMarkedReadAndAddedToTheHistory) {
  TModuleBuilder start;
  const uint32_t one = Text(start, "あ"), two = Text(start, "い"), name = Text(start, "ミナ");
  const uint32_t current = Text(start, "今");
  const int32_t first = start.Op(kMessage, {0, one});
  const int32_t second = start.Op(kSay, {1, name, two, script::kDefaultWord});
  start.Op(kMarking, {2});  // neither marked nor recorded
  const int32_t third = start.Op(kMessage, {2, one});
  start.Op(kMarking, {1});  // everything counts as read
  const int32_t fourth = start.Op(kMessage, {3, two});
  start.Op(script::op::kRecordOff, {1});
  start.Op(script::op::kCurrentMessage, {current});
  start.Op(script::op::kWait, {F(0.0f)});
  start.Messages({uint32_t(first), uint32_t(second), uint32_t(third), uint32_t(fourth)});
  TStory story(start);
  story.settings.FontSpeed = 0;
  story.Frame();
  EXPECT_FALSE(story.game.Text().At(0)->AlreadyRead());
  for (int i = 0; i < 4; ++i) story.Click();
  const script::TScriptGame& scripts = story.game.Scripts();
  EXPECT_EQ(scripts.readState.Count(), 3);  // the page under bit 0 is marked too
  EXPECT_EQ(scripts.history.Count(), 3);
  // One line each, one for the name, one separating each entry.
  EXPECT_EQ(scripts.history.Total(), 2 + 3 + 2);
  EXPECT_TRUE(story.game.Text().At(0)->AlreadyRead());
  EXPECT_TRUE(scripts.interpreter.State().recordOff);
  EXPECT_EQ(scripts.system.PlainText(), qelib::Utf8ToCp932("今"));
  EXPECT_EQ(story.errors, "");
}

// A set sized for fewer records than the story marks grows instead of
// reporting an overflow, and skipping of read text keeps working.
TEST(Messages, TheReadStateSetGrowsBeyondItsFirstSize) {
  TModuleBuilder start = Pages({"あ", "い", "う"}, false);
  TStory story(start);
  story.settings.FontSpeed = 0;
  story.Frames(1);
  story.Click();
  story.Click();
  EXPECT_EQ(story.game.Scripts().readState.Count(), 3);
  EXPECT_EQ(story.errors, "");
}

// TMP 246 keeps earlier pages on screen, but never more than the draw list
// has room for; a link count larger than the records present reads only
// those; the return to the title clears the pages and the history.
TEST(Messages, PagesAccumulateWithinBoundsAndLinksStayInTheirInstruction) {
  TModuleBuilder start;
  start.Op(script::op::kSet, {script::VariableRef("TMP", kKeepWindowsVariable), script::kAssignSet, F(1.0f)});
  const uint32_t text = Text(start, "あいう");
  std::vector<uint32_t> table;
  for (uint32_t i = 0; i < 10; ++i) table.push_back(uint32_t(start.Op(kMessage, {i, text})));
  table.push_back(uint32_t(start.Op(kMessageLinks, {10, text, 1000, 1 | 1u << 16, 0})));
  start.Op(script::op::kTitleReset);
  start.Op(script::op::kWait, {F(0.0f)});
  start.Messages(table);
  TStory story(start);
  story.settings.FontSpeed = 0;
  story.Frame();
  for (int i = 0; i < 9; ++i) story.Click();
  EXPECT_EQ(story.game.Text().Count(), kMaxMessageWindows);
  story.Click();
  ASSERT_EQ(story.game.Text().Count(), kMaxMessageWindows);
  EXPECT_EQ(story.game.Text().At(0)->Spans().size(), 1u);
  story.Click();
  EXPECT_EQ(story.game.Text().Count(), 0);
  EXPECT_EQ(story.game.Scripts().history.Count(), 0);
}

// The demo's voices, found through the file layer and played by a sound
// system on the headless device.
class VoicedMessages : public testing::Test {
protected:
  void SetUp() override {
    files::TFileRoots roots;
    roots.programFolder = ORV_BINARY_DIR "/demo";
    roots.userDataFolder = testing::TempDir() + "/messages_test_data";
    files::Initialise(roots, {});
    sound.Open(kStreamChannelCount, kBankCount, 1);
  }
  void TearDown() override {
    sound.Close();
    files::Release();
  }
  // A named page with a voice, then another.
  static TModuleBuilder Voices() {
    TModuleBuilder start;
    const uint32_t name = Text(start, "ミナ"), body = Text(start, "こんばんは。");
    const int32_t first = start.Op(kSay, {0, name, body, start.AddName("mi_0001")});
    const int32_t second = start.Op(kSay, {1, Text(start, "カイ"), body, start.AddName("ka_0001")});
    start.Op(script::op::kWait, {F(0.0f)});
    start.Messages({uint32_t(first), uint32_t(second)});
    return start;
  }

  platform::THeadlessAudioDevice device;
  TSoundSystem sound{&device, FileLayerSoundServices()};
};

TEST_F(VoicedMessages, TheVoiceStartsOnTheNextChannelWhenItsCharacterIsOn) {
  TModuleBuilder start = Voices();
  TStory story(start, nullptr, &sound);
  story.Frame();
  EXPECT_TRUE(sound.IsPlaying(0));
  EXPECT_EQ(story.game.Messages().SpeakerTag(), "mi_0001");
  story.Click();
  story.Click();
  EXPECT_TRUE(sound.IsPlaying(1));
  EXPECT_EQ(story.game.Messages().SpeakerTag(), "ka_0001");
  // The character of "mi" switched off in CVList: no voice, no tag.
  ASSERT_TRUE(story.game.Start());
  story.settings.CVList = ~1;
  story.Frame();
  EXPECT_FALSE(story.game.Messages().HasVoice());
  EXPECT_EQ(story.game.Messages().SpeakerTag(), "");
}

// With a voice, auto mode waits for the voice to end, then TextPageSpeed x
// 15 frames more; the typing counter alone does not advance it.
TEST_F(VoicedMessages, AutoModeWaitsForTheVoice) {
  TModuleBuilder start = Voices();
  TStory story(start, nullptr, &sound);
  story.settings.FontSpeed = 0;
  story.settings.AutoMode = true;
  story.settings.TextPageSpeed = 1;
  story.Frames(60);
  ASSERT_TRUE(story.game.Messages().HasVoice());
  EXPECT_EQ(story.game.Messages().SpeakerTag(), "mi_0001");
  // Play the voice out: a second of output.
  sound.WaitIdle();
  for (int i = 0; i < 50; ++i) {
    device.Render(960);
    sound.WaitIdle();
  }
  ASSERT_FALSE(sound.IsPlaying(0));
  story.Frames(15);
  EXPECT_EQ(story.game.Messages().SpeakerTag(), "mi_0001");
  story.Frame();
  EXPECT_EQ(story.game.Messages().SpeakerTag(), "ka_0001");
}

// A middle click off the window bar replays the newest page's voice on a
// voice channel however the page was reached: after a voice replayed from
// the backlog, while skipping, or with voices switched off then.
TEST_F(VoicedMessages, TheBarReplaysTheNewestPagesVoice) {
  struct TCase {
    const char* name;
    std::function<void(TStory&)> reach;
  };
  const std::vector<TCase> cases{
      {"after the backlog",
       [](TStory& story) {
         story.Frame();
         story.Frame({.wheel = 1.0f});
         ASSERT_TRUE(story.settings.LogMode);
         story.Frame({.left = true, .x = 300, .y = 630});
         ASSERT_EQ(story.game.Messages().SpeakerTag(), "");
         story.Frame({.right = true});
         ASSERT_FALSE(story.settings.LogMode);
       }},
      {"while skipping",
       [](TStory& story) {
         story.settings.Skip = true;
         story.settings.SkipMode = 1;
         story.Frame();
         story.settings.Skip = false;
       }},
      {"with voices off",
       [](TStory& story) {
         story.settings.VoiceEnable = false;
         story.Frame();
         story.settings.VoiceEnable = true;
       }},
  };
  for (const TCase& c : cases) {
    TModuleBuilder start = Voices();
    TStory story(start, nullptr, &sound);
    story.settings.FontSpeed = 0;
    c.reach(story);
    for (int32_t channel = 0; channel < TVoicePlayer::kVoiceChannels; ++channel) sound.Stop(channel);
    const qelib::TString voice = story.game.Messages().NewestVoice();
    ASSERT_FALSE(voice.empty()) << c.name;
    story.Frame({.middle = true});
    EXPECT_TRUE(sound.IsPlaying(0) || sound.IsPlaying(1)) << c.name;
    EXPECT_EQ(story.game.Messages().SpeakerTag(), voice) << c.name;
  }
}

// Links and the hidden window need the renderer: its draw list shows what
// a frame draws, its glyph cache measures the pointer.
class DrawnMessages : public testing::Test {
protected:
  DrawnMessages() {
    renderer.Init(1280, 720, 16, 256, kFontSlotCount, MakeFontParameters(1.0f, 0, "", 0), 1.0f, &fonts);
  }
  int32_t DrawnItems() { return int32_t(renderer.Cues().Current().size()) - 1; }

  fixtures::TFakeRasteriser fonts;
  VOveruv renderer;
};

// A click on a link calls its target with the page pushed; op 134 comes
// back, restores the pages and shows the page with the link again from its
// start. The history has the link as an entry of that page.
TEST_F(DrawnMessages, ALinkGoesOneLevelDeeperAndComesBack) {
  TModuleBuilder start;
  const uint32_t linked = Text(start, "あいうえお"), aside = Text(start, "かき");
  const int32_t first = start.Op(kMessageLinks, {0, linked, 1, 1 | 2u << 16, 0});
  start.Op(script::op::kWait, {F(0.0f)});
  const int32_t target = start.Op(kMessage, {1, aside});
  start.Op(kLinkReturn);
  start.Patch(first, 4, uint32_t(target));
  start.Messages({uint32_t(first), uint32_t(target)});
  TStory story(start, &renderer);
  story.Frames(10);
  ASSERT_EQ(story.Revealed(), 4);
  story.Frame({.left = true, .x = 160 + 28 + 14, .y = 530});  // on "い"
  EXPECT_EQ(story.Revealed(), 4);                             // the click went to the link
  story.Frame();
  EXPECT_EQ(story.PageLength(), 2);
  EXPECT_EQ(story.game.Scripts().system.Depth(), 1);
  // Lines of the page (and a separator), the link, the aside.
  EXPECT_EQ(story.game.Scripts().history.Total(), 2 + 1 + 2);
  story.Click();
  story.Click();
  EXPECT_EQ(story.PageLength(), 5);
  EXPECT_EQ(story.Revealed(), 1);
  EXPECT_NE(story.game.Dump().find("pushed=0\n"), std::string::npos);
}

// RightClick 0: a right click hides the window (nothing of it is drawn), a
// left click shows it again without advancing the page.
TEST_F(DrawnMessages, ARightClickHidesTheWindowAndALeftClickShowsIt) {
  TModuleBuilder start = Pages({"あいう", "え"});
  TStory story(start, &renderer);
  story.settings.FontSpeed = 0;
  story.Frame();
  EXPECT_GT(DrawnItems(), 0);
  story.Frame({.right = true});
  EXPECT_FALSE(story.settings.TextWindow);
  EXPECT_EQ(DrawnItems(), 0);
  story.Frames(3);
  EXPECT_EQ(DrawnItems(), 0);
  story.Click();
  EXPECT_TRUE(story.settings.TextWindow);
  EXPECT_GT(DrawnItems(), 0);
  EXPECT_EQ(story.PageLength(), 3);
}

// The backlog lists the pages itself: while it is open the page's own
// window is not drawn under it, only the backlog's entry of the page.
TEST_F(DrawnMessages, TheBacklogIsNotDrawnOverThePageWindow) {
  TModuleBuilder start = Pages({"あいう"});
  TStory story(start, &renderer);
  story.settings.FontSpeed = 0;
  story.Frame();
  const auto textSlots = [&] {
    std::vector<int32_t> slots;
    for (const TCue& cue : renderer.Cues().Current()) {
      if (cue.IsText()) slots.push_back(cue.slot);
    }
    return slots;
  };
  const std::vector<int32_t> page = textSlots();
  ASSERT_FALSE(page.empty());
  story.Frame({.wheel = 1.0f});
  ASSERT_TRUE(story.settings.LogMode);
  story.Frame();
  const std::vector<int32_t> backlog = textSlots();
  ASSERT_FALSE(backlog.empty());
  for (const int32_t slot : backlog) EXPECT_NE(slot, page.front());
}

}  // namespace
