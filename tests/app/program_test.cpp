// The program end to end in automation mode, as a separate process.
#include "app/program.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "files/packwriter.h"
#include "platform/headless/headless.h"
#include "sound/pxwriter.h"
#include "support/files.h"
#include "support/golden.h"
#include "support/tempdir.h"

namespace {

// A game whose story counts in GLO[1] while it waits between increments.
constexpr const char* kCountingStory =
    ".unique 1\n"
    "loop: set GLO[1], +=, 1\n"
    "      wait 0.1\n"
    "      jump @loop\n";

// A game that opens its main menu at once; its fifth button opens the
// configuration screen.
constexpr const char* kMainMenuStory =
    ".unique 1\n"
    "      page_screen {2}\n"
    "      wait 0\n";

class ProgramTest : public ::testing::Test {
protected:
  void SetUp() override { UseStory(kCountingStory); }

  void UseStory(const char* story) {
    const auto source = dir.path / "start.txt";
    testsupport::WriteText(source, story);
    std::filesystem::create_directories(game / "misc" / "script");
    const std::string command = "'" ORVSCRIPT_PROGRAM "' asm '" + source.string() + "' -o '" +
                                (game / "misc" / "script" / "start.ocb").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  // Runs orv with the test's own data and configuration folders; returns its
  // exit code.
  int Run(const std::string& arguments) {
    const std::string command = "XDG_DATA_HOME='" + (dir.path / "data").string() + "' XDG_CONFIG_HOME='" +
                                (dir.path / "config").string() + "' " + environment + " '" ORV_PROGRAM "' " +
                                arguments + " 2>'" + (dir.path / "stderr.txt").string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::filesystem::path SettingsFile() const {
    return dir.path / "data" / kVendorFolder / kGameFolder / "menu.inf";
  }

  std::string Errors() const { return testsupport::ReadText(dir.path / "stderr.txt"); }

  testsupport::TTempDir dir;
  std::filesystem::path game = dir.path / "game";
  // Variable settings put before the program ("env -u DISPLAY", ...).
  std::string environment;
};

TEST_F(ProgramTest, HeadlessRunDumpsStateAndWritesSettingsAtExit) {
  const auto dump = dir.path / "state.txt";
  const auto shot = dir.path / "shot.png";
  ASSERT_EQ(Run("--headless --frames 3 -f --dump 2:" + dump.string() + " --shot 1:" + shot.string() + " " +
                game.string()),
            0);
  const std::string text = testsupport::ReadText(dump);
  EXPECT_NE(text.find("frame=2\n"), std::string::npos);
  EXPECT_NE(text.find("[0] start position"), std::string::npos) << text;
  EXPECT_NE(text.find("GLO[1]=2"), std::string::npos) << text;
  EXPECT_NE(text.find("FontName=MS Gothic\n"), std::string::npos);
  EXPECT_EQ(testsupport::ReadText(shot).substr(1, 3), "PNG");
  // "-f" is saved like any other change of the settings.
  EXPECT_NE(testsupport::ReadText(SettingsFile()).find("FullScreenMode=0x00000001\r\n"), std::string::npos);
}

// A smaller window only shows the picture scaled: the game still draws, and
// the shot still holds, the whole 1280 x 720 picture.
TEST_F(ProgramTest, ASmallerWindowStillGetsTheWholePicture) {
  const auto shot = dir.path / "shot.png";
  testsupport::WriteText(SettingsFile(), "ScreenResolution=0x00000002\r\n");
  ASSERT_EQ(Run("--headless --frames 1 --shot 0:" + shot.string() + " " + game.string()), 0);
  const std::string png = testsupport::ReadText(shot);
  ASSERT_GE(png.size(), 24u);
  const auto be32 = [&png](size_t at) {
    return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
           (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
  };
  EXPECT_EQ(be32(16), 1280u);
  EXPECT_EQ(be32(20), 720u);
}

TEST_F(ProgramTest, InputScriptDrivesTheWindowProcedure) {
  const auto input = dir.path / "input.txt";
  const auto dump = dir.path / "state.txt";
  testsupport::WriteText(input, "# hold ctrl to skip\n0 command 0\n1 keydown ctrl\n1 key alt+enter\n");
  testsupport::WriteText(SettingsFile(), "CtrlSkip=1\r\n");
  ASSERT_EQ(Run("--headless --frames 3 --input " + input.string() + " --dump 2:" + dump.string() + " " +
                game.string()),
            0);
  EXPECT_NE(testsupport::ReadText(dump).find("Skip=0x00000001\n"), std::string::npos);
  EXPECT_NE(testsupport::ReadText(dump).find("FullScreenMode=0x00000001\n"), std::string::npos);  // Alt+Enter
}

// Full screen is the desktop's own mode: there is no display mode to give
// back while the player works elsewhere (perhaps on another monitor), so
// the focus going and coming leaves it as it is.
TEST_F(ProgramTest, LosingTheFocusKeepsFullScreen) {
  const auto input = dir.path / "input.txt";
  testsupport::WriteText(input, "1 focus out\n2 focus in\n");
  const auto dump = [this](int frame) { return dir.path / ("state" + std::to_string(frame) + ".txt"); };
  ASSERT_EQ(Run("--headless --frames 3 -f --input " + input.string() + " --dump 0:" + dump(0).string() +
                " --dump 1:" + dump(1).string() + " --dump 2:" + dump(2).string() + " " + game.string()),
            0);
  EXPECT_NE(testsupport::ReadText(dump(0)).find("fullscreen=1\n"), std::string::npos);
  EXPECT_NE(testsupport::ReadText(dump(1)).find("fullscreen=1\n"), std::string::npos);
  EXPECT_NE(testsupport::ReadText(dump(2)).find("fullscreen=1\n"), std::string::npos);
}

// Leaving through an error still shuts down in order: the settings are
// written through the file layer after the cursors are gone.
TEST_F(ProgramTest, AnErrorOnTheWayOutStillWritesTheSettings) {
  const auto dump = dir.path / "missing" / "state.txt";
  EXPECT_EQ(Run("--headless --frames 2 -f --dump 0:" + dump.string() + " " + game.string()), 1);
  EXPECT_NE(testsupport::ReadText(dir.path / "stderr.txt").find("state.txt"), std::string::npos);
  EXPECT_NE(testsupport::ReadText(SettingsFile()).find("FullScreenMode=0x00000001\r\n"), std::string::npos);
}

TEST_F(ProgramTest, LateFramesAreCaughtUpInTheStory) {
  const auto input = dir.path / "input.txt";
  const auto dump = dir.path / "state.txt";
  testsupport::WriteText(input, "1 stall 200\n");
  ASSERT_EQ(Run("--headless --frames 4 --input " + input.string() + " --dump 2:" + dump.string() + " " +
                game.string()),
            0);
  // The second frame took 200 ms: the third runs 1 + 5 steps (lag 166 ms).
  const std::string text = testsupport::ReadText(dump);
  EXPECT_NE(text.find("steps=6\n"), std::string::npos) << text;
  EXPECT_NE(text.find("GLO[1]="), std::string::npos) << text;
}

// Headless, the sound plays with the game's clock: one second of music has
// played its first segment (0.65 s with the default buffers) after 30 frames
// of 33 ms and has ended after 45.
TEST_F(ProgramTest, HeadlessStreamsAdvanceWithTheClock) {
  UseStory(
      ".unique 1\n"
      "      music 0, \"tune\", 1.0, 0\n"
      "      wait 0\n");
  const std::vector<int16_t> second(44100 * 2, 1000);
  const std::vector<uint8_t> tune = WritePx({MakePcmTrack(second, 2, 44100)}, std::nullopt);
  const std::vector<uint8_t> pack = BuildPack({TPackInput{"tune.px", tune, {}, 0, 0}}, TPackOptions{});
  testsupport::WriteText(game / "sound" / "music.pk", std::string(pack.begin(), pack.end()));
  const auto dump = [this](int32_t frame) { return dir.path / ("state" + std::to_string(frame) + ".txt"); };
  ASSERT_EQ(Run("--headless --frames 46 --dump 30:" + dump(30).string() + " --dump 45:" + dump(45).string() +
                " " + game.string()),
            0)
      << Errors();
  EXPECT_NE(testsupport::ReadText(dump(30)).find("stream 2 playing=1 position=0.650\n"), std::string::npos)
      << testsupport::ReadText(dump(30));
  EXPECT_NE(testsupport::ReadText(dump(45)).find("stream 2 playing=0 position=1.300\n"), std::string::npos)
      << testsupport::ReadText(dump(45));
}

// The settings file reaches the disk before it is renamed into place, and
// the rename before the program ends: a power cut never leaves it empty.
TEST_F(ProgramTest, SettingsAreFlushedAroundTheRename) {
  const auto trace = dir.path / "trace.txt";
  // LeakSanitizer cannot work under ptrace; in a sanitizer build this one run
  // goes without the leak check (the other runs keep it).
  environment = "env ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o '" + trace.string() +
                "' -e trace=fsync,rename,renameat,renameat2";
  ASSERT_EQ(Run("--headless " + game.string()), 0) << Errors();
  const std::string calls = testsupport::ReadText(trace);
  const size_t rename = calls.find("menu.inf\"");
  ASSERT_NE(rename, std::string::npos) << calls;
  EXPECT_NE(calls.rfind("fsync(", rename), std::string::npos) << calls;
  EXPECT_NE(calls.find("fsync(", rename), std::string::npos) << calls;
}

TEST_F(ProgramTest, ASettingsFileThatCannotBeWrittenFailsTheRun) {
  // The temporary cannot be created where a folder of its name stands.
  std::filesystem::create_directories(SettingsFile().parent_path() / ".menu.inf.tmp");
  EXPECT_EQ(Run("--headless " + game.string()), 1);
  EXPECT_NE(Errors().find("cannot write the settings file"), std::string::npos) << Errors();
}

// The demo opens at its title: a click on its start button ends the fade,
// the button acts at the release and fades the title out, and a click ends
// that fade.
constexpr const char* kPastTheTitle = "1 move 100 670\n1 click 100 670\n3 click 100 670\n";
constexpr int32_t kStoryFrame = 4;

// The demo's story opens with its scene of messages: a click completes the
// typing page, Enter shows the next, a named page with a voice, which a third
// click completes. Its picture is the golden one.
TEST_F(ProgramTest, WithoutAGameFolderTheDemoShowsItsMessages) {
  const auto input = dir.path / "input.txt";
  const auto dump = dir.path / "state.txt";
  const auto shot = dir.path / "shot.png";
  const auto at = [](int32_t frame) { return std::to_string(kStoryFrame + frame); };
  testsupport::WriteText(input, kPastTheTitle + at(2) + " click 400 600\n" + at(4) + " key enter\n" + at(6) +
                                    " click 400 600\n");
  ASSERT_EQ(Run("--headless --frames " + at(9) + " --input " + input.string() + " --dump " + at(8) + ":" +
                dump.string() + " --shot " + at(8) + ":" + shot.string()),
            0);
  const std::string text = testsupport::ReadText(dump);
  EXPECT_NE(text.find("window 0 style=0 name=ミナ read=0 revealed=19 total=19 lines=1\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("voice=mi_0001"), std::string::npos) << text;
  EXPECT_NE(text.find("stream 0 playing=1"), std::string::npos) << text;
  EXPECT_NE(text.find("[history]\nrecords=2 "), std::string::npos) << text;
  const std::string png = testsupport::ReadText(shot);
  EXPECT_TRUE(golden::MatchesGolden(orvimage::DecodePng({png.begin(), png.end()}),
                                    ORV_GOLDEN_DIR "/demo_named_page.png", dir.path / "actual.png",
                                    golden::UpdateRequested()));
}

// The demo's title once a click has ended its fade in, and its backlog
// opened by the wheel over the scene of messages after its first pages.
TEST_F(ProgramTest, TheDemoTitleAndBacklogPictures) {
  struct TCase {
    const char* golden;
    std::string input;
    int32_t shotFrame;
  };
  const TCase cases[] = {
      {"demo_title.png", "1 move 640 100\n1 click 640 100\n", 2},
      {"demo_backlog.png",
       std::string(kPastTheTitle) +
           "6 click 400 600\n8 key enter\n10 click 400 600\n12 key enter\n14 click 400 600\n"
           "16 key enter\n18 click 400 600\n20 move 640 300\n20 wheel 1\n",
       22},
  };
  for (const TCase& c : cases) {
    const auto input = dir.path / "input.txt";
    const auto shot = dir.path / "shot.png";
    testsupport::WriteText(input, c.input);
    ASSERT_EQ(Run("--headless --frames " + std::to_string(c.shotFrame + 1) + " --input " + input.string() +
                  " --shot " + std::to_string(c.shotFrame) + ":" + shot.string()),
              0)
        << c.golden;
    const std::string png = testsupport::ReadText(shot);
    EXPECT_TRUE(golden::MatchesGolden(orvimage::DecodePng({png.begin(), png.end()}),
                                      std::string(ORV_GOLDEN_DIR "/") + c.golden, dir.path / c.golden,
                                      golden::UpdateRequested()));
  }
}

// A backlog width that would put its text off screen is refused with a
// message, and the run goes on.
TEST_F(ProgramTest, AnOffScreenBacklogWidthIsRefused) {
  ASSERT_EQ(Run("--headless " + game.string() + " -Xlogwidth=80"), 0);
  EXPECT_NE(Errors().find("-Xlogwidth=80 would put the backlog off screen; it keeps 36 columns"),
            std::string::npos)
      << Errors();
  ASSERT_EQ(Run("--headless " + game.string() + " -Xlogwidth=40"), 0);
  EXPECT_EQ(Errors().find("-Xlogwidth"), std::string::npos) << Errors();
}

// An automation run whose story never starts fails: none of its frames ran.
TEST_F(ProgramTest, AGameWithoutAStoryEndsWithAMessage) {
  EXPECT_EQ(Run("--headless --frames 3 " + (dir.path / "empty").string()), 1);
  EXPECT_NE(Errors().find("no module"), std::string::npos);
  EXPECT_NE(Errors().find("the run ended after 0 of 3 frames"), std::string::npos) << Errors();
}

TEST_F(ProgramTest, AScriptOnAMediumThatIsNotThereFailsTheRun) {
  testsupport::WriteText(dir.path / "config" / kVendorFolder / kDirectoryConfigName,
                         "Directory_MISC=1:/misc\nMedium_1=" + (dir.path / "no-disc").string() + "\n");
  EXPECT_EQ(Run("--headless --frames 3 " + game.string()), 1);
  EXPECT_NE(Errors().find("the run ended after 0 of 3 frames"), std::string::npos) << Errors();
}

TEST_F(ProgramTest, ArgumentsOutOfRangeAreRefused) {
  testsupport::WriteText(dir.path / "wheel.txt", "0 wheel 99999999\n");
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"--frames 99999999999", "--frames takes a count from 1 to 2147483647, not \"99999999999\""},
      {"--frames 0", "--frames takes a count"},
      {"--frames 3 --shot 3:late.png", "--shot 3:late.png comes after the last frame (2)"},
      {"--dump 1:late.txt", "--dump 1:late.txt comes after the last frame (0)"},
      {"--shot 99999999999:x.png", "expected FRAME:FILE"},
      {"--input " + (dir.path / "wheel.txt").string(), "wheel.txt:1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run("--headless " + c.arguments + " " + game.string()), 2) << c.arguments;
    EXPECT_NE(Errors().find(c.message), std::string::npos) << Errors();
  }
}

// Without an X server or Wayland the program says so and leaves at once.
TEST_F(ProgramTest, WithoutADisplayTheProgramSuggestsHeadless) {
  environment = "timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY";
  const int code = Run(game.string());
  EXPECT_NE(code, 0);
  EXPECT_NE(code, 124) << "timed out";
  EXPECT_NE(Errors().find("use --headless"), std::string::npos) << Errors();
}

TEST_F(ProgramTest, ABadInputScriptIsReportedWithItsLine) {
  const auto input = dir.path / "input.txt";
  testsupport::WriteText(input, "0 move 1 1\n1 jump\n");
  EXPECT_EQ(Run("--headless --input " + input.string()), 2);
  EXPECT_NE(testsupport::ReadText(dir.path / "stderr.txt").find("input.txt:2"), std::string::npos);
}

// The lock belongs to the user data folder. While a copy holds it, a second
// player's copy on that folder leaves at once and touches nothing, an
// automation run fails rather than pass having done nothing, and a run with
// a folder of its own plays.
TEST_F(ProgramTest, TheSingleInstanceLockBelongsToTheUserDataFolder) {
  platform::THeadlessSystem system(dir.path);  // the data home Run gives the program
  const std::filesystem::path lockFile = InstanceLockFile(system);
  const auto firstInstance = system.LockSingleInstance(lockFile);
  ASSERT_NE(firstInstance, nullptr);
  const auto shot = dir.path / "shot.png";
  const std::string shotRun = "--headless --shot 0:" + shot.string() + " " + game.string();

  EXPECT_EQ(Run(shotRun), 1);
  EXPECT_FALSE(std::filesystem::exists(shot));
  EXPECT_NE(Errors().find("another copy uses this user data folder (it holds " + lockFile.string() + ")"),
            std::string::npos)
      << Errors();

  // The player's copy leaves before it needs a display.
  environment = "timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY";
  EXPECT_EQ(Run(game.string()), 0);
  EXPECT_NE(Errors().find("another copy is already running (it holds " + lockFile.string() + ")"),
            std::string::npos)
      << Errors();
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));

  environment = "XDG_DATA_HOME='" + (dir.path / "own").string() + "'";
  EXPECT_EQ(Run(shotRun), 0) << Errors();
  EXPECT_TRUE(std::filesystem::exists(shot));
  // The first copy still holds its lock.
  EXPECT_EQ(system.LockSingleInstance(lockFile), nullptr);
}

TEST_F(ProgramTest, MenuCommandsReachTheSettingsAndTheMenuDump) {
  const auto input = dir.path / "input.txt";
  const auto dump = dir.path / "state.txt";
  // Message speed "slow", auto mode by its accelerator, the first character's
  // voice off, and quick save while saving is not allowed (grayed: nothing).
  testsupport::WriteText(input, "1 command 40013\n1 key ctrl+a\n2 command 40220\n2 key ctrl+s\n");
  ASSERT_EQ(Run("--headless --frames 4 --input " + input.string() + " --dump 3:" + dump.string() + " " +
                game.string()),
            0);
  const std::string text = testsupport::ReadText(dump);
  EXPECT_NE(text.find("FontSpeed=0x00000003\n"), std::string::npos);
  EXPECT_NE(text.find("AutoMode=0x00000001\n"), std::string::npos);
  EXPECT_NE(text.find("CVList=0xfffffffe\n"), std::string::npos);
  const size_t menu = text.find("[menu]\nchecked=");
  ASSERT_NE(menu, std::string::npos) << text;
  const std::string checked = text.substr(menu, text.find('\n', menu + 7) - menu);
  EXPECT_NE(checked.find(" 40013 "), std::string::npos) << checked;
  EXPECT_NE(checked.find(" 40070 "), std::string::npos) << checked;
  EXPECT_EQ(checked.find(" 40012 "), std::string::npos) << checked;
  EXPECT_EQ(checked.find(" 40220 "), std::string::npos) << checked;
  EXPECT_NE(text.find(" 40033 "), std::string::npos);  // quick save grayed
}

// The pad verbs go through the player's bindings file: Start opens the
// configuration screen, X does what the file binds to it, and the file's bad
// line is reported with its number while the others hold.
TEST_F(ProgramTest, GamepadButtonsActThroughTheBindingsFile) {
  const auto input = dir.path / "input.txt";
  const auto dump = dir.path / "state.txt";
  testsupport::WriteText(dir.path / "config" / kVendorFolder / kBindingsFileName,
                         "configuration = pad:start\nauto = pad:teleport\nauto = pad:x\n");
  testsupport::WriteText(input, "1 pad x\n2 pad start\n");
  ASSERT_EQ(Run("--headless --frames 4 --input " + input.string() + " --dump 3:" + dump.string() + " " +
                game.string()),
            0)
      << Errors();
  const std::string text = testsupport::ReadText(dump);
  EXPECT_NE(text.find("AutoMode=0x00000001\n"), std::string::npos);
  EXPECT_NE(text.find("open=config"), std::string::npos) << text;
  EXPECT_NE(Errors().find("bindings.conf:2: unknown key or button \"pad:teleport\""), std::string::npos)
      << Errors();
}

TEST_F(ProgramTest, ReturnToTitleStartsANewRunOnlyWhenConfirmed) {
  const auto input = dir.path / "input.txt";
  const auto dump = dir.path / "state.txt";
  // The story counts every third frame; "no" keeps the run, "yes" starts the
  // next one from zero.
  testsupport::WriteText(input, "20 answer 2\n20 command 40129\n40 answer 1\n40 command 40129\n");
  ASSERT_EQ(Run("--headless --frames 44 --input " + input.string() + " --dump 39:" + dump.string() +
                " --dump 43:" + dump.string() + "2 " + game.string()),
            0);
  const auto counted = [](const std::string& text) {
    const size_t at = text.find("GLO[1]=");
    return at == std::string::npos ? 0 : std::stoi(text.substr(at + 7));
  };
  EXPECT_GE(counted(testsupport::ReadText(dump)), 10);
  EXPECT_LE(counted(testsupport::ReadText(dir.path / "state.txt2")), 3);
}

// The configuration screen from the main menu: its full-screen radio button
// changes the setting, and the display follows at the end of that frame.
TEST_F(ProgramTest, TheConfigurationScreensFullScreenButtonEntersFullScreen) {
  UseStory(kMainMenuStory);
  const auto input = dir.path / "input.txt";
  const auto dump = dir.path / "state.txt";
  testsupport::WriteText(input, "2 move 310 651\n2 click 310 651\n5 move 1100 278\n5 click 1100 278\n");
  // The click at frame 5 acts at its release, in the step of frame 6.
  ASSERT_EQ(Run("--headless --frames 8 -W --input " + input.string() + " --dump 5:" + dump.string() +
                " --dump 6:" + dump.string() + "2 " + game.string()),
            0)
      << Errors();
  const std::string before = testsupport::ReadText(dump);
  EXPECT_NE(before.find("fullscreen=0"), std::string::npos);
  EXPECT_NE(before.find("FullScreenMode=0x00000000\n"), std::string::npos);
  const std::string after = testsupport::ReadText(dir.path / "state.txt2");
  EXPECT_NE(after.find("FullScreenMode=0x00000001\n"), std::string::npos) << after;
  EXPECT_NE(after.find("fullscreen=1"), std::string::npos) << after;
}

// Reset to factory values (at once, with NoConfirmDialog) keeps the window's
// size setting, so the window and the setting still agree.
TEST_F(ProgramTest, ResettingAllSettingsKeepsTheWindowSizeAndItsSetting) {
  UseStory(kMainMenuStory);
  testsupport::WriteText(SettingsFile(), "ScreenResolution=0x00000002\r\nFontSpeed=0x00000000\r\n");
  const auto input = dir.path / "input.txt";
  const auto dump = dir.path / "state.txt";
  const auto shot = dir.path / "shot.png";
  // Picture pixels, whatever the window's size: the menu's configuration
  // button, the "on" button of NoConfirmDialog, then reset all.
  testsupport::WriteText(
      input,
      "2 move 310 651\n2 click 310 651\n5 move 1040 206\n5 click 1040 206\n8 move 1126 590\n"
      "8 click 1126 590\n");
  ASSERT_EQ(Run("--headless --frames 12 -W --input " + input.string() + " --dump 11:" + dump.string() +
                " --shot 11:" + shot.string() + " " + game.string()),
            0)
      << Errors();
  const std::string text = testsupport::ReadText(dump);
  EXPECT_NE(text.find("NoConfirmDialog=0x00000000\n"), std::string::npos) << text;
  EXPECT_NE(text.find("FontSpeed=0x00000002\n"), std::string::npos) << text;
  EXPECT_NE(text.find("ScreenResolution=0x00000002\n"), std::string::npos) << text;
  const std::string png = testsupport::ReadText(shot);
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(uint8_t(png[18]) << 8 | uint8_t(png[19]), 1280);  // the whole picture, at any window size
  EXPECT_EQ(uint8_t(png[22]) << 8 | uint8_t(png[23]), 720);
}

}  // namespace
