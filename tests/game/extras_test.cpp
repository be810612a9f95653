// The extras screen started by its opcode in a story built in-process: the
// title's fades, the galleries over tables of the test's own, the viewer,
// scene replay, the music room and quitting.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "../script/modulebuilder.h"
#include "files/files.h"
#include "game/game.h"
#include "graphics/voveruv.h"
#include "script/opcodetable.h"
#include "script/variables.h"

namespace {

using screens::TTitleScreen;
using scripttest::F;
using scripttest::TModuleBuilder;
namespace op = script::op;

// Pointer positions inside the buttons the tests press.
constexpr int32_t kTitleY = 670;
constexpr int32_t kQuitX = 1110, kLoadX = 210, kImagesX = 370, kScenesX = 530, kMusicX = 690;

// The extras screen, then a wait; "scene" shows one page and returns;
// "ending" resets to the title state before a page it never reaches.
std::unique_ptr<script::TModuleSource> Modules() {
  TModuleBuilder start;
  start.Op(op::kExtras);
  start.Op(op::kWait, {F(0.0f)});
  TModuleBuilder scene(2);
  const uint32_t text = uint32_t(scene.Image().text.size());
  for (const uint16_t unit : {uint16_t(0x4182), uint16_t(0)}) {  // "あ"
    scene.Image().text.push_back(uint8_t(unit & 0xFF));
    scene.Image().text.push_back(uint8_t(unit >> 8));
  }
  scene.Messages({uint32_t(scene.Op(op::kMessage, {0, text}))});
  scene.Op(op::kReturn);
  TModuleBuilder ending(3);
  ending.Image().text = scene.Image().text;
  ending.Op(op::kTitleReset);
  ending.Messages({uint32_t(ending.Op(op::kMessage, {0, text}))});
  ending.Op(op::kReturn);
  auto modules = std::make_unique<script::TMemoryModuleSource>();
  modules->Add("start.ocb", start.Build());
  modules->Add("scene.ocb", scene.Build());
  modules->Add("ending.ocb", ending.Build());
  return modules;
}

struct TExtras {
  // drawn: the screens draw into a renderer of the game's size.
  explicit TExtras(const script::TGalleryTables& tables, bool drawn = false) : game(Services(tables, drawn)) {
    EXPECT_TRUE(game.Boot());
    EXPECT_TRUE(game.Start());
    settings.FontSpeed = 0;
    Frame();
  }
  TGameServices Services(const script::TGalleryTables& tables, bool drawn) {
    TGameServices services{settings, input, random};
    this->drawn = drawn;
    if (drawn) {
      renderer.Init(1280, 720, 1024, 1024, 0, {}, 1.0f, nullptr);
      services.renderer = &renderer;
    }
    services.modules = Modules();
    services.gallery = &tables;
    services.quit = [this] { ++quits; };
    return services;
  }
  void Frame() {
    if (drawn) renderer.BeginCueList(true);
    bool menusChanged = false, noPacing = false;
    game.Step(menusChanged, noPacing);
    input.ClearEvents();
  }
  void Frames(int32_t count) {
    for (int32_t i = 0; i < count; ++i) Frame();
  }
  // Pressed and released: buttons act at the release, in the next step.
  void Click(int32_t x, int32_t y) {
    input.mouseX = x;
    input.mouseY = y;
    input.leftPressed = 1;
    Frame();
    Frame();
  }
  // A title button that leads to another screen, which sets itself up in
  // the next step.
  void Open(int32_t x) {
    Click(x, kTitleY);
    Frame();
  }
  void Wheel(float notches) {
    input.wheel = notches;
    Frame();
  }
  void ToMenu() {
    input.leftPressed = 1;
    Frame();
  }
  float& Global(int32_t index) { return *game.Scripts().variables.Global(index); }
  const screens::TExtrasScreen& Screen() const { return game.Extras().Screen(); }

  // Whether this frame shades the rectangle at (x, y, width, height).
  bool Shaded(int32_t x, int32_t y, int32_t width, int32_t height) const {
    for (const TCue& cue : renderer.Cues().Current()) {
      if (cue.kind == kCueFill && cue.x == x && cue.y == y && cue.width == width && cue.height == height)
        return true;
    }
    return false;
  }

  TSettings settings;
  TInputState input;
  qelib::TRandom random;
  int32_t quits = 0;
  bool drawn = false;
  VOveruv renderer;
  TGame game;
};

TEST(Extras, TheTitleFadesInOverThirtyStepsAndAClickSkipsTheFade) {
  const script::TGalleryTables none;
  TExtras slow(none);
  slow.Frames(28);
  EXPECT_EQ(slow.Screen().Title().Phase(), TTitleScreen::kFadeIn);
  EXPECT_EQ(slow.Screen().Title().Counter(), 29);
  slow.Frame();
  EXPECT_EQ(slow.Screen().Title().Phase(), TTitleScreen::kMenu);

  TExtras quick(none);
  quick.ToMenu();
  EXPECT_EQ(quick.Screen().Title().Phase(), TTitleScreen::kMenu);
  EXPECT_EQ(quick.game.Scripts().interpreter.State().waitState, script::kWaitExtrasFirst + 1);
}

TEST(Extras, StartFadesOutAndTheStoryGoesOn) {
  const script::TGalleryTables none;
  TExtras e(none);
  e.ToMenu();
  e.Click(60, kTitleY);
  EXPECT_EQ(e.Screen().Title().Phase(), TTitleScreen::kFadeOut);
  EXPECT_EQ(e.Global(TTitleScreen::kChoiceGlobal), 0.0f);
  e.Frames(30);
  EXPECT_EQ(e.game.Scripts().interpreter.State().waitState, script::kWaitExtrasLast);
  e.Frame();
  EXPECT_EQ(e.game.Scripts().interpreter.State().waitState, script::kWaitTimed);
}

// 80 groups of one picture each make four pages of twenty; the wheel
// towards the reader turns the pages and stops at the last.
TEST(Extras, TheImageGalleryHasFourPagesForEightyGroups) {
  std::vector<script::TImageGroup> groups;
  for (int32_t i = 0; i < 80; ++i) groups.push_back({i, {"room"}, 0});
  script::TGalleryTables tables;
  tables.images = groups;
  TExtras e(tables);
  e.ToMenu();
  e.Open(kImagesX);
  EXPECT_EQ(e.Screen().State(), screens::kImageGallery);
  EXPECT_EQ(e.Screen().Gallery().PageCount(), 4);
  for (const int32_t page : {1, 2, 3, 3}) {
    e.Wheel(-1.0f);
    EXPECT_EQ(e.Screen().Gallery().CurrentPage(), page);
  }
  e.Wheel(1.0f);
  EXPECT_EQ(e.Screen().Gallery().CurrentPage(), 2);
  EXPECT_FALSE(e.settings.LogMode);
}

TEST(Extras, TheViewerFadesInOverFifteenStepsAndARightClickReturns) {
  const std::vector<script::TImageGroup> groups{{0, {"room", "night"}, 0}, {1, {"room"}, 0}};
  script::TGalleryTables tables;
  tables.images = groups;
  TExtras e(tables);
  e.Global(script::kBankImages + 0) = 3.0f;  // both pictures of the first group
  e.ToMenu();
  e.Open(kImagesX);
  // The second group was never seen: its plate does not open.
  e.Click(300, 130);
  EXPECT_EQ(e.Screen().Gallery().ViewerState(), screens::TGalleryScreen::kViewerClosed);
  e.Click(60, 130);
  EXPECT_EQ(e.Screen().Gallery().ViewerState(), screens::TGalleryScreen::kViewerShow);
  for (int32_t step = 1; step <= 15; ++step) {
    EXPECT_EQ(e.Screen().Gallery().FadeCounter(), step - 1);
    e.Frame();
  }
  EXPECT_EQ(e.Screen().Gallery().FadeCounter(), 15);
  e.input.rightPressed = 1;
  e.Frame();
  EXPECT_EQ(e.Screen().Gallery().ViewerState(), screens::TGalleryScreen::kViewerClosed);
  EXPECT_EQ(e.Screen().State(), screens::kImageGallery);
}

// A seen picture is shaded except while the pointer is on it.
TEST(Extras, TheThumbnailUnderThePointerIsNotShaded) {
  const std::vector<script::TImageGroup> groups{{0, {"room"}, 0}, {1, {"room"}, 0}};
  script::TGalleryTables tables;
  tables.images = groups;
  TExtras e(tables, true);
  e.Global(script::kBankImages + 0) = 1.0f;
  e.Global(script::kBankImages + 1) = 1.0f;
  e.ToMenu();
  e.Open(kImagesX);
  ASSERT_EQ(e.Screen().State(), screens::kImageGallery);
  e.input.mouseX = 60;
  e.input.mouseY = 130;
  e.Frame();
  EXPECT_FALSE(e.Shaded(45, 122, 204, 111));
  EXPECT_TRUE(e.Shaded(292, 122, 204, 111));
}

// Scene 13 is the first of the second page of tab 1; after its replay the
// gallery shows that tab and page again.
TEST(Extras, ASceneReplayReturnsToItsTabAndPage) {
  std::vector<script::TSceneRow> scenes{{0, "first", 0, "first"}};
  for (int32_t i = 1; i <= 13; ++i) scenes.push_back({1, "thumb", i, i == 13 ? "/scene" : "missing"});
  script::TGalleryTables tables;
  tables.scenes = scenes;
  TExtras e(tables);
  for (int32_t i = 0; i <= 13; ++i) e.Global(script::kBankScenes + i) = 1.0f;
  e.ToMenu();
  e.Open(kScenesX);
  e.Click(60, 260);
  e.Wheel(-1.0f);
  ASSERT_EQ(e.Screen().Gallery().CurrentTab(), 1);
  ASSERT_EQ(e.Screen().Gallery().CurrentPage(), 1);
  e.Click(570, 150);
  EXPECT_EQ(e.game.Scripts().system.Running()->Name(), "scene");
  EXPECT_EQ(e.Global(254), 1.0f);
  e.input.leftPressed = 1;
  e.Frame();
  e.Frame();
  EXPECT_EQ(e.game.Scripts().system.Depth(), 1);
  EXPECT_EQ(e.Screen().State(), screens::kSceneGallery);
  EXPECT_EQ(e.Screen().Gallery().CurrentTab(), 1);
  EXPECT_EQ(e.Screen().Gallery().CurrentPage(), 1);
  EXPECT_EQ(e.Global(254), 0.0f);
}

// A replayed scene that resets to the title state comes back to the gallery
// at once; the rest of the scene does not run.
TEST(Extras, AReplayEndsAtTheResetToTheTitleState) {
  const std::vector<script::TSceneRow> scenes{{0, "thumb", 0, "ending"}};
  script::TGalleryTables tables;
  tables.scenes = scenes;
  TExtras e(tables);
  e.Global(script::kBankScenes) = 1.0f;
  e.ToMenu();
  e.Open(kScenesX);
  e.Click(570, 150);
  e.Frame();
  EXPECT_EQ(e.game.Scripts().system.Depth(), 1);
  EXPECT_EQ(e.Screen().State(), screens::kSceneGallery);
  EXPECT_EQ(e.game.Scripts().history.Count(), 0);
  EXPECT_EQ(e.game.Text().Count(), 0);
}

TEST(Extras, ATrackStaysHiddenUntilItsMusicWasHeard) {
  const std::vector<script::TMusicRow> music{{"never", 1, "never", 0}, {"heard", 2, "heard", 0}};
  script::TGalleryTables tables;
  tables.music = music;
  TExtras e(tables);
  e.Global(script::kBankMusic + 2) = 1.0f;
  e.ToMenu();
  e.Open(kMusicX);
  EXPECT_EQ(e.Screen().State(), screens::kMusicRoom);
  e.Click(100, 150);
  EXPECT_EQ(e.Screen().MusicRoom().CurrentTrack(), "");
  e.Click(100, 210);
  EXPECT_EQ(e.Screen().MusicRoom().CurrentTrack(), "heard");
}

// The title's load screen cannot turn into a save screen: its mode switch
// does nothing.
TEST(Extras, TheTitlesLoadScreenKeepsToLoading) {
  const script::TGalleryTables none;
  TExtras e(none);
  e.ToMenu();
  e.Open(kLoadX);
  ASSERT_TRUE(e.game.SystemScreens().Showing(e.game.SaveLoadScreen()));
  e.Click(1100, 60);
  EXPECT_FALSE(e.game.SaveLoadScreen().SaveMode());
}

// The configuration button above quit is there only where the title
// pictures have it: the demo's do, a game without them has no hot spot.
TEST(Extras, TheTitlesConfigurationButtonComesWithItsPicture) {
  for (const bool demo : {false, true}) {
    files::TFileRoots roots;
    roots.programFolder = demo ? ORV_BINARY_DIR "/demo" : testing::TempDir() + "/extras_test_empty";
    roots.userDataFolder = testing::TempDir() + "/extras_test_data";
    std::filesystem::create_directories(roots.programFolder);
    files::Initialise(roots, {});
    {
      const script::TGalleryTables none;
      TExtras e(none, true);
      e.ToMenu();
      e.Click(1110, 625);
      EXPECT_EQ(e.game.SystemScreens().IsOpen(), demo) << demo;
    }
    files::Release();
  }
}

TEST(Extras, QuitAsksAndThenEndsTheProgram) {
  const script::TGalleryTables none;
  TExtras e(none);
  e.ToMenu();
  e.Click(kQuitX, kTitleY);
  EXPECT_TRUE(e.game.SystemScreens().Asking());
  EXPECT_EQ(e.quits, 0);
  e.Click(400, 380);
  EXPECT_EQ(e.quits, 1);
}

}  // namespace
