// The route explorer over the demo game, which must come out clean, and over
// a small broken game, in which it must find each kind of fault.
#include "app/routeexplorer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "support/files.h"
#include "support/tempdir.h"

namespace {

// Three ways out of one choice: one ends well at a title, one jumps to a module that is
// not there, one is a choice target naming a module that is not there. The
// background does not exist, and the last message is never reached. The
// random draw after the choice's save point comes out differently after a
// load, which is no fault of the save.
constexpr const char* kBrokenStory =
    ".unique 1\n"
    "  message \"はじめのページ。\"\n"
    "  bg \"nowhere\", 0\n"
    "  random GLO[5], 1000\n"
    "  choice {\"まっすぐ行く\", @go}, {\"引き返す\", @back}, {\"消えた章へ\", \"gone\"}\n"
    "go:\n"
    "  message \"まっすぐ行った。\"\n"
    "  title_reset\n"
    "  extras\n"
    "back:\n"
    "  jump \"lost\"\n"
    "orphan:\n"
    "  message \"ここには誰も来ない。\"\n"
    "  return\n";

// A story that stands in the explorer's way everywhere: it starts at the
// title, asks a rich choice, opens the map, the hint board (after a page of
// its own) and the main menu (which has no way back), and splits into two
// zapping routes, each with a message of its own, that lead back to the
// title at its start.
constexpr const char* kScreensStory =
    ".unique 1\n"
    "  extras\n"
    "  choice_ex {\"一\", @first, -1, -1, -1, -1}, {\"二\", @second, -1, -1, -1, -1}\n"
    "first:\n"
    "  message \"一を選んだ。\"\n"
    "  jump @pages\n"
    "second:\n"
    "  message \"二を選んだ。\"\n"
    "pages:\n"
    "  page_screen {0}\n"
    "  message \"掲示板の前。\"\n"
    "  page_screen {1}\n"
    "  page_screen {2}\n"
    "  zapping {@near, 1}, {@far, 2}\n"
    "near:\n"
    "  message \"近い道。\"\n"
    "  title_reset\n"
    "  jump \"start\"\n"
    "far:\n"
    "  message \"遠い道。\"\n"
    "  title_reset\n"
    "  jump \"start\"\n";

// Music from the CD: one piece on the disc, one whose track the disc lacks,
// one the track list does not name.
constexpr const char* kCdStory =
    ".unique 1\n"
    "  music 0, \"evening\", 1.0, 1.0\n"
    "  music 0, \"far\", 1.0, 1.0\n"
    "  music 0, \"nowhere\", 1.0, 1.0\n"
    "  message \"音楽のページ。\"\n"
    "  quit\n";

constexpr int64_t kMaxSteps = 5000;

std::string Joined(const std::vector<TExplorerReport::TFault>& faults) {
  std::string text;
  for (const auto& fault : faults) text += fault.where + ": " + fault.what + "\n";
  return text;
}

class RouteExplorer : public ::testing::Test {
protected:
  // cd: the music from the ripped CD whose list is in the game folder.
  TExplorerReport Explore(const std::filesystem::path& game, bool cd = false) {
    TExplorerOptions options;
    options.gameFolder = game;
    options.workFolder = dir.path / "data";
    options.cdMusic = options.cdListLocal = cd;
    // Every route here takes a few hundred steps; one that is stuck is cut
    // soon.
    options.maxSteps = kMaxSteps;
    return TRouteExplorer(options).Run();
  }
  // The broken game's folder, its script assembled by the project's tool.
  std::filesystem::path BrokenGame() { return Game("broken", kBrokenStory); }
  std::filesystem::path Game(const std::string& name, const char* story) {
    const auto source = dir.path / (name + ".txt");
    const auto game = dir.path / name;
    testsupport::WriteText(source, story);
    std::filesystem::create_directories(game / "misc" / "script");
    const std::string command = "'" ORVSCRIPT_PROGRAM "' asm '" + source.string() + "' -o '" +
                                (game / "misc" / "script" / "start.ocb").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return game;
  }
  int RunOrv(const std::string& arguments) {
    const int status =
        std::system(("'" ORV_PROGRAM "' --explore " + arguments + " >'" + (dir.path / "stdout.txt").string() +
                     "' 2>'" + (dir.path / "stderr.txt").string() + "'")
                        .c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  testsupport::TTempDir dir;
};

// Every message is reached, nothing is missing, and every save taken at a
// branch point loads to the same state. The routes: four ways to the door
// (street or river, straight or after a look back at the platform), times
// two friends to ask, two zapping routes and two endings; the branch points:
// the first choice twice, then 4 + 8 + 16.
TEST_F(RouteExplorer, TheDemoIsClean) {
  const TExplorerReport report = Explore(ORV_BINARY_DIR "/demo");
  EXPECT_EQ(report.FaultCount(), 0) << report.Text();
  EXPECT_GT(report.messagesTotal, 0);
  EXPECT_EQ(report.messagesReached, report.messagesTotal);
  EXPECT_EQ(report.routes, 32);
  EXPECT_EQ(report.branchPoints, 30);
}

// The title is left with its start button, the page screens with an answer,
// and the rich choice's rows and the zapping routes are ways of their own.
// On the way a save is loaded through the hint board's and the main menu's
// load buttons (the save written for it is there), and each time the story
// is drawn again.
TEST_F(RouteExplorer, PassesTheScreensAndTakesEveryWay) {
  const TExplorerReport report = Explore(Game("screens", kScreensStory));
  EXPECT_EQ(report.FaultCount(), 0) << report.Text();
  EXPECT_TRUE(std::filesystem::exists(dir.path / "data" / "savedata" / "SAVEDATA.059"));
  EXPECT_EQ(report.messagesReached, 5) << report.Text();
  EXPECT_EQ(report.routes, 4);
  EXPECT_EQ(report.branchPoints, 3);
}

TEST_F(RouteExplorer, FindsEachFaultOfABrokenGame) {
  const TExplorerReport report = Explore(BrokenGame());
  const struct {
    const std::vector<TExplorerReport::TFault>& list;
    const char* expected;
  } cases[] = {
      {report.missingFiles, "bg: picture \"nowhere\" is not in misc/bg.pk"},
      {report.missingTargets, "choice: no module \"gone\""},
      {report.missingTargets, "jump: no module \"lost\""},
      {report.unreachedMessages, "message 3 \"ここには誰も来ない。\" is never shown"},
  };
  for (const auto& c : cases) EXPECT_NE(Joined(c.list).find(c.expected), std::string::npos) << report.Text();
  EXPECT_EQ(report.unreachedMessages.size(), 1u) << report.Text();
  EXPECT_TRUE(report.badSaves.empty()) << report.Text();
  EXPECT_EQ(report.routes, 3);
  EXPECT_EQ(report.messagesReached, 2);
}

// With the music from the CD, a piece counts as there when the track list
// names it and the disc has its track.
TEST_F(RouteExplorer, InCdModeMusicComesFromTheTrackList) {
  const std::filesystem::path game = Game("cd", kCdStory);
  testsupport::WriteText(game / "CDDALIST", "evening 1 1\nfar 5 1\n");
  std::filesystem::copy_file(ORV_BINARY_DIR "/demo/track01.ogg", game / "track01.ogg");
  const TExplorerReport report = Explore(game, true);
  const std::string missing = Joined(report.missingFiles);
  for (const char* name : {"far", "nowhere"}) {
    const std::string expected =
        std::string("sound \"") + name + "\" is not in the CD's track list and tracks";
    EXPECT_NE(missing.find(expected), std::string::npos) << report.Text();
  }
  EXPECT_EQ(report.missingFiles.size(), 2u) << report.Text();
  EXPECT_TRUE(report.scriptErrors.empty()) << report.Text();
}

// From the command line: the summary on the standard output, the report in
// the file in the form its name asks for, and the exit code.
TEST_F(RouteExplorer, TheCommandReportsAndFailsOnAFault) {
  const auto json = dir.path / "report.json";
  EXPECT_EQ(RunOrv("--report '" + json.string() + "' '" + BrokenGame().string() + "'"), 1);
  const std::string report = testsupport::ReadText(json);
  EXPECT_EQ(report.front(), '{');
  EXPECT_NE(report.find("\"missing_targets\": [\n    {\"where\": \"start:"), std::string::npos) << report;
  EXPECT_NE(testsupport::ReadText(dir.path / "stderr.txt").find("the explorer found"), std::string::npos);
  EXPECT_NE(testsupport::ReadText(dir.path / "stdout.txt").find("routes: 3\n"), std::string::npos);

  const auto text = dir.path / "report.txt";
  EXPECT_EQ(RunOrv("--max-steps 100000 --report '" + text.string() + "'"), 0)
      << testsupport::ReadText(dir.path / "stderr.txt");
  EXPECT_NE(testsupport::ReadText(text).find("faults: 0\n"), std::string::npos);
  EXPECT_EQ(RunOrv("--max-steps 0"), 2);
}

// With --text-out every page the routes show goes to the file, one line
// each, as many as the summary counts; the demo starts with its first page.
TEST_F(RouteExplorer, TheTextOutFileHoldsEveryPageShown) {
  const auto pages = dir.path / "pages.jsonl";
  ASSERT_EQ(RunOrv("--text-out '" + pages.string() + "'"), 0);
  const std::string written = testsupport::ReadText(pages);
  const std::string summary = testsupport::ReadText(dir.path / "stdout.txt");
  const size_t shown = summary.find(" reached, ");
  ASSERT_NE(shown, std::string::npos) << summary;
  EXPECT_EQ(std::to_string(std::count(written.begin(), written.end(), '\n')),
            summary.substr(shown + 10, summary.find(' ', shown + 10) - shown - 10));
  EXPECT_TRUE(written.starts_with(
      R"({"name": "", "text": "夜の駅。最後の電車が出たあと、ホームには誰もいない。", "module": 2, "message": 0})"
      "\n"));
}

}  // namespace
