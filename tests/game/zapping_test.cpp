// Zapping routes: set up from op 119, refreshed before messages, saved.
#include "game/zapping.h"

#include <gtest/gtest.h>

#include "storyfixture.h"

namespace {

using gametest::Modules;
using gametest::TStory;
using gametest::Utf8Text;
using scripttest::F;
using scripttest::TModuleBuilder;

// The packed reference to GLO 1, used as the operand that each route's set instruction writes to.
constexpr uint32_t kGlo1 = script::VariableRef("GLO", 1);

// start: two routes; route A sets GLO 1 to 1, route B to 2; each then waits.
std::unique_ptr<script::TModuleSource> TwoRoutes() {
  TModuleBuilder start;
  // The words are a count, then a start and a value for each route. The starts are 0 until the
  // routes' positions are known and are patched in below, route i at word 1 + 2i: words 1 and 3.
  const int32_t zap = start.Op(script::op::kZapping, {2, 0, 10, 0, 20});
  start.Op(script::op::kWait, {F(0.0f)});
  const int32_t a = start.Op(script::op::kSet, {kGlo1, script::kAssignSet, F(1.0f)});
  // Stops route A here; running on into route B would leave GLO 1 at 2.
  start.Op(script::op::kWait, {F(0.0f)});
  const int32_t b = start.Op(script::op::kSet, {kGlo1, script::kAssignSet, F(2.0f)});
  start.Op(script::op::kWait, {F(0.0f)});
  start.Patch(zap, 1, static_cast<uint32_t>(a));
  start.Patch(zap, 3, static_cast<uint32_t>(b));
  return Modules(start);
}

TEST(Zapping, SetUpRunsRouteZeroAndKeepsRouteOneAtItsStart) {
  TStory story(TwoRoutes());
  ASSERT_TRUE(story.game.Boot());
  ASSERT_TRUE(story.game.Start());
  story.Frames(1);
  TAllZapping& zapping = story.game.Zapping();
  ASSERT_EQ(zapping.Count(), 2);
  EXPECT_EQ(zapping.ActiveIndex(), 0);
  EXPECT_EQ(zapping.Value(0), 10);
  EXPECT_EQ(zapping.Value(1), 20);
  EXPECT_EQ(*story.game.Scripts().variables.Global(1), 1.0f);

  // Route 1 resumes at its own start.
  ASSERT_TRUE(zapping.Activate({}, 1));
  // Activating a route from the test leaves the interpreter's wait as it is, so it is set to run
  // by hand. The next frame then executes route 1's set and GLO 1 becomes 2.
  story.game.Scripts().interpreter.State().waitState = script::kWaitRun;
  story.Frames(1);
  EXPECT_EQ(*story.game.Scripts().variables.Global(1), 2.0f);
}

TEST(Zapping, ASavedSetOfRoutesLoadsBackAndADamagedOneChangesNothing) {
  TStory story(TwoRoutes());
  ASSERT_TRUE(story.game.Boot());
  ASSERT_TRUE(story.game.Start());
  story.Frames(1);
  TAllZapping& zapping = story.game.Zapping();
  // Route 1 is made active so that the saved index differs from the 0 an empty set reports;
  // otherwise a lost index would go unnoticed.
  ASSERT_TRUE(zapping.Activate({}, 1));
  std::vector<uint8_t> image(static_cast<size_t>(zapping.SavedSize()));
  ASSERT_EQ(zapping.SaveTo(image.data()), static_cast<int32_t>(image.size()));

  // All four connections are null and the callback does nothing, so loading has to manage with the
  // bytes alone.
  TAllZapping copy({nullptr, nullptr, nullptr, nullptr}, [](int32_t) {});
  // A successful load returns the number of bytes it consumed, here the whole image; a refused one
  // returns -1.
  ASSERT_EQ(copy.LoadFrom({}, image.data(), static_cast<int32_t>(image.size())),
            static_cast<int32_t>(image.size()));
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.ActiveIndex(), 1);
  EXPECT_EQ(copy.Value(1), 20);

  // The cuts end within the 8 bytes before the first route, in the middle, and one byte short of
  // the end. The routes loaded above must outlive each refusal, so a load may not clear them
  // before the whole record has proved good.
  for (const size_t cut : {size_t{3}, image.size() / 2, image.size() - 1}) {
    EXPECT_EQ(copy.LoadFrom({}, image.data(), static_cast<int32_t>(cut)), -1) << cut;
    EXPECT_EQ(copy.Count(), 2) << cut;
  }
}

TEST(Zapping, NoRoutesClearsAndRefreshWithoutRoutesKeepsNothing) {
  TAllZapping zapping({nullptr, nullptr, nullptr, nullptr}, [](int32_t) {});
  const TAllZapping::TRoute routes[] = {{0, 5}};
  zapping.SetUp({}, routes);
  EXPECT_EQ(zapping.Count(), 1);
  zapping.Clear();
  // Refreshing an empty set must neither bring a route back nor move the active index from 0.
  zapping.Refresh();
  EXPECT_EQ(zapping.Count(), 0);
  EXPECT_EQ(zapping.ActiveIndex(), 0);
}

// Each route comes back at its own latest page: route 0 read on to its
// second page, route 1 showed its first, and switching between them shows
// each one's page again, not its start.
TEST(Zapping, TwoRoutesKeepTheirOwnPages) {
  TModuleBuilder start;
  const int32_t zap = start.Op(script::op::kZapping, {2, 0, 0, 0, 1});
  // The three pages are one, two and three characters long, so the length of the first line tells
  // which page is showing.
  const int32_t a1 = start.Op(script::op::kMessage, {0, Utf8Text(start, "あ")});
  const int32_t a2 = start.Op(script::op::kMessage, {1, Utf8Text(start, "あい")});
  start.Op(script::op::kWait, {F(0.0f)});
  const int32_t b = start.Op(script::op::kMessage, {2, Utf8Text(start, "あいう")});
  start.Op(script::op::kWait, {F(0.0f)});
  start.Patch(zap, 1, static_cast<uint32_t>(a1));
  start.Patch(zap, 3, static_cast<uint32_t>(b));
  start.Messages({static_cast<uint32_t>(a1), static_cast<uint32_t>(a2), static_cast<uint32_t>(b)});
  TStory story(Modules(start));
  story.settings.FontSpeed = 0;
  ASSERT_TRUE(story.game.Boot());
  ASSERT_TRUE(story.game.Start());
  const auto page = [&story] { return story.game.Text().At(0)->LineLength(0); };
  // Switches the route, releases the interpreter from its wait and runs the one frame in which the
  // route's page appears.
  const auto switchTo = [&story](int32_t route) {
    ASSERT_TRUE(story.game.Zapping().Activate({}, route));
    story.game.Scripts().interpreter.State().waitState = script::kWaitRun;
    story.Frames(1);
  };
  // The click in the second frame takes route 0 from its first page to its second, of length 2.
  story.Frames(2, {1});
  ASSERT_EQ(page(), 2);
  switchTo(1);
  EXPECT_EQ(page(), 3);
  // A length of 1 here would mean that route 0 had restarted instead of returning to its latest
  // page.
  switchTo(0);
  EXPECT_EQ(page(), 2);
  switchTo(1);
  EXPECT_EQ(page(), 3);
}

// The count is clamped to the records the instruction holds and to the
// routes kept; a saved record with more routes than that is refused.
TEST(Zapping, TheRouteCountIsClampedToTheRecordsAndTheLimit) {
  struct TCase {
    int32_t count;
    int32_t records;
    int32_t routes;
  };
  constexpr int32_t kMax = TAllZapping::kMaxRoutes;
  // A count of 5 over two records gives 2, an exact count stays, and ten above the limit gives the
  // limit even though the records are all there.
  for (const TCase c : {TCase{5, 2, 2}, TCase{2, 2, 2}, TCase{kMax + 10, kMax + 10, kMax}}) {
    TModuleBuilder start;
    std::vector<uint32_t> words = {static_cast<uint32_t>(c.count)};
    for (int32_t i = 0; i < c.records; ++i) words.insert(words.end(), {0, static_cast<uint32_t>(i)});
    const int32_t zap = start.Op(script::op::kZapping, words);
    const int32_t wait = start.Op(script::op::kWait, {F(0.0f)});
    // Every route starts at the same wait, as only their number matters here.
    for (int32_t i = 0; i < c.records; ++i) start.Patch(zap, 1 + 2 * i, static_cast<uint32_t>(wait));
    TStory story(Modules(start));
    ASSERT_TRUE(story.game.Boot());
    ASSERT_TRUE(story.game.Start());
    story.Frames(1);
    EXPECT_EQ(story.game.Zapping().Count(), c.routes) << c.count << " " << c.records;
  }

  // The record has its full length for one route too many: 8 bytes, then 4 + 4 x kParts for each
  // route. The refusal therefore comes from the count and not from missing bytes. The count is
  // written as a single byte, so kMax + 1 must stay below 256.
  std::vector<uint8_t> record(8 + size_t(kMax + 1) * (4 + 4 * TAllZapping::kParts), 0);
  record[0] = static_cast<uint8_t>(kMax + 1);
  TAllZapping zapping({nullptr, nullptr, nullptr, nullptr}, [](int32_t) {});
  EXPECT_EQ(zapping.LoadFrom({}, record.data(), static_cast<int32_t>(record.size())), -1);
}

}  // namespace
