// Self-voicing on a short scene played in-process, speaking into the
// headless speech: the pages without a voice, speaker first, the choice rows
// as the selection reaches them; and a speech service that does not answer.
#include "app/selfvoicing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "../game/storyfixture.h"
#include "platform/headless/headless.h"
#include "script/opcodetable.h"

namespace platform {
void PrintTo(const TUtterance& utterance, std::ostream* out) {
  *out << utterance.language << ": " << utterance.text;
}
}  // namespace platform

namespace {

using platform::TUtterance;

// ミナ says a line, a page follows, then a choice of two ways, each with a
// page of its own.
std::unique_ptr<script::TModuleSource> Scene() {
  scripttest::TModuleBuilder start;
  const uint32_t name = gametest::Utf8Text(start, "ミナ");
  const int32_t said =
      start.Op(script::op::kSay, {0, name, gametest::Utf8Text(start, "こんばんは。"), script::kDefaultWord});
  const int32_t page = start.Op(script::op::kMessage, {1, gametest::Utf8Text(start, "星が見える。")});
  const uint32_t north = gametest::Utf8Text(start, "北へ");
  const uint32_t south = gametest::Utf8Text(start, "南へ");
  const int32_t choice = start.Op(script::op::kChoice, {1, 2, north, 0, south, 0});
  const int32_t northPage = start.Op(script::op::kMessage, {2, gametest::Utf8Text(start, "北の道。")});
  const int32_t southPage = start.Op(script::op::kMessage, {3, gametest::Utf8Text(start, "南の道。")});
  start.Patch(choice, 3, static_cast<uint32_t>(northPage));
  start.Patch(choice, 5, static_cast<uint32_t>(southPage));
  start.Messages({uint32_t(said), uint32_t(page), uint32_t(northPage), uint32_t(southPage)});
  return gametest::Modules(start);
}

struct SelfVoicing : ::testing::Test {
  SelfVoicing() {
    story.rollover.listener = &voicing;
    story.settings.SelfVoicing = true;
  }
  void Begin() {
    ASSERT_TRUE(story.game.Boot());
    ASSERT_TRUE(story.game.Start());
  }
  // Frames of the story with the input as set, each followed by the
  // program's iteration hook; a click first reaches self-voicing, as the
  // window's press does.
  void Frames(int count, int clickAt = -1) {
    for (int frame = 0; frame < count; ++frame) {
      if (frame == clickAt) Click(false);
      bool menusChanged = false;
      bool noPacing = false;
      story.game.Step(menusChanged, noPacing);
      story.input.ClearEvents();
      voicing.FollowSettings();
    }
  }
  void Click(bool byKey) {
    voicing.Pressed();
    story.input.leftPressed = 1;
    story.input.leftByKey = byKey;
  }

  platform::THeadlessSpeech speech;
  std::vector<std::string> notices;
  gametest::TStory story{Scene()};
  TSelfVoicing voicing{story.settings, speech, story.pages,
                       [this](const std::string& reason) { notices.push_back(reason); }};
};

TEST_F(SelfVoicing, PagesAreReadSpeakerFirstAndChoiceRowsAsTheSelectionReachesThem) {
  Begin();
  Frames(60, 30);
  Frames(60, 30);
  ASSERT_EQ(story.game.Choices().Choices().size(), 2u);
  // The pointer onto the second row, then the Down key on to the first,
  // then Enter chooses it.
  story.input.mouseX = 640;
  story.input.mouseY = 300 + 32;
  Frames(1);
  story.input.downPressed = 1;
  Frames(1);
  Click(true);
  Frames(30);

  EXPECT_EQ(speech.said, (std::vector<TUtterance>{{"ミナ", "ja"},
                                                  {"こんばんは。", "ja"},
                                                  {"星が見える。", "ja"},
                                                  {"南へ", "ja"},
                                                  {"北へ", "ja"},
                                                  {"北の道。", "ja"}}));
  // Each page, each row reached and each click stopped what was being said.
  EXPECT_EQ(speech.stops, 3 + 2 + 3);
  EXPECT_TRUE(notices.empty());
}

// Pages published straight to self-voicing: a voiced page only silences
// what was being said, a page in another language is read in it, and
// nothing is said while the setting is off.
TEST_F(SelfVoicing, AVoicedPageKeepsItsVoiceAndAPageSpeaksItsOwnLanguage) {
  story.pages.Publish({.name = "ミナ", .text = "こんばんは。", .voiced = true});
  const TPage translated{.name = "Mina", .text = "Good evening.", .language = "en"};
  story.pages.Publish(translated);
  EXPECT_EQ(speech.said, (std::vector<TUtterance>{{"Mina", "en"}, {"Good evening.", "en"}}));
  EXPECT_EQ(speech.stops, 2);

  story.settings.SelfVoicing = false;
  voicing.FollowSettings();
  EXPECT_EQ(speech.stops, 3);
  story.pages.Publish(translated);
  voicing.RolledOver("はい");
  voicing.Pressed();
  EXPECT_EQ(speech.said.size(), 2u);
  EXPECT_EQ(speech.stops, 3);
}

// The player is told once, and the story goes on.
TEST_F(SelfVoicing, ASpeechServiceThatDoesNotAnswerIsToldOfOnceAndPlayGoesOn) {
  speech.answers = false;
  Begin();
  Frames(60, 30);
  EXPECT_EQ(story.game.PageOnScreen()->text, "星が見える。");
  EXPECT_EQ(notices, std::vector<std::string>{"no speech service here"});
  EXPECT_TRUE(speech.said.empty());
}

}  // namespace
