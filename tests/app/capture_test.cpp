// Captures and quick saves end to end: the program in automation mode, as a
// separate process, with a story of the test's own.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/program.h"
#include "graphics/bitmap.h"
#include "support/files.h"
#include "support/tempdir.h"

namespace {

// Two numbered captures, one named, one whose name would leave the folder;
// then a message (a save point) and a long wait.
constexpr const char* kStory =
    ".unique 1\n"
    "  capture -1\n"
    "  capture -1\n"
    "  capture \"named\"\n"
    "  capture \"../outside\"\n"
    "  set GLO[1], =, 4\n"
    "  current_message \"Page\"\n"
    "  message 0, \"Page\"\n"
    "  wait 100\n";

// A page (a save point), then one in no-interrupt mode, and a long wait.
constexpr const char* kNoInterruptStory =
    ".unique 1\n"
    "  current_message \"Page\"\n"
    "  message 0, \"Page\"\n"
    "  no_interrupt 1\n"
    "  current_message \"Later\"\n"
    "  message 0, \"Later\"\n"
    "  wait 100\n";

class CaptureTest : public ::testing::Test {
protected:
  void SetUp() override { UseStory(kStory); }

  void UseStory(const char* story) {
    const auto source = dir.path / "start.txt";
    testsupport::WriteText(source, story);
    std::filesystem::create_directories(game / "misc" / "script");
    const std::string command = "'" ORVSCRIPT_PROGRAM "' asm '" + source.string() + "' -o '" +
                                (game / "misc" / "script" / "start.ocb").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  int Run(const std::string& arguments) {
    const std::string command = "XDG_DATA_HOME='" + (dir.path / "data").string() + "' " + environment + " '" +
                                ORV_PROGRAM "' --headless " + arguments + " '" + game.string() + "' 2>'" +
                                (dir.path / "stderr.txt").string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::filesystem::path UserData() const { return dir.path / "data" / kVendorFolder / kGameFolder; }

  static TBitmap Decode(const std::filesystem::path& file) {
    const std::string bytes = testsupport::ReadText(file);
    TBitmap bitmap;
    EXPECT_TRUE(bitmap.DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) << file;
    return bitmap;
  }

  std::string Errors() const { return testsupport::ReadText(dir.path / "stderr.txt"); }

  testsupport::TTempDir dir;
  std::filesystem::path game = dir.path / "game";
  // Put before the program ("strace ...").
  std::string environment;
};

TEST_F(CaptureTest, ScriptCapturesAreNumberedNamedAndKeptInTheirFolder) {
  ASSERT_EQ(Run("--frames 2"), 0);
  const auto captures = UserData() / "capture";
  EXPECT_TRUE(std::filesystem::exists(captures / "capt0000.bmp"));
  EXPECT_TRUE(std::filesystem::exists(captures / "capt0001.bmp"));
  EXPECT_FALSE(std::filesystem::exists(captures / "capt0002.bmp"));
  EXPECT_TRUE(std::filesystem::exists(captures / "named.bmp"));
  EXPECT_FALSE(std::filesystem::exists(UserData() / "outside.bmp"));
  EXPECT_EQ(std::filesystem::file_size(captures / "capt0000.bmp"), 54u + 1280u * 720u * 3u);
  EXPECT_NE(testsupport::ReadText(dir.path / "stderr.txt").find("no capture file"), std::string::npos);
}

// The menu's capture holds the very picture the window shows.
TEST_F(CaptureTest, TheMenuCaptureIsTheWindowsPicture) {
  const auto input = dir.path / "input.txt";
  const auto shot = dir.path / "shot.png";
  testsupport::WriteText(input, "2 command 40194\n");
  ASSERT_EQ(Run("--frames 3 --input " + input.string() + " --shot 1:" + shot.string()), 0);
  const TBitmap captured = Decode(UserData() / "capture" / "capt0000.png");
  const TBitmap shown = Decode(shot);
  ASSERT_EQ(captured.Width(), shown.Width());
  ASSERT_EQ(captured.Height(), shown.Height());
  EXPECT_TRUE(std::equal(captured.Pixels(), captured.Pixels() + size_t(shown.Width()) * shown.Height() * 4,
                         shown.Pixels()));
}

// A right click with RightClick 3 quick-saves the page into file 101; the
// run's end writes the global file.
TEST_F(CaptureTest, ARightClickQuickSavesAndTheRunEndWritesTheGlobalFile) {
  std::filesystem::create_directories(UserData());
  testsupport::WriteText(UserData() / "menu.inf", "RightClick=3\r\n");
  const auto input = dir.path / "input.txt";
  const auto dump = dir.path / "state.txt";
  testsupport::WriteText(input, "2 click 100 100 right\n");
  ASSERT_EQ(Run("--frames 4 --input " + input.string() + " --dump 3:" + dump.string()), 0);
  const std::string text = testsupport::ReadText(dump);
  EXPECT_NE(text.find("savepoint=1"), std::string::npos) << text;
  EXPECT_NE(text.find("slot 100 caption=Page\n"), std::string::npos) << text;
  EXPECT_TRUE(std::filesystem::exists(UserData() / "savedata" / "SAVEDATA.101"));
  EXPECT_TRUE(std::filesystem::exists(UserData() / "savedata" / "SAVEDATA.G"));
}

// No-interrupt mode allows no saving: the save items and quick save are
// grayed, and neither the menu nor its shortcut writes a file.
TEST_F(CaptureTest, NoInterruptModeAllowsNoSaving) {
  UseStory(kNoInterruptStory);
  std::filesystem::create_directories(UserData());
  testsupport::WriteText(UserData() / "menu.inf", "FontSpeed=0x00000000\r\n");
  const auto input = dir.path / "input.txt";
  const auto dump = dir.path / "state.txt";
  // The click turns the first page; the second (five characters) is in
  // no-interrupt mode.
  testsupport::WriteText(input, "2 click 100 100\n4 command 40033\n4 key ctrl+s\n4 command 42201\n");
  ASSERT_EQ(Run("--frames 6 --input " + input.string() + " --dump 5:" + dump.string()), 0) << Errors();
  const std::string text = testsupport::ReadText(dump);
  EXPECT_NE(text.find("savepoint=1"), std::string::npos) << text;
  EXPECT_NE(text.find(" total=5 "), std::string::npos) << text;
  const size_t grayed = text.find("\ngrayed=", text.find("[menu]"));
  ASSERT_NE(grayed, std::string::npos) << text;
  const std::string items = " " + text.substr(grayed + 8, text.find('\n', grayed + 1) - grayed - 8) + " ";
  EXPECT_NE(items.find(" 40033 "), std::string::npos) << items;
  EXPECT_NE(items.find(" 42201 "), std::string::npos) << items;
  EXPECT_FALSE(std::filesystem::exists(UserData() / "savedata" / "SAVEDATA.101"));
  EXPECT_FALSE(std::filesystem::exists(UserData() / "savedata" / "SAVEDATA.001"));
}

}  // namespace
