// The message window's frame and button bar, the confirmation box and the
// save and load screens, played end to end on the demo in automation mode.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "support/files.h"
#include "support/golden.h"
#include "support/tempdir.h"

namespace {

namespace fs = std::filesystem;

// Where the bar's buttons, the box's answers and the first plate are.
constexpr const char* kQuickSave = "675 695";
constexpr const char* kQuickLoad = "750 695";
constexpr const char* kSave = "820 695";
constexpr const char* kLoad = "885 695";
constexpr const char* kBacklog = "1073 695";
constexpr const char* kHide = "1258 695";
constexpr const char* kTitle = "1206 695";
constexpr const char* kYes = "470 384";
constexpr const char* kFirstPlate = "200 180";

// A small game over the demo's pictures: a room with a figure in it and
// three pages that number themselves in GLO[2].
constexpr const char* kRoomStory =
    ".unique 1\n"
    "  bg \"room\", 0\n"
    "  chr (0, 0), \"mika\"\n"
    "  set GLO[2], =, 1\n"
    "  current_message \"一ページ目。\"\n"
    "  message 0, \"一ページ目。\"\n"
    "  set GLO[2], =, 2\n"
    "  current_message \"二ページ目。\"\n"
    "  message 1, \"二ページ目。\"\n"
    "  set GLO[2], =, 3\n"
    "  current_message \"三ページ目。\"\n"
    "  message 2, \"三ページ目。\"\n"
    "  wait 0\n";

// One page over no picture at all.
constexpr const char* kBlackPageStory =
    ".unique 1\n"
    "  message 0, \"一ページ目。\"\n"
    "  wait 0\n";

// A page, then a pause on the picture with no message of its own (the
// page's window and bar stay shown), then GLO[2] marks that the pause ended.
constexpr const char* kPauseStory =
    ".unique 1\n"
    "  bg \"room\", 0\n"
    "  message 0, \"一ページ目。\"\n"
    "  wait 0\n"
    "  set GLO[2], =, 1\n"
    "  wait 0\n";

// A page that asks, and a choice under it.
constexpr const char* kChoiceStory =
    ".unique 1\n"
    "  bg \"room\", 0\n"
    "  message 0, \"どちらにする？\"\n"
    "  choice {\"右\", @right}, {\"左\", @left}\n"
    "right:\n"
    "left:\n"
    "  wait 0\n";

// The demo opens at its title: a click on its start button ends the fade,
// the button acts at the release and fades the title out, and a click ends
// that fade; the story's first frame follows.
constexpr const char* kPastTheTitle = "1 move 100 670\n1 click 100 670\n3 click 100 670\n";
constexpr int kStoryFrame = 4;

// Every line of an input script moved later by offset frames.
std::string Shifted(const std::string& input, int offset) {
  std::istringstream lines(input);
  std::string out, line;
  while (std::getline(lines, line)) {
    const size_t space = line.find(' ');
    out += std::to_string(std::stoi(line.substr(0, space)) + offset) + line.substr(space) + "\n";
  }
  return out;
}

class WindowScreens : public ::testing::Test {
protected:
  // The room story as the game to play instead of the demo, its pictures
  // and pages shown at once.
  void UseRoomGame(const char* story = kRoomStory) {
    const fs::path source = dir.path / "start.txt";
    testsupport::WriteText(source, story);
    fs::create_directories(game / "misc" / "script");
    for (const char* pack : {"bg.pk", "chr.pk", "grp.pk"})
      fs::copy_file(fs::path(ORV_DEMO_DIR) / "misc" / pack, game / "misc" / pack);
    const std::string command = "'" ORVSCRIPT_PROGRAM "' asm '" + source.string() + "' -o '" +
                                (game / "misc" / "script" / "start.ocb").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    gameArgument = " '" + game.string() + "'";
    Settings("FontSpeed=0x00000000\r\nNoWipe=0x00000001\r\n");
  }

  // Plays the demo for the given frames with the input script; a dump (or
  // shot) is written after each frame asked for.
  // Frames count from the story's first; the demo's title is passed first.
  void Play(int frames, const std::string& input, const std::vector<int>& dumpFrames,
            const std::vector<int>& shotFrames = {}) {
    const int offset = gameArgument.empty() ? kStoryFrame : 0;
    testsupport::WriteText(dir.path / "input.txt",
                           (offset ? std::string(kPastTheTitle) : "") + Shifted(input, offset));
    std::string arguments = "--headless --frames " + std::to_string(frames + offset) + " --input '" +
                            (dir.path / "input.txt").string() + "'";
    for (const int frame : dumpFrames)
      arguments += " --dump " + std::to_string(frame + offset) + ":" + Path(frame, "txt");
    for (const int frame : shotFrames)
      arguments += " --shot " + std::to_string(frame + offset) + ":" + Path(frame, "png");
    const std::string command = "XDG_DATA_HOME='" + (dir.path / "data").string() + "' XDG_CONFIG_HOME='" +
                                (dir.path / "config").string() + "' XDG_RUNTIME_DIR='" + dir.path.string() +
                                "' '" ORV_PROGRAM "' " + arguments + gameArgument + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << input;
  }
  std::string Path(int frame, const char* extension) const {
    return (dir.path / ("frame" + std::to_string(frame) + "." + extension)).string();
  }
  std::string Dump(int frame) const { return testsupport::ReadText(Path(frame, "txt")); }
  // The lines of one "[name]" section of a dump.
  std::string Section(int frame, const std::string& name) const {
    const std::string dump = Dump(frame);
    const size_t start = dump.find("[" + name + "]\n");
    if (start == std::string::npos) return "";
    const size_t end = dump.find("\n[", start + 1);
    return dump.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
  }
  fs::path UserData() const { return dir.path / "data" / kVendorFolder / kGameFolder; }
  bool SlotFile(const char* name) const { return fs::exists(UserData() / "savedata" / name); }
  void Settings(const std::string& lines) { testsupport::WriteText(UserData() / "menu.inf", lines); }
  // The shot of that frame against its golden picture; the pixels of the
  // rectangle hidden (x, y, width, height), if any, are left out.
  testing::AssertionResult Golden(int frame, const char* name, std::array<int32_t, 4> hidden = {}) const {
    const std::string png = testsupport::ReadText(Path(frame, "png"));
    TPixelPlane picture = orvimage::DecodePng({png.begin(), png.end()});
    for (int32_t y = hidden[1]; y < hidden[1] + hidden[3]; ++y) {
      for (int32_t x = hidden[0]; x < hidden[0] + hidden[2]; ++x)
        picture.pixels[size_t(y * picture.width + x)] = 0xFF000000;
    }
    return golden::MatchesGolden(picture, std::string(ORV_GOLDEN_DIR) + "/" + name, dir.path / name,
                                 golden::UpdateRequested());
  }

  testsupport::TTempDir dir;
  fs::path game = dir.path / "game";
  std::string gameArgument;
};

// An input line; a button verb first moves the pointer there, as a real
// pointer does before it clicks.
std::string At(int frame, const std::string& verb, const std::string& where = "") {
  const std::string line = std::to_string(frame) + " " + verb + " " + where + "\n";
  if (verb != "click" && verb != "down" && verb != "up") return line;
  return std::to_string(frame) + " move " + where.substr(0, where.find(' ', where.find(' ') + 1)) + "\n" +
         line;
}

// The frame base lies under the first page at the opacity the settings
// give: the alpha of TextColorBackground, halved by FrameOpacity 1, none at
// FrameOpacity 2. The picture is #0c1430 over a scene with no picture.
TEST_F(WindowScreens, TheFrameBaseFollowsTheBackgroundAlphaAndFrameOpacity) {
  UseRoomGame(kBlackPageStory);
  struct TCase {
    const char* settings;
    uint32_t pixel;  // B, G, R words as the renderer blends them
  };
  for (const TCase& c :
       {TCase{"", 0x06'0A'18}, TCase{"TextColorBackground=0xff000000\r\n", 0x0C'14'30},
        TCase{"FrameOpacity=0x00000001\r\n", 0x03'05'0C}, TCase{"FrameOpacity=0x00000002\r\n", 0x00'00'00}}) {
    Settings(c.settings);
    Play(5, "", {}, {4});
    const std::string png = testsupport::ReadText(Path(4, "png"));
    const TPixelPlane picture = orvimage::DecodePng({png.begin(), png.end()});
    EXPECT_EQ(picture.pixels[size_t(600 * picture.width + 50)] & 0xFFFFFF, c.pixel) << c.settings;
  }
}

// A press on a bar button released off it does nothing, and is no click on
// the page either; a click on the quick-save button writes the newest quick
// save and leaves the page as it was.
TEST_F(WindowScreens, TheQuickSaveButtonActsOnAReleaseOverIt) {
  Play(16, At(4, "down", kQuickSave) + At(6, "up", "300 300") + At(10, "click", kQuickSave), {8, 14});
  EXPECT_NE(Section(8, "history").find("records=1 "), std::string::npos) << Dump(8);
  EXPECT_NE(Section(14, "save").find("slot 100 caption="), std::string::npos) << Dump(14);
  EXPECT_TRUE(SlotFile("SAVEDATA.101"));
  EXPECT_NE(Section(14, "history").find("records=1 "), std::string::npos) << Dump(14);
}

// A click on a bar button with no move before it, as a player's click
// always has the pointer there: the button takes it and the page stays.
TEST_F(WindowScreens, AClickOnABarButtonNeedsNoMoveBeforeIt) {
  UseRoomGame();
  Play(8, std::string("3 click ") + kQuickSave + "\n", {7});
  EXPECT_TRUE(SlotFile("SAVEDATA.101"));
  EXPECT_NE(Section(7, "history").find("records=1 "), std::string::npos) << Dump(7);
}

// The window bar over the first page: the pointer on "SAVE" lights it, quick
// load stays disabled while no quick save exists, auto mode shows down.
TEST_F(WindowScreens, TheWindowBarShowsEveryLook) {
  Play(12, At(3, "command 40070") + At(8, "move", kSave), {}, {11});
  EXPECT_TRUE(Golden(11, "window_bar.png"));
}

// Return to title asks over the page (the box is the golden picture); a
// right click declines and the story goes on; "yes" ends the run and the
// next one starts at the title.
TEST_F(WindowScreens, ReturnToTitleAsksAndYesStartsTheNextRun) {
  Play(40,
       At(3, "click", "300 300") + At(5, "click", "300 300") + At(9, "click", kTitle) +
           At(14, "click", "300 300 right") + At(20, "click", kTitle) + At(25, "click", kYes),
       {12, 16, 22, 36}, {12});
  EXPECT_NE(Section(12, "screens").find("open=confirmation"), std::string::npos) << Dump(12);
  EXPECT_NE(Section(12, "screens").find("line タイトル画面に戻ります。\nline よろしいですか？\n"),
            std::string::npos)
      << Dump(12);
  EXPECT_TRUE(Golden(12, "return_title_box.png"));
  EXPECT_NE(Section(16, "screens").find("open=none"), std::string::npos) << Dump(16);
  const std::string before = Section(22, "history");
  EXPECT_NE(before.find("records=2 "), std::string::npos) << before;
  EXPECT_NE(Section(36, "history").find("records=0 "), std::string::npos) << Dump(36);
  EXPECT_NE(Section(36, "screens").find("extras state="), std::string::npos) << Dump(36);
}

// The save screen from the bar: a plate of an empty slot saves at once (its
// thumbnail, number, date and time appear; the golden picture), a used one
// asks first and "no" keeps the screen; the wheel turns the pages round in
// both directions, and a right click closes the screen, which keeps its page.
TEST_F(WindowScreens, TheSaveScreenSavesAsksAndTurnsItsPages) {
  UseRoomGame();
  Play(34,
       At(3, "click", kSave) + At(6, "click", kFirstPlate) + At(11, "click", kFirstPlate) +
           At(15, "click", "812 384") + At(18, "wheel 1") + At(20, "wheel -1") + At(22, "wheel -1") +
           At(26, "click", "300 300 right"),
       {5, 9, 13, 17, 19, 21, 23, 28}, {9});
  EXPECT_NE(Section(5, "screens").find("open=save page=0"), std::string::npos) << Dump(5);
  EXPECT_TRUE(SlotFile("SAVEDATA.001"));
  EXPECT_NE(Section(9, "save").find("slot 0 caption=一ページ目。"), std::string::npos) << Dump(9);
  EXPECT_NE(Section(9, "screens").find("open=save"), std::string::npos) << Dump(9);
  // The date and time of the save change with the clock.
  EXPECT_TRUE(Golden(9, "save_screen.png", {51 + 250, 131 + 45, 122, 52}));
  EXPECT_NE(Section(13, "screens").find("open=confirmation page=0\nline 上書きしますか？\n"),
            std::string::npos)
      << Dump(13);
  EXPECT_NE(Section(17, "screens").find("open=save page=0"), std::string::npos) << Dump(17);
  struct TPage {
    int frame;
    int page;
  };
  for (const TPage& p : {TPage{19, 4}, TPage{21, 0}, TPage{23, 1}})
    EXPECT_NE(Section(p.frame, "screens").find(" page=" + std::to_string(p.page)), std::string::npos)
        << Dump(p.frame);
  EXPECT_NE(Section(28, "screens").find("open=none page=1"), std::string::npos) << Dump(28);
}

// The page of the save and load screens outlasts a return to the title:
// the next run's save screen opens on the page the last one was closed on.
TEST_F(WindowScreens, TheSaveScreensPageOutlastsAReturnToTheTitle) {
  UseRoomGame();
  Play(34,
       At(3, "click", kSave) + At(6, "wheel -1") + At(8, "click", "300 300 right") +
           At(11, "click", "300 300") + At(14, "click", kTitle) + At(18, "click", kYes) +
           At(28, "click", kSave),
       {13, 31});
  EXPECT_NE(Section(13, "screens").find("open=none page=1"), std::string::npos) << Dump(13);
  EXPECT_NE(Section(13, "scripts").find("GLO[2]=2"), std::string::npos) << Dump(13);
  EXPECT_NE(Section(31, "scripts").find("GLO[2]=1"), std::string::npos) << Dump(31);
  EXPECT_NE(Section(31, "screens").find("open=save page=1"), std::string::npos) << Dump(31);
}

// Saved on the first page and loaded from the load screen on the third, the
// story stands where it stood when it was saved, and the screen is closed.
TEST_F(WindowScreens, ALoadFromTheLoadScreenRestoresTheSavedState) {
  UseRoomGame();
  Play(40,
       At(3, "click", kSave) + At(6, "click", kFirstPlate) + At(9, "click", "300 300 right") +
           At(13, "click", "300 300") + At(15, "click", "300 300") + At(19, "click", kLoad) +
           At(23, "click", kFirstPlate) + At(27, "click", kYes),
       {11, 17, 25, 32});
  EXPECT_NE(Section(11, "scripts").find("GLO[2]=1"), std::string::npos) << Dump(11);
  EXPECT_NE(Section(17, "scripts").find("GLO[2]=3"), std::string::npos) << Dump(17);
  EXPECT_NE(Section(25, "screens").find("open=confirmation"), std::string::npos) << Dump(25);
  EXPECT_EQ(Section(32, "scripts"), Section(11, "scripts"));
  EXPECT_NE(Section(32, "screens").find("open=none"), std::string::npos) << Dump(32);
}

// A save that cannot be read is not loaded, and the player is told so
// instead of the screen only closing.
TEST_F(WindowScreens, AFailedLoadSaysSo) {
  UseRoomGame();
  Play(12, At(3, "click", kSave) + At(6, "click", kFirstPlate), {});
  // The state's check fails; the plate still shows the slot.
  const fs::path file = UserData() / "savedata" / "SAVEDATA.001";
  std::string bytes = testsupport::ReadText(file);
  ASSERT_GT(bytes.size(), 64u);
  for (size_t i = bytes.size() - 16; i < bytes.size(); ++i) bytes[i] = char(bytes[i] ^ 0x5A);
  testsupport::WriteText(file, bytes);
  Play(20, At(3, "click", kLoad) + At(7, "click", kFirstPlate) + At(11, "click", kYes), {5, 15});
  EXPECT_NE(Section(5, "screens").find("open=load"), std::string::npos) << Dump(5);
  EXPECT_NE(Section(15, "screens").find("open=confirmation page=0\nline ロードできませんでした。"),
            std::string::npos)
      << Dump(15);
  EXPECT_NE(Section(15, "scripts").find("GLO[2]=1"), std::string::npos) << Dump(15);
}

// The same for a quick save loaded from the bar.
TEST_F(WindowScreens, AFailedQuickLoadSaysSo) {
  UseRoomGame();
  Play(8, At(3, "click", kQuickSave), {});
  const fs::path file = UserData() / "savedata" / "SAVEDATA.101";
  std::string bytes = testsupport::ReadText(file);
  ASSERT_GT(bytes.size(), 64u);
  for (size_t i = bytes.size() - 16; i < bytes.size(); ++i) bytes[i] = char(bytes[i] ^ 0x5A);
  testsupport::WriteText(file, bytes);
  Play(12, At(3, "click", "750 695"), {7});
  EXPECT_NE(Section(7, "screens").find("open=confirmation page=0\nline ロードできませんでした。"),
            std::string::npos)
      << Dump(7);
}

// In a pause with no message, a click on the bar is the bar's: "HIDE" hides
// the window and the return to the title asks, and neither ends the pause.
TEST_F(WindowScreens, ABarClickInAPicturePauseActsAndLeavesThePause) {
  UseRoomGame(kPauseStory);
  struct TCase {
    const char* button;
    const char* section;
    const char* shows;
  };
  for (const TCase& c :
       {TCase{kHide, "settings", "TextWindow=0x00000000"}, TCase{kTitle, "screens", "open=confirmation"}}) {
    Play(10, At(3, "click", "640 600") + At(6, "click", c.button), {5, 9});
    EXPECT_NE(Section(5, "scripts").find("wait: 2 "), std::string::npos) << Dump(5);
    EXPECT_NE(Section(9, c.section).find(c.shows), std::string::npos) << c.button << "\n" << Dump(9);
    EXPECT_EQ(Section(9, "scripts").find("GLO[2]=1"), std::string::npos) << c.button << "\n" << Dump(9);
  }
}

// While a choice is shown, the bar's save, load and backlog buttons act.
TEST_F(WindowScreens, TheBarActsWhileAChoiceIsShown) {
  UseRoomGame(kChoiceStory);
  struct TCase {
    const char* button;
    const char* shows;
  };
  for (const TCase& c : {TCase{kSave, "open=save"}, TCase{kLoad, "open=load"}, TCase{kBacklog, "open=1"}}) {
    Play(10, At(3, "click", "640 600") + At(6, "click", c.button), {5, 9});
    EXPECT_NE(Section(5, "scripts").find("wait: 12 "), std::string::npos) << Dump(5);
    EXPECT_NE(Section(9, "screens").find(c.shows), std::string::npos) << c.button << "\n" << Dump(9);
  }
}

// With the keys alone: Enter turns the page, down lights the first row of
// the choice with the focus outline (a golden picture), right takes the
// focus over to the bar's first button and on through quick load (the
// quick save taken before the choice) to "SAVE", Enter opens the save screen, down enters at its mode button
// and goes on to the plate of slot 3 (the second golden picture), and Enter saves there.
TEST_F(WindowScreens, TheKeysFocusAChoiceRowThenASavePlateAndSave) {
  UseRoomGame(kChoiceStory);
  Play(22,
       At(3, "key enter") + At(6, "key down") + At(9, "key right") + At(10, "key right") +
           At(11, "key right") + At(12, "key enter") + At(15, "key down") + At(16, "key down") +
           At(18, "key enter"),
       {8, 14, 21}, {8, 17});
  EXPECT_NE(Section(8, "scripts").find("wait: 12 "), std::string::npos) << Dump(8);
  EXPECT_TRUE(Golden(8, "focused_choice_row.png"));
  EXPECT_NE(Section(14, "screens").find("open=save page=0"), std::string::npos) << Dump(14);
  EXPECT_TRUE(Golden(17, "focused_save_plate.png"));
  EXPECT_TRUE(SlotFile("SAVEDATA.003"));
  EXPECT_NE(Section(21, "save").find("slot 2 caption="), std::string::npos) << Dump(21);
  EXPECT_NE(Section(21, "screens").find("open=save"), std::string::npos) << Dump(21);
}

// The demo's opening with the keyboard alone, then with the gamepad alone
// (no pointer at all): Enter (A) shows the title, right finds its start
// button, Enter starts and turns the pages; down and Enter take the river at
// the first choice (down steps from the first row to the second) and ask カイ
// at the second; three presses of right walk the bar to "SAVE", and on the
// save screen down, down and Enter save into slot 3. The save's dump shows
// the way taken and カイ's page.
TEST_F(WindowScreens, TheDemosOpeningPlaysAndSavesWithTheKeyboardOrTheGamepadAlone) {
  struct TDevice {
    const char* enter;
    const char* right;
    const char* down;
  };
  for (const TDevice& device :
       {TDevice{"key enter", "key right", "key down"}, TDevice{"pad a", "pad right", "pad down"}}) {
    SCOPED_TRACE(device.enter);
    fs::remove_all(dir.path / "data");  // each device plays a new game
    gameArgument = " '" ORV_DEMO_DIR "'";
    Settings("FontSpeed=0x00000000\r\nNoWipe=0x00000001\r\n");
    std::string keys = At(1, device.enter) + At(4, device.right) + At(6, device.enter) + At(9, device.enter);
    for (int frame = 12; frame <= 36; frame += 3) keys += At(frame, device.enter);
    keys += At(40, device.down) + At(42, device.down) + At(44, device.enter);
    for (int frame : {47, 50, 53}) keys += At(frame, device.enter);
    keys += At(56, device.down) + At(58, device.down) + At(60, device.enter);
    keys += At(64, device.right) + At(66, device.right) + At(68, device.right) + At(70, device.enter);
    keys += At(74, device.down) + At(76, device.down) + At(78, device.enter);
    Play(84, keys, {38, 57, 72, 83});
    for (int frame : {38, 57})
      EXPECT_NE(Section(frame, "scripts").find("wait: 12 "), std::string::npos) << Dump(frame);
    EXPECT_NE(Section(72, "screens").find("open=save page=0"), std::string::npos) << Dump(72);
    EXPECT_TRUE(SlotFile("SAVEDATA.003"));
    EXPECT_NE(Section(83, "save").find("slot 2 caption="), std::string::npos) << Dump(83);
    EXPECT_NE(Section(83, "scripts").find("GLO[3]=2"), std::string::npos) << Dump(83);
    EXPECT_NE(Section(83, "text").find("name=カイ"), std::string::npos) << Dump(83);
  }
}

}  // namespace
