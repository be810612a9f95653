// The text out of the program playing the demo's first scene: the text-out
// file of a headless run, and the clipboard of the headless platform.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/automation.h"
#include "app/program.h"
#include "platform/headless/headless.h"
#include "support/files.h"
#include "support/tempdir.h"

namespace {

namespace fs = std::filesystem;

// The title's start button, then the story with its pages completing at
// once; from frame kStoryFrame a click every kClickFrames turns the page.
constexpr const char* kPastTheTitle = "1 move 100 670\n1 click 100 670\n3 click 100 670\n";
constexpr int kStoryFrame = 4;
constexpr int kClickFrames = 12;

// The demo's first scene as the reader meets it: a page with a link (shown
// as its plain text), voiced and unvoiced speakers.
const std::vector<std::string> kFirstScene = {
    R"({"name": "", "text": "夜の駅。最後の電車が出たあと、ホームには誰もいない。", "module": 2, "message": 0})",
    R"({"name": "ミナ", "text": "こんばんは。今夜は星がよく見えるね。", "module": 2, "message": 1})",
    R"({"name": "カイ", "text": "やあ、ミナ。待たせたかな。", "module": 2, "message": 2})",
    R"({"name": "", "text": "空を見上げると、北の星が光っていた。", "module": 2, "message": 3})",
    R"({"name": "ミナ", "text": "あの星をたどれば、きっと家に帰れるよ。", "module": 2, "message": 4})",
    R"({"name": "", "text": "二人は並んで、しばらく黙って空を見ていた。", "module": 2, "message": 5})",
};

// Clicks that turn the first scene's pages, then actions of the test's own.
std::string SceneInput(const std::string& more = "") {
  std::string input = kPastTheTitle;
  for (size_t page = 1; page <= kFirstScene.size(); ++page)
    input += std::to_string(kStoryFrame + int(page) * kClickFrames) + " click 300 300\n";
  return input + more;
}

constexpr int kSceneFrames = kStoryFrame + 7 * kClickFrames;

class TextOut : public ::testing::Test {
protected:
  fs::path UserData() const { return dir.path / "data" / kVendorFolder / kGameFolder; }
  void Settings(const std::string& lines) {
    testsupport::WriteText(UserData() / "menu.inf", "FontSpeed=0x00000000\r\n" + lines);
  }

  testsupport::TTempDir dir;
};

TEST_F(TextOut, TheDemosFirstSceneHeadlessGivesItsPagesInOrder) {
  Settings("");
  testsupport::WriteText(dir.path / "input.txt", SceneInput());
  const fs::path pages = dir.path / "pages.jsonl";
  const std::string command = "XDG_DATA_HOME='" + (dir.path / "data").string() + "' XDG_CONFIG_HOME='" +
                              (dir.path / "config").string() + "' XDG_RUNTIME_DIR='" + dir.path.string() +
                              "' '" ORV_PROGRAM "' --headless --frames " + std::to_string(kSceneFrames) +
                              " --input '" + (dir.path / "input.txt").string() + "' --text-out '" +
                              pages.string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::istringstream lines(testsupport::ReadText(pages));
  std::vector<std::string> shown;
  for (std::string line; std::getline(lines, line);) shown.push_back(line);
  ASSERT_GE(shown.size(), kFirstScene.size());
  shown.resize(kFirstScene.size());
  EXPECT_EQ(shown, kFirstScene);
}

TEST_F(TextOut, AFileThatCannotBeCreatedIsNamed) {
  const fs::path pages = dir.path / "missing" / "pages.jsonl";
  const std::string command = "XDG_RUNTIME_DIR='" + dir.path.string() +
                              "' '" ORV_PROGRAM "' --headless --text-out '" + pages.string() + "' 2>'" +
                              (dir.path / "stderr.txt").string() + "'";
  const int status = std::system(command.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(testsupport::ReadText(dir.path / "stderr.txt").find(pages.string()), std::string::npos);
}

// The program in-process on the headless platform, whose clipboard the
// test reads after the run.
class Clipboard : public TextOut {
protected:
  std::string Play(const std::string& input, int frames) {
    setenv("XDG_RUNTIME_DIR", dir.path.c_str(), 1);
    testsupport::WriteText(dir.path / "input.txt", input);
    TAutomation automation;
    automation.LoadInput(dir.path / "input.txt");
    automation.SetFrames(std::to_string(frames));
    platform::THeadlessPlatform platform(dir.path);
    TProgramOptions options;
    options.gameFolder = ORV_DEMO_DIR;
    options.automation = &automation;
    EXPECT_EQ(RunProgram(platform, options), 0);
    return platform.clipboard.text;
  }
};

// Ctrl+Shift+C copies the page on screen, name first; Ctrl+C stays the
// screen capture and leaves the clipboard alone.
TEST_F(Clipboard, CtrlShiftCCopiesThePageOnScreen) {
  Settings("");
  const int second = kStoryFrame + kClickFrames + 4, third = second + kClickFrames;
  const std::string input =
      SceneInput(std::to_string(second) + " key ctrl+shift+c\n" + std::to_string(third) + " key ctrl+c\n");
  EXPECT_EQ(Play(input, third + 2), "ミナ\u3000こんばんは。今夜は星がよく見えるね。");
  EXPECT_TRUE(fs::exists(UserData() / "capture" / "capt0000.png"));
}

TEST_F(Clipboard, CopyEveryPageCopiesEachNewPageAsItStarts) {
  Settings("CopyEveryPage=1\r\n");
  EXPECT_EQ(Play(SceneInput(), kStoryFrame + 2 * kClickFrames + 2), "カイ\u3000やあ、ミナ。待たせたかな。");
}

}  // namespace
