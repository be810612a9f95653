// The configuration screen and the page screens over the demo's pictures and
// hint table, drawn by a renderer with the pinned font.
#include <gtest/gtest.h>

#include <memory>

#include "files/files.h"
#include "game/game.h"
#include "graphics/voveruv.h"
#include "platform/headless/headless.h"
#include "script/reservedvariables.h"
#include "storyfixture.h"
#include "support/golden.h"
#include "text/fontparameter.h"
#include "translate/languages.h"

namespace {

using scripttest::TModuleBuilder;

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr int32_t kPlaceVariable = 193;  // character c's place: 193 + c
constexpr int32_t kPageVariable = 198;
constexpr int32_t kMaskVariable = 199;
constexpr int32_t kOwnedRow0 = 220;
// Place 4 of the map, 199 pixels square.
constexpr int32_t kPlaceX = 272;
constexpr int32_t kPlaceY = 226;
// Character c's looks in slots 257 + 3c (normal), 258 + 3c (rollover).
constexpr int32_t kCharacterNormal = 257;
constexpr int32_t kCharacterRollover = 258;

class PageScreens : public ::testing::Test {
protected:
  void SetUp() override {
    files::TFileRoots roots;
    roots.programFolder = ORV_BINARY_DIR "/demo";
    roots.userDataFolder = testing::TempDir() + "/pagescreens_test_data";
    files::Initialise(roots, {});
    fonts = headless.OpenGlyphRasteriser();
    renderer.Init(kWidth, kHeight, 1024, 256, kFontSlotCount,
                  MakeFontParameters(1.0f, 0, "", kDecorationShadow), 1.0f, fonts.get());
  }
  void TearDown() override { files::Release(); }

  // A story that waits for a click, opens the page screen with the words
  // (a count word, then the words) and then waits.
  void Open(std::initializer_list<uint32_t> words) { OpenInTurn({words}); }
  // The same with one page screen after the other.
  void OpenInTurn(std::initializer_list<std::initializer_list<uint32_t>> screens) {
    TModuleBuilder start;
    start.Op(script::op::kWait, {scripttest::F(0.0f)});
    std::vector<uint8_t>& code = start.Image().code;
    const auto put = [&code](uint32_t value, int bytes) {
      for (int i = 0; i < bytes; ++i) code.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    for (const std::initializer_list<uint32_t>& words : screens) {
      put(script::op::kPageScreen, 2);
      put(static_cast<uint32_t>(8 + 4 * words.size()), 2);
      put(static_cast<uint32_t>(words.size()), 4);
      for (const uint32_t word : words) put(word, 4);
    }
    start.Op(script::op::kWait, {scripttest::F(0.0f)});
    TGameServices services{settings, input, random};
    services.renderer = &renderer;
    services.modules = gametest::Modules(start);
    services.translator = translator;
    game = std::make_unique<TGame>(std::move(services));
    ASSERT_TRUE(game->Boot());
    ASSERT_TRUE(game->Start());
    Step();  // the first wait
  }
  float& Variable(int32_t index) { return game->Scripts().variables.Area()[size_t(index)]; }
  float Result() { return *game->Scripts().variables.Resolve(script::kResult); }
  void Step() {
    renderer.BeginCueList(true);
    bool menusChanged = false, noPacing = false;
    game->Step(menusChanged, noPacing);
    input.ClearEvents();
  }
  // The wait before the screen ends with this click; the screen opens.
  void Start() {
    input.leftPressed = 1;
    Step();
  }
  void Steps(int count) {
    for (int i = 0; i < count; ++i) Step();
  }
  void Move(int32_t x, int32_t y) {
    input.mouseX = x;
    input.mouseY = y;
    Step();
  }
  void Click(int32_t x, int32_t y) {
    input.leftPressed = input.leftDown = 1;
    Move(x, y);
    input.leftDown = 0;
    Move(x, y);
  }
  // The opacity of the first image item showing the slot, or -1.
  float SlotOpacity(int32_t slot) const {
    for (const TCue& cue : renderer.Cues().Current()) {
      if (cue.kind == kCueImage && cue.slot == slot) return cue.opacity;
    }
    return -1.0f;
  }
  TPixelPlane Picture() {
    renderer.ComposeWithoutOutput();
    return golden::OpaquePicture(renderer.BackBuffer(), kWidth, kHeight);
  }
  bool Showing() const { return game->PageScreens().Showing() >= 0; }

  platform::THeadlessPlatform headless;
  std::unique_ptr<platform::TGlyphRasteriser> fonts;
  VOveruv renderer;
  TSettings settings;
  TInputState input;
  qelib::TRandom random;
  std::unique_ptr<TGame> game;
  translate::TTranslator* translator = nullptr;
};

TEST_F(PageScreens, TheMapHighlightsTheHalfPlaceUnderThePointerAndAnswersWithItsCharacter) {
  struct TCase {
    int32_t x;
    int32_t lit, dimmed;
  };
  for (const TCase& t : {TCase{kPlaceX + 40, 0, 1}, TCase{kPlaceX + 160, 1, 0}}) {
    Open({0});
    for (int32_t c = 0; c < 5; ++c) Variable(kPlaceVariable + c) = 9.0f;
    Variable(kPlaceVariable + 0) = 4.0f;
    Variable(kPlaceVariable + 1) = 4.0f;
    Start();
    Move(t.x, kPlaceY + 100);
    EXPECT_EQ(SlotOpacity(kCharacterRollover + 3 * t.lit), 1.0f) << t.x;
    EXPECT_EQ(SlotOpacity(kCharacterNormal + 3 * t.dimmed), 0.5f) << t.x;
    Click(t.x, kPlaceY + 100);
    EXPECT_EQ(Result(), static_cast<float>(t.lit));
    EXPECT_FALSE(Showing());
  }
}

// With the keys, right of a place holding two characters lies its
// right-hand character and left of it the left-hand one; Enter picks the
// one that has the focus.
TEST_F(PageScreens, TheKeysReachEitherCharacterOfAPlaceForTwo) {
  for (const bool right : {true, false}) {
    Open({0});
    for (int32_t c = 0; c < 5; ++c) Variable(kPlaceVariable + c) = 9.0f;
    Variable(kPlaceVariable + 0) = 4.0f;
    Variable(kPlaceVariable + 1) = 4.0f;
    Start();
    Steps(20);
    Move(kPlaceX + 40, kPlaceY + 100);  // the focus follows the pointer onto the place
    input.rightKeyPressed = 1;
    Step();
    if (!right) {
      input.leftKeyPressed = 1;
      Step();
    }
    EXPECT_EQ(SlotOpacity(kCharacterRollover + 3 * (right ? 1 : 0)), 1.0f) << right;
    input.leftPressed = input.leftByKey = input.leftDown = 1;
    Step();
    input.leftDown = 0;
    Step();
    EXPECT_EQ(Result(), right ? 1.0f : 0.0f);
    EXPECT_FALSE(Showing());
  }
}

TEST_F(PageScreens, AnEmptyPlaceCannotBePickedAndARightClickAnswersNobody) {
  Open({0, 193, 194, 195, 196, 197});
  for (int32_t c = 0; c < 5; ++c) Variable(kPlaceVariable + c) = 9.0f;
  Variable(kPlaceVariable + 2) = 7.0f;
  Start();
  Click(kPlaceX + 100, kPlaceY + 100);
  EXPECT_TRUE(Showing());
  input.rightPressed = 1;
  Step();
  EXPECT_FALSE(Showing());
  EXPECT_EQ(Result(), 5.0f);
}

// One right click ends one screen: the hint board the story opens after the
// map does not take the click that closed the map.
TEST_F(PageScreens, ARightClickClosesOnlyTheScreenItLandsOn) {
  OpenInTurn({{0}, {1}});
  Variable(kMaskVariable) = 0b1111;
  Start();
  input.rightPressed = 1;
  Step();
  EXPECT_EQ(Result(), 5.0f);
  EXPECT_TRUE(Showing());
  input.rightPressed = 1;
  Step();
  EXPECT_EQ(Result(), 65535.0f);
  EXPECT_FALSE(Showing());
}

// The picture the screen opened over lies over it at 14/15, 13/15, … and is
// gone from the 15th step on.
TEST_F(PageScreens, TheOldPictureFadesOutInFifteenSteps) {
  constexpr int32_t kOldPicture = 98;
  Open({0});
  Start();
  std::vector<float> opacities{SlotOpacity(kOldPicture)};
  for (int i = 0; i < 15; ++i) {
    Step();
    opacities.push_back(SlotOpacity(kOldPicture));
  }
  EXPECT_FLOAT_EQ(opacities[0], 14.0f / 15.0f);
  EXPECT_FLOAT_EQ(opacities[13], 1.0f / 15.0f);
  EXPECT_EQ(opacities[14], -1.0f);
  EXPECT_EQ(opacities[15], -1.0f);
}

TEST_F(PageScreens, TheMapGolden) {
  Open({0});
  for (int32_t c = 0; c < 5; ++c) Variable(kPlaceVariable + c) = 9.0f;
  Variable(kPlaceVariable + 0) = 4.0f;
  Variable(kPlaceVariable + 1) = 4.0f;
  Variable(kPlaceVariable + 2) = 7.0f;
  Variable(kPlaceVariable + 3) = 0.0f;
  Start();
  Steps(20);  // past the fade
  Move(kPlaceX + 40, kPlaceY + 100);
  EXPECT_TRUE(golden::MatchesGolden(Picture(), "page_map"));
}

// The page shown: the page variable's page when its bit is in the mask, else
// the lowest page allowed; any page variable value stays inside the table.
TEST_F(PageScreens, TheHintBoardOpensOnAnAllowedPageAndWritesItBack) {
  struct TCase {
    float page;
    float mask;
    float shown;
  };
  for (const TCase& t : {TCase{1, 0b0110, 1}, TCase{0, 0b0110, 1}, TCase{3, 0b1000, 3},
                         TCase{1e9f, 0b0101, 0}, TCase{-7, 0b0100, 2}, TCase{300000, 0, 3}}) {
    Open({1});
    Variable(kPageVariable) = t.page;
    Variable(kMaskVariable) = t.mask;
    Start();
    input.rightPressed = 1;
    Step();
    EXPECT_EQ(Result(), 65535.0f) << t.page;
    EXPECT_EQ(Variable(kPageVariable), t.shown) << t.page;
  }
}

TEST_F(PageScreens, AnOwnedHintIsChosenAndAHintNotOwnedCannotBe) {
  Open({1});
  Variable(kMaskVariable) = 0b1111;
  Variable(kPageVariable) = 2;
  Variable(kOwnedRow0 + 2) = 2;  // row 0 of page 2: two hints had
  Start();
  // Row 0, column 2 exists on page 2 but is not had: pointing shows its text.
  Move(564 + 220 + 50, 96 + 50);
  EXPECT_EQ(SlotOpacity(260), 1.0f);
  Click(564 + 220 + 50, 96 + 50);
  EXPECT_TRUE(Showing());
  Click(564 + 110 + 50, 96 + 50);
  EXPECT_FALSE(Showing());
  EXPECT_EQ(Result(), 7.0f);
}

// Played in the demo's English, the pointed hint's text is the translation's.
TEST_F(PageScreens, APointedHintShowsInTheLanguagePlayed) {
  translate::TTranslator english = translate::OpenTranslation("en", {ORV_BINARY_DIR "/demo"}, {});
  translator = &english;
  Open({1});
  Variable(kMaskVariable) = 0b1111;
  Variable(kPageVariable) = 2;
  Start();
  Move(564 + 220 + 50, 96 + 50);
  const auto& overlay = game->PageScreens().HintBoard().HintOverlay();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(*overlay, (TTextOverlay{"", "Search the harbour\nwarehouse", "en"}));
  Move(10, 10);
  EXPECT_FALSE(game->PageScreens().HintBoard().HintOverlay());
  game.reset();
}

// Variable words far outside the area are clamped into it.
TEST_F(PageScreens, VariableWordsOutsideTheAreaStayInside) {
  Open({1, 0xFFFFFFF0u, 100000, 0x7FFFFFFF, 5, 5, 5, 5, 0x80000000u, 3839, 3839, 3839, 3839});
  Start();
  input.rightPressed = 1;
  Step();
  EXPECT_EQ(Result(), 65535.0f);
}

TEST_F(PageScreens, TheMainMenuOpensTheConfigurationScreenAndAnswers) {
  Open({2});
  Variable(192) = 2;  // the second answer disabled
  Start();
  Steps(15);
  Click(157 + 40, 329 + 40);
  EXPECT_TRUE(Showing());
  Click(270 + 40, 611 + 40);
  EXPECT_TRUE(game->SystemScreens().IsOpen());
  Step();
  EXPECT_TRUE(golden::MatchesGolden(Picture(), "config_screen"));
  Click(1168 + 40, 650 + 20);  // back to the menu
  EXPECT_FALSE(game->SystemScreens().IsOpen());
  Click(45 + 40, 310 + 40);
  EXPECT_FALSE(Showing());
  EXPECT_EQ(Result(), 0.0f);
}

}  // namespace
