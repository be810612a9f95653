// Every new page reaches the page sinks once, as a reader takes it.
#include "game/pagepublisher.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "../script/modulebuilder.h"
#include "script/opcodetable.h"
#include "storyfixture.h"
#include "text/textunit.h"

// Pages print as their fields when a test fails.
void PrintTo(const TPage& page, std::ostream* out) {
  *out << "{\"" << page.name << "\", \"" << page.text << "\", " << page.module << ", " << page.message << "}";
}

namespace {

using script::op::kMessage;
using script::op::kMessageLinks;
using script::op::kSay;

constexpr uint32_t kUnique = 7;
constexpr TTextUnit kA = TwoByteUnit(0x82, 0xA0);  // あ
constexpr TTextUnit kI = TwoByteUnit(0x82, 0xA2);  // い
constexpr TTextUnit kU = TwoByteUnit(0x82, 0xA4);  // う

struct TRecorder : TPageSink {
  void PageShown(const TPage& page) override { pages.push_back(page); }
  std::vector<TPage> pages;
};

// A named page with the space, line-break and yen escapes, then a page
// with a link over part of it; typing and waiting publish nothing more, and
// a sink that left hears of no later page.
TEST(PagePublisher, EachNewPageOnceWithItsEscapesResolvedAndLinksAsText) {
  scripttest::TModuleBuilder start(kUnique);
  const uint32_t name = gametest::Utf8Text(start, "ミナ");
  const uint32_t said = start.AddText({kA, kUnitSpaceEscape, kI, kUnitLineBreak, kU, kUnitYenEscape});
  const uint32_t linked = gametest::Utf8Text(start, "北の星が光る");
  const uint32_t last = gametest::Utf8Text(start, "おわり");
  const int32_t first = start.Op(kSay, {0, name, said, script::kDefaultWord});
  const int32_t second = start.Op(kMessageLinks, {1, linked, 1, 0 | 3u << 16, 0});
  const int32_t third = start.Op(kMessage, {2, last});
  start.Messages({uint32_t(first), uint32_t(second), uint32_t(third)});
  gametest::TStory story(gametest::Modules(start));
  TRecorder recorder;
  story.pages.Subscribe(recorder);
  ASSERT_TRUE(story.game.Boot());
  ASSERT_TRUE(story.game.Start());

  story.Frames(60, {30});
  ASSERT_EQ(recorder.pages.size(), 2u);
  EXPECT_EQ(recorder.pages[0], (TPage{"ミナ", "あ　い\nう￥", false, kUnique, 0}));
  EXPECT_EQ(recorder.pages[1], (TPage{"", "北の星が光る", false, kUnique, 1}));
  ASSERT_TRUE(story.game.PageOnScreen());
  EXPECT_EQ(*story.game.PageOnScreen(), recorder.pages[1]);

  story.pages.Unsubscribe(recorder);
  story.Frames(30, {10});
  EXPECT_EQ(recorder.pages.size(), 2u);
  EXPECT_EQ(story.game.PageOnScreen()->text, "おわり");
}

TEST(PagePublisher, TheClipboardTextPutsAFullWidthSpaceAfterTheName) {
  EXPECT_EQ(ClipboardText({"ミナ", "こんばんは。\n星が見える。"}), "ミナ　こんばんは。\n星が見える。");
  EXPECT_EQ(ClipboardText({"", "夜の駅。"}), "夜の駅。");
}

}  // namespace
