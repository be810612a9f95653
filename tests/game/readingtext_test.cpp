// Larger and high-contrast text in a story over the demo's pictures, drawn
// with the pinned font: the message window, the choice rows and the backlog
// against their golden pictures, and a save made at 200 % that is the save
// made at 100 % and loads at either size.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "files/files.h"
#include "game/game.h"
#include "graphics/voveruv.h"
#include "platform/headless/headless.h"
#include "save/slotfile.h"
#include "script/opcodetable.h"
#include "storyfixture.h"
#include "support/golden.h"
#include "text/fontparameter.h"

namespace {

using scripttest::F;
using scripttest::TModuleBuilder;
namespace fs = std::filesystem;
namespace op = script::op;

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr int32_t kSlot = 1;
constexpr const char* kName = "ミナ";
constexpr const char* kLongBody =
    "雨の音が、少しだけ遠くなった。窓を開けると、夜の冷たい空気が部屋に流れこんでくる。"
    "明日はきっと晴れるだろう――そう思いながら、私は「おやすみ」とつぶやいた。";

// Turns UTF-8 into a text of the module and returns the number that instructions take as their
// text operand.
uint32_t Text(TModuleBuilder& module, const std::string& utf8) { return gametest::Utf8Text(module, utf8); }

// The room, a named page and a plain one, then a wait.
void TwoPages(TModuleBuilder& start) {
  // The first operand of each page, 0 for the named one and 1 for the plain one, is its place in
  // the list handed to Messages below, so the two orders must stay the same. The long wait keeps
  // the story standing after the last page while a test takes its steps.
  start.Op(op::kBg, {start.AddName("room"), 0});
  const int32_t say =
      start.Op(op::kSay, {0, Text(start, kName), Text(start, kLongBody), script::kDefaultWord});
  const int32_t plain =
      start.Op(op::kMessage, {1, Text(start, "廊下の向こうで、誰かが小さく笑った気がした。")});
  start.Op(op::kWait, {F(100.0f)});
  start.Messages({uint32_t(say), uint32_t(plain)});
}

// A file that cannot be opened gives an empty vector, so a missing save shows up when the caller
// parses it.
std::vector<uint8_t> Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ReadingText : public testing::Test {
protected:
  void SetUp() override {
    fonts = headless.OpenGlyphRasteriser();
    Use("reading_text");
  }
  // The game goes first, while the file roots it was started with are still in place.
  void TearDown() override {
    game.reset();
    files::Release();
  }

  // The demo's packs, and a user folder of this name.
  void Use(const std::string& userFolder) {
    // SetUp has already chosen a folder, so a test that calls this again must release the old
    // roots first. Files already in the user folder stay.
    files::Release();
    files::TFileRoots roots;
    roots.programFolder = ORV_BINARY_DIR "/demo";
    roots.userDataFolder = UserFolder(userFolder);
    files::Initialise(roots, {});
  }
  static fs::path UserFolder(const std::string& name) { return fs::path(testing::TempDir()) / name; }

  void Start(TModuleBuilder& start, int32_t textSize, bool highContrast = false) {
    // The old game draws through this renderer, so it is destroyed before the renderer is set up
    // again.
    game.reset();
    settings.TextSize = textSize;
    settings.HighContrast = highContrast;
    settings.FontSpeed = 0;
    // The text size and contrast go to the font parameters as well as to the settings; both must
    // come from the same arguments, or glyphs and layout would disagree.
    renderer.Init(kWidth, kHeight, 1024, 256, kAllFontSlotCount,
                  MakeFontParameters(1.0f, 0, "", kDecorationShadow, textSize, highContrast), 1.0f,
                  fonts.get());
    TGameServices services{settings, input, random};
    services.renderer = &renderer;
    services.modules = gametest::Modules(start);
    game = std::make_unique<TGame>(std::move(services));
    ASSERT_TRUE(game->Boot());
    ASSERT_TRUE(game->Start());
  }
  // Input is cleared after each step, so an event set by a test reaches just the first step of the
  // next call.
  void Steps(int count) {
    for (int i = 0; i < count; ++i) {
      renderer.BeginCueList(true);
      bool menusChanged = false, noPacing = false;
      game->Step(menusChanged, noPacing);
      input.ClearEvents();
    }
  }
  void Click() {
    input.leftPressed = 1;
    Steps(1);
  }
  // Composes what the last step queued, so at least one step must come before it.
  TPixelPlane Picture() {
    renderer.ComposeWithoutOutput();
    return golden::OpaquePicture(renderer.BackBuffer(), kWidth, kHeight);
  }

  platform::THeadlessPlatform headless;
  std::unique_ptr<platform::TGlyphRasteriser> fonts;
  VOveruv renderer;
  TSettings settings;
  TInputState input;
  qelib::TRandom random;
  // Declared last and so destroyed first, before the settings, input and renderer it works with.
  std::unique_ptr<TGame> game;
};

// The window keeps its bottom edge and grows upward with the re-wrapped
// lines; high contrast draws it opaque with white outlined text.
TEST_F(ReadingText, TheNamedPageAtEachSizeAndInHighContrast) {
  struct TCase {
    int32_t textSize;
    bool highContrast;
    const char* golden;
  };
  for (const TCase& c : {TCase{100, false, "text_size_100"}, TCase{150, false, "text_size_150"},
                         TCase{200, false, "text_size_200"}, TCase{100, true, "high_contrast_page"}}) {
    TModuleBuilder start;
    TwoPages(start);
    Start(start, c.textSize, c.highContrast);
    Steps(3);
    EXPECT_TRUE(golden::MatchesGolden(Picture(), c.golden)) << c.golden;
  }
}

TEST_F(ReadingText, TheChoiceRowsAt200Percent) {
  TModuleBuilder start;
  start.Op(op::kBg, {start.AddName("room"), 0});
  start.Op(op::kChoice, {1, 3, Text(start, "窓を開ける"), 0, Text(start, "もう少しだけ起きている"), 0,
                         Text(start, "眠る"), 0});
  Start(start, 200);
  Steps(2);
  // The pointer moves once the choice is up, and the steps after it let the row under it react
  // before the picture.
  input.mouseX = 640;
  input.mouseY = 300;  // the middle row
  Steps(2);
  EXPECT_TRUE(golden::MatchesGolden(Picture(), "choice_200"));
}

TEST_F(ReadingText, TheBacklogAt200Percent) {
  TModuleBuilder start;
  TwoPages(start);
  Start(start, 200);
  Steps(2);
  // Ends the named page, so the backlog has a page behind the current one.
  Click();
  Steps(2);
  input.wheel = 1.0f;
  Steps(1);
  ASSERT_TRUE(settings.LogMode);
  // The wheel step switches the mode on; one more step draws the frame that is compared.
  Steps(1);
  EXPECT_TRUE(golden::MatchesGolden(Picture(), "backlog_200"));
}

// The same play at 100 % and at 200 % saves the same slot (apart from its
// time stamp) and the same global data, and each save loads at the other
// size.
TEST_F(ReadingText, TheTextSizeChangesNothingThatIsSaved) {
  struct TPlayed {
    save::TSlotFile slot;
    std::optional<std::vector<uint8_t>> global;
  };
  const auto play = [&](int32_t textSize) {
    const std::string folder = "reading_text_saves_" + std::to_string(textSize);
    // Leftovers of an earlier run would bring in old read state and global data, and the two plays
    // would no longer start alike.
    fs::remove_all(UserFolder(folder));
    Use(folder);
    TModuleBuilder start;
    TwoPages(start);
    Start(start, textSize);
    Steps(2);
    Click();
    Steps(2);
    EXPECT_TRUE(game->Saves().SaveSlot(kSlot, 0, false));
    // Ending the run writes the global data, so this must come before SAVEDATA.G is read.
    game->End();
    TPlayed played;
    // The slot's file name starts with "savedata/", nine characters, which substr drops: slot 1
    // gives SAVEDATA.002.
    const std::vector<uint8_t> slot = Bytes(UserFolder(folder) / "savedata" / SlotFileName(kSlot).substr(9));
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a lambda that returns
    // a value.
    EXPECT_TRUE(save::ReadSlotFile(slot.data(), slot.size(), played.slot));
    const std::vector<uint8_t> global = Bytes(UserFolder(folder) / "savedata" / "SAVEDATA.G");
    played.global = save::ReadGlobalFile(global.data(), global.size());
    return played;
  };
  const TPlayed normal = play(100);
  const TPlayed large = play(200);
  EXPECT_EQ(large.slot.caption, normal.slot.caption);
  EXPECT_EQ(large.slot.thumbnail, normal.slot.thumbnail);
  EXPECT_EQ(large.slot.state, normal.slot.state);
  // Two unreadable global files would both be empty and compare equal, so one must be known to
  // hold data.
  ASSERT_TRUE(normal.global.has_value());
  EXPECT_EQ(large.global, normal.global);

  std::vector<std::string> dumps;
  for (const auto& [made, loaded] : {std::pair{100, 200}, std::pair{200, 100}}) {
    // Goes back to the folder that play() filled, this time without emptying it.
    Use("reading_text_saves_" + std::to_string(made));
    TModuleBuilder start;
    TwoPages(start);
    Start(start, loaded);
    Steps(1);
    ASSERT_TRUE(game->Saves().LoadAndResume(kSlot)) << made;
    Steps(2);
    // The dump is cut at its first slot line, leaving the state of the game without the list of
    // save files.
    dumps.push_back(game->Dump().substr(0, game->Dump().find("\nslot ")));
  }
  EXPECT_EQ(dumps[0], dumps[1]);
}

}  // namespace
