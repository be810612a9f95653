// A story played in a translation: each page gets the overlay of its
// identity, reading tools get the translation with its language (or the
// original when asked), an edited file shows at the next page, and saves
// and read marks keep the original identities across languages.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "../script/modulebuilder.h"
#include "gamefolder.h"
#include "script/opcodetable.h"
#include "storyfixture.h"
#include "translate/translator.h"

namespace {

namespace op = script::op;
// The 7 in every "start:7:..." context of the translation file is this number, so changing it
// alone would leave all entries unmatched.
constexpr uint32_t kUnique = 7;
constexpr int32_t kSlot = 3;

// Keeps a copy of each page in order of arrival, so a test can compare pages long after the game
// has moved on.
struct TRecorder : TPageSink {
  void PageShown(const TPage& page) override { pages.push_back(page); }
  std::vector<TPage> pages;
};

// One entry in gettext PO form, closed by a blank line. The arguments go in unescaped, so a quote,
// backslash or line break in them would break the file.
std::string Entry(const std::string& context, const std::string& original, const std::string& text) {
  return "msgctxt \"" + context + "\"\nmsgid \"" + original + "\"\nmsgstr \"" + text + "\"\n\n";
}

// Three pages (the second with a link over its first three characters),
// then a choice of two rows.
std::unique_ptr<script::TModuleSource> Modules() {
  scripttest::TModuleBuilder start(kUnique);
  const uint32_t name = gametest::Utf8Text(start, "ミナ");
  const uint32_t greeting = gametest::Utf8Text(start, "こんばんは。");
  const uint32_t star = gametest::Utf8Text(start, "北の星が光る");
  const uint32_t end = gametest::Utf8Text(start, "おわり");
  const uint32_t right = gametest::Utf8Text(start, "右");
  const uint32_t left = gametest::Utf8Text(start, "左");
  const int32_t first = start.Op(op::kSay, {0, name, greeting, script::kDefaultWord});
  // The fourth word packs the link's range: start 0 in the low half and 3 in the high half, which
  // covers 北の星.
  const int32_t second = start.Op(op::kMessageLinks, {1, star, 1, 0 | 3u << 16, 0});
  const int32_t third = start.Op(op::kMessage, {2, end});
  start.Op(op::kChoice, {0, 2, right, 0, left, 0});
  // The order given here numbers the messages, so these three become m0, m1 and m2 in the
  // translation contexts and 0, 1 and 2 in pages and read marks.
  start.Messages({uint32_t(first), uint32_t(second), uint32_t(third)});
  return gametest::Modules(start);
}

class Translation : public ::testing::Test {
protected:
  void SetUp() override {
    folder.Open();
    // Double brackets in the body of m1 mark the linked words in both languages. Only the second
    // choice row, c0.1, has an entry; the first row stays untranslated.
    Write(Entry("start:7:m0:name", "ミナ", "Mina") +
          Entry("start:7:m0:body", "こんばんは。", "Good evening.") +
          Entry("start:7:m1:body", "[[北の星]]が光る", "[[The North Star]] shines") +
          Entry("start:7:m2:body", "おわり", "The end") + Entry("start:7:c0.1:label", "左", "Left"));
    english = std::make_unique<translate::TTranslator>(
        "en", file, [this](const std::string& text) { reports.push_back(text); });
  }
  // Replaces the whole file, so an entry left out of a later call is gone for the translator too.
  void Write(const std::string& entries) {
    // The stream is a temporary and closes at the end of this statement. It must be closed before
    // the time is set below, or the final write could overwrite that time.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
        << entries;
    // A later modification time than any before, however fast the test runs.
    static auto stamp = std::filesystem::file_time_type::clock::now();
    // The stamp is static, so it keeps rising by a second per call across all tests of the
    // process, which share one file path.
    stamp += std::chrono::seconds(1);
    std::filesystem::last_write_time(file, stamp);
  }
  // Plays up to the page of the message number (one click per page).
  static void PlayTo(gametest::TStory& story, int32_t message) {
    story.settings.FontSpeed = 0;
    story.Frames(2);
    // Clicks are counted from the page now showing: a second call with 1 goes one page further,
    // not back to page 1.
    for (int32_t i = 0; i < message; ++i) story.Frames(3, {0});
  }

  gametest::TGameFolder folder{"orv-translation"};
  std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "orv-translation-en.po";
  std::vector<std::string> reports;
  // Declared after the reports its callback appends to, so it is destroyed before them.
  std::unique_ptr<translate::TTranslator> english;
};

TEST_F(Translation, PagesAndRowsShowTheTranslationAndReadersGetIt) {
  gametest::TStory story(Modules(), english.get());
  TRecorder recorder;
  // Subscribed before the game starts; otherwise the first page would be missed.
  story.pages.Subscribe(recorder);
  ASSERT_TRUE(story.game.Boot());
  ASSERT_TRUE(story.game.Start());
  PlayTo(story, 1);
  ASSERT_EQ(recorder.pages.size(), 2u);
  EXPECT_EQ(recorder.pages[0], (TPage{"Mina", "Good evening.", false, kUnique, 0, "en"}));
  // The link brackets are gone from the text that readers get.
  EXPECT_EQ(recorder.pages[1], (TPage{"", "The North Star shines", false, kUnique, 1, "en"}));
  const auto& overlay = story.game.Text().At(0)->Overlay();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(*overlay, (TTextOverlay{"", "The North Star shines", "en"}));

  // The edited file counts from the next page; readers may ask for the
  // original.
  Write(Entry("start:7:m2:body", "おわり", "Fin"));
  // This changes only what readers receive. The page still carries the English overlay, as the
  // "Fin" below shows, while the recorded page has the original text and an empty language.
  story.settings.TextOutOriginal = true;
  PlayTo(story, 1);
  ASSERT_EQ(recorder.pages.size(), 3u);
  EXPECT_EQ(recorder.pages[2], (TPage{"", "おわり", false, kUnique, 2, ""}));
  ASSERT_TRUE(story.game.Text().At(0)->Overlay());
  EXPECT_EQ(story.game.Text().At(0)->Overlay()->body, "Fin");

  // One more click leaves the last page and brings up the choice.
  story.Frames(3, {0});
  const auto& rows = story.game.Choices().Choices();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].translation, "");  // the new file has no entry for it
  EXPECT_TRUE(reports.empty());
}

TEST_F(Translation, TheBacklogShowsTheTranslationAndTheOriginalOnDemand) {
  gametest::TStory story(Modules(), english.get());
  ASSERT_TRUE(story.game.Boot());
  ASSERT_TRUE(story.game.Start());
  PlayTo(story, 2);
  story.settings.LogMode = true;
  story.Frames(1);
  // The newest page comes first, and only the page with a speaker has a name.
  const std::vector<TTextOverlay> expected = {
      {"", "The end", "en"}, {"", "The North Star shines", "en"}, {"Mina", "Good evening.", "en"}};
  EXPECT_EQ(story.game.Backlog().Overlays(), expected);

  // The "原文 / Original" button.
  story.input.mouseX = 1100;
  story.input.mouseY = 650;
  story.Frames(2, {0});
  EXPECT_TRUE(story.game.Backlog().ShowingOriginal());
  EXPECT_TRUE(story.game.Backlog().Overlays().empty());
  // The click on the button must not also close the backlog.
  EXPECT_TRUE(story.settings.LogMode);
}

TEST_F(Translation, SavesAndReadMarksKeepTheOriginalIdentities) {
  {
    // The English story ends inside this block, before any other story loads its slot.
    gametest::TStory played(Modules(), english.get());
    ASSERT_TRUE(played.game.Boot());
    ASSERT_TRUE(played.game.Start());
    PlayTo(played, 1);
    ASSERT_TRUE(played.game.Saves().SaveSlot(kSlot, 0, true));
    played.game.End();
  }
  // Without a language and a file the translator is inactive, which stands for playing the
  // original.
  translate::TTranslator japanese;
  for (translate::TTranslator* language : {&japanese, english.get()}) {
    SCOPED_TRACE(language->Active() ? "loaded in English" : "loaded in Japanese");
    gametest::TStory loaded(Modules(), language);
    ASSERT_TRUE(loaded.game.Boot());
    ASSERT_TRUE(loaded.game.Start());
    ASSERT_TRUE(loaded.game.Saves().LoadAndResume(kSlot));
    loaded.Frames(1);
    ASSERT_EQ(loaded.game.Text().Count(), 1);
    // Pages 0 and 1 were shown before the save and page 2 was not. The marks are the same in both
    // languages because they go by module number and message, not by the text shown.
    EXPECT_TRUE(loaded.game.Scripts().readState.Contains(kUnique, 0, 0));
    EXPECT_TRUE(loaded.game.Scripts().readState.Contains(kUnique, 1, 0));
    EXPECT_FALSE(loaded.game.Scripts().readState.Contains(kUnique, 2, 0));
    const TFramedText& page = *loaded.game.Text().At(0);
    if (language->Active()) {
      ASSERT_TRUE(page.Overlay());
      EXPECT_EQ(page.Overlay()->body, "The North Star shines");
    } else {
      // The same save gives the original line here, without overlay or brackets: the slot does not
      // tie the page to the language it was saved in.
      EXPECT_FALSE(page.Overlay());
      EXPECT_EQ(loaded.game.PageOnScreen()->text, "北の星が光る");
    }
    loaded.game.End();
  }
}

}  // namespace
