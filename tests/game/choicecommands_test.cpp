// Choices: rows chosen by pointer or keys, disabled rows, the result in
// TMP 255 and the jump to the chosen target; the rows on the picture; a rich
// choice's preview, voice and picture; the system sounds.
#include "game/choicecommands.h"

#include <gtest/gtest.h>

#include "../glyphs/fakerasteriser.h"
#include "files/files.h"
#include "graphics/voveruv.h"
#include "platform/audio/headlessaudiodevice.h"
#include "sound/gamechannels.h"
#include "sound/pxwriter.h"
#include "sound/soundfiles.h"
#include "sound/soundsystem.h"
#include "storyfixture.h"
#include "text/fontparameter.h"

namespace {

using gametest::Modules;
using gametest::TStory;
using gametest::Utf8Text;
using scripttest::F;
using scripttest::TModuleBuilder;

constexpr uint32_t kGlo1 = script::VariableRef("GLO", 1);
constexpr uint32_t kGlo241 = script::VariableRef("GLO", 241);
constexpr uint32_t kTmp255 = script::VariableRef("TMP", 255);

// Three choices of set 5; choice i sets GLO 1 to 10 + i. GLO 241 starts as
// the given mask.
std::unique_ptr<script::TModuleSource> ThreeChoices(float mask) {
  TModuleBuilder start;
  start.Op(script::op::kSet, {kGlo241, script::kAssignSet, F(mask)});
  const uint32_t label = start.AddText({'A' << 8});
  const int32_t choice = start.Op(script::op::kChoice, {5, 3, label, 0, label, 0, label, 0});
  std::vector<int32_t> targets;
  for (int i = 0; i < 3; ++i) {
    targets.push_back(start.Op(script::op::kSet, {kGlo1, script::kAssignSet, F(10.0f + i)}));
    start.Op(script::op::kWait, {F(0.0f)});
  }
  for (int i = 0; i < 3; ++i) start.Patch(choice, 3 + 2 * i, static_cast<uint32_t>(targets[i]));
  return Modules(start);
}

struct Choices : ::testing::Test {
  void Begin(float mask) {
    story = std::make_unique<TStory>(ThreeChoices(mask));
    ASSERT_TRUE(story->game.Boot());
    ASSERT_TRUE(story->game.Start());
    Frame();
  }
  void Frame() {
    bool menusChanged = false;
    bool noPacing = false;
    story->game.Step(menusChanged, noPacing);
    story->input.ClearEvents();
  }
  float Var(uint32_t ref) { return *story->game.Scripts().variables.Resolve(ref); }
  std::unique_ptr<TStory> story;
};

// With three rows they start at y = 204, 268 and 332: a click in the middle
// of the second chooses it.
TEST_F(Choices, AClickOnARowChoosesItAndJumps) {
  Begin(0.0f);
  ASSERT_EQ(story->game.Choices().Choices().size(), 3u);
  EXPECT_EQ(story->game.Scripts().interpreter.State().waitState, script::kWaitChoice);
  TInputState& input = story->input;
  input.mouseX = 640;
  input.mouseY = 268 + 32;
  input.leftPressed = input.leftDown = 1;
  Frame();
  EXPECT_EQ(story->game.Choices().Selection(), 1);
  input.leftDown = 0;
  Frame();
  EXPECT_EQ(Var(kTmp255), 1.0f);
  Frame();
  EXPECT_EQ(Var(kGlo1), 11.0f);
  EXPECT_TRUE(story->game.Scripts().readState.Contains(1, 5, 1));
}

// A disabled row is passed over by the keys and the mask reads 0 afterwards.
TEST_F(Choices, KeysPassOverADisabledRow) {
  Begin(1.0f);  // bit 0: the first choice
  EXPECT_EQ(Var(kGlo241), 0.0f);
  EXPECT_TRUE(story->game.Choices().Choices()[0].disabled);
  story->input.downPressed = 1;
  Frame();
  EXPECT_EQ(story->game.Choices().Selection(), 1);
  story->input.upPressed = 1;
  Frame();
  EXPECT_EQ(story->game.Choices().Selection(), 2);  // wraps past the first
  story->input.leftPressed = story->input.leftByKey = 1;
  Frame();
  Frame();
  EXPECT_EQ(Var(kGlo1), 12.0f);
}

// The count operand: negative or above 8 means 8, and never more rows than
// the instruction holds records for. A choice without rows cannot be
// answered, so the story goes on with the next instruction at once.
TEST(ChoiceRows, TheCountIsClampedToEightAndToTheRecordsPresent) {
  struct TCase {
    int32_t count;
    int32_t records;
    size_t rows;
  };
  for (const TCase c :
       {TCase{12, 12, 8}, TCase{-1, 3, 3}, TCase{5, 2, 2}, TCase{3, 3, 3}, TCase{0, 3, 0}, TCase{4, 0, 0}}) {
    TModuleBuilder start;
    const uint32_t label = start.AddText({'A' << 8});
    std::vector<uint32_t> words = {1, static_cast<uint32_t>(c.count)};
    for (int32_t i = 0; i < c.records; ++i) words.insert(words.end(), {label, 0});
    start.Op(script::op::kChoice, words);
    start.Op(script::op::kSet, {kGlo1, script::kAssignSet, F(7.0f)});
    start.Op(script::op::kWait, {F(0.0f)});
    TStory story(Modules(start));
    ASSERT_TRUE(story.game.Boot());
    ASSERT_TRUE(story.game.Start());
    story.Frames(1);
    EXPECT_EQ(story.game.Choices().Choices().size(), c.rows) << c.count << " " << c.records;
    const bool wentOn = *story.game.Scripts().variables.Resolve(kGlo1) == 7.0f;
    EXPECT_EQ(wentOn, c.rows == 0) << c.count << " " << c.records;
  }
}

// Sound 4 when the rows appear, 3 whenever the selection moves (keys or
// pointer), 1 when a row is pressed.
TEST_F(Choices, SystemSoundsMarkTheRowsTheSelectionAndThePress) {
  std::vector<int32_t> sounds;
  story = std::make_unique<TStory>(ThreeChoices(0.0f));
  story->game.Scripts().interpreter.Hooks().playSystemSound = [&](script::TStepContext&, int32_t sound) {
    sounds.push_back(sound);
  };
  ASSERT_TRUE(story->game.Boot());
  ASSERT_TRUE(story->game.Start());
  Frame();
  EXPECT_EQ(sounds, (std::vector<int32_t>{4}));
  story->input.downPressed = 1;
  Frame();
  Frame();  // nothing moved
  EXPECT_EQ(sounds, (std::vector<int32_t>{4, 3}));
  TInputState& input = story->input;
  input.mouseX = 640;
  input.mouseY = 268 + 10;
  input.leftPressed = input.leftDown = 1;
  Frame();
  EXPECT_EQ(sounds, (std::vector<int32_t>{4, 3, 3, 1}));
}

// A story over the demo's packs (frame images, pictures, voices) with a
// renderer of the game's size, fonts that need no installed face, and a
// headless sound system.
class ChoiceScene : public ::testing::Test {
protected:
  void SetUp() override {
    files::TFileRoots roots;
    roots.programFolder = ORV_BINARY_DIR "/demo";
    roots.userDataFolder = testing::TempDir() + "/choicecommands_test_data";
    files::Initialise(roots, {});
    sound.Open(kStreamChannelCount, kBankCount, 1);
    renderer.Init(kWidth, kHeight, 1024, 256, kFontSlotCount, MakeFontParameters(1.0f, 0, "", 0), 1.0f,
                  &fonts);
  }
  void TearDown() override {
    game.reset();
    sound.Close();
    files::Release();
  }
  void Start(TModuleBuilder& start) {
    TGameServices services{settings, input, random};
    services.renderer = &renderer;
    services.sound = &sound;
    services.modules = Modules(start);
    game = std::make_unique<TGame>(std::move(services));
    ASSERT_TRUE(game->Boot());
    ASSERT_TRUE(game->Start());
  }
  void Frame() {
    renderer.BeginCueList(true);
    bool menusChanged = false;
    bool noPacing = false;
    game->Step(menusChanged, noPacing);
    input.ClearEvents();
  }
  const uint32_t* Picture() {
    platform::TRect changed;
    renderer.Compose(changed, nullptr, 0);
    return renderer.BackBuffer();
  }
  bool DumpHas(const std::string& line) { return game->Dump().find(line) != std::string::npos; }

  static constexpr int32_t kWidth = 1280;
  static constexpr int32_t kHeight = 720;
  fixtures::TFakeRasteriser fonts;
  VOveruv renderer;
  platform::THeadlessAudioDevice device;
  TSoundSystem sound{&device, FileLayerSoundServices()};
  TSettings settings;
  TInputState input;
  qelib::TRandom random;
  std::unique_ptr<TGame> game;
};

// Three rows of 64 pixels from y = 204, the pointer's row lit, the
// disabled third row at half the frame's opacity; labels centred on
// x = 640, white, and grey on the disabled row.
TEST_F(ChoiceScene, ThreeRowsFrom204WithCentredLabelsAndAGreyDisabledRow) {
  TModuleBuilder start;
  start.Op(script::op::kSet, {kGlo241, script::kAssignSet, F(4.0f)});
  const uint32_t label = Utf8Text(start, "はい");
  start.Op(script::op::kChoice, {1, 3, label, 0, label, 0, label, 0});
  Start(start);
  Frame();
  input.mouseX = 100;
  input.mouseY = 300;
  Frame();
  ASSERT_EQ(game->Choices().Selection(), 1);
  const uint32_t* picture = Picture();
  const auto at = [&](int32_t x, int32_t y) { return picture[size_t(y) * kWidth + size_t(x)] & 0xFFFFFFu; };
  const uint32_t base = at(100, 204), lit = at(100, 268), disabled = at(100, 332);
  EXPECT_EQ(at(100, 203), 0u);
  EXPECT_NE(base, 0u);
  EXPECT_EQ(at(100, 266), base);
  EXPECT_NE(lit, base);
  EXPECT_EQ(at(100, 330), lit);
  EXPECT_NE(disabled, 0u);
  EXPECT_LT(disabled & 0xFF, base & 0xFF);  // half as much of the frame's blue
  EXPECT_EQ(at(100, 394), disabled);
  EXPECT_EQ(at(100, 396), 0u);

  for (int32_t row = 0; row < 3; ++row) {
    const uint32_t colour = row == 2 ? 0x808080u : 0xFFFFFFu;
    int32_t left = kWidth, right = -1;
    for (int32_t y = 204 + 64 * row; y < 268 + 64 * row; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        if (at(x, y) != colour) continue;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    ASSERT_GE(right, left) << "row " << row;
    EXPECT_EQ(left + right + 1, 2 * 640) << "row " << row << ": " << left << " to " << right;
  }
}

// Selecting a rich row types its preview one character per frame from the
// first again, starts its voice and fades its picture in with the hover
// counter; the picture goes when the choice ends. A row without a preview
// shows none.
TEST_F(ChoiceScene, ARichRowTypesItsPreviewPlaysItsVoiceAndFadesItsPicture) {
  TModuleBuilder start;
  const uint32_t label = Utf8Text(start, "はい"), speaker = Utf8Text(start, "ミナ");
  const uint32_t body = Utf8Text(start, "あいうえお");
  const uint32_t none = script::kDefaultWord;
  const int32_t choice =
      start.Op(script::op::kChoiceEx, {1, 2, label, 0, start.AddName("night"), speaker, body,
                                       start.AddName("mi_0001"), label, 0, none, none, none, none});
  const int32_t after = start.Op(script::op::kWait, {F(0.0f)});
  start.Patch(choice, 3, static_cast<uint32_t>(after));
  start.Patch(choice, 9, static_cast<uint32_t>(after));
  Start(start);
  Frame();
  EXPECT_EQ(game->Choices().Preview(), nullptr);
  EXPECT_TRUE(DumpHas("list=3 place=0 name=night.sg sequence=- step=0 x=0 y=0 opacity=0.000"))
      << game->Dump();

  input.downPressed = 1;
  for (int32_t frame = 1; frame <= 7; ++frame) {
    Frame();
    ASSERT_NE(game->Choices().Preview(), nullptr);
    // The body, then the closing bracket a named page gets.
    EXPECT_EQ(game->Choices().Preview()->RevealedCount(), std::min(frame, 6)) << frame;
  }
  EXPECT_TRUE(sound.IsPlaying(0));
  EXPECT_TRUE(DumpHas("list=3 place=0 name=night.sg sequence=- step=0 x=0 y=0 opacity=0.233"))
      << game->Dump();

  input.downPressed = 1;
  Frame();
  EXPECT_EQ(game->Choices().Preview(), nullptr);
  input.upPressed = 1;
  Frame();
  EXPECT_EQ(game->Choices().Preview()->RevealedCount(), 1);

  input.leftPressed = input.leftByKey = 1;
  Frame();
  Frame();
  EXPECT_FALSE(DumpHas("name=night")) << game->Dump();
}

// A game loaded while a rich row is hovered leaves neither rows nor the
// row's picture on the screen.
TEST_F(ChoiceScene, ALoadDuringAChoiceTakesItsPictureAway) {
  TModuleBuilder start;
  const uint32_t label = Utf8Text(start, "はい");
  const uint32_t none = script::kDefaultWord;
  start.Op(script::op::kChoiceEx, {1, 1, label, 0, start.AddName("night"), none, none, none});
  start.Op(script::op::kWait, {F(0.0f)});
  Start(start);
  Frame();
  input.downPressed = 1;
  Frame();
  ASSERT_TRUE(DumpHas("name=night.sg")) << game->Dump();
  game->PrepareReload();
  Frame();
  EXPECT_TRUE(game->Choices().Choices().empty());
  EXPECT_FALSE(DumpHas("name=night")) << game->Dump();
}

// The system sounds are tracks of bank 0: the rows appearing play track 4.
TEST_F(ChoiceScene, TheRowsAppearingPlayTrackFourOfTheSystemBank) {
  TPxTrackData track = MakePcmTrack(std::vector<int16_t>(4800, 1000), 1, 48000);
  track.number = 4;  // the bank holds no other track
  ASSERT_TRUE(sound.LoadBank(TVoicePlayer::kSystemBank, WritePx({track}, std::nullopt)));
  TModuleBuilder start;
  const uint32_t label = Utf8Text(start, "はい");
  start.Op(script::op::kChoice, {1, 1, label, 0});
  Start(start);
  EXPECT_EQ(sound.BankVoicesPlaying(TVoicePlayer::kSystemBank), 0);
  Frame();
  EXPECT_EQ(sound.BankVoicesPlaying(TVoicePlayer::kSystemBank), 1);
}

// A choice whose rows were lit fades into what follows: after the confirming
// click the story waits for a 30-frame cross-fade, then goes on.
TEST(ChoiceCrossFade, AConfirmedChoiceFadesIntoTheScene) {
  TSettings settings;
  TInputState input;
  qelib::TRandom random;
  VOveruv renderer;
  renderer.Init(1280, 720, 1024, 256, 0, {}, 1.0f, nullptr);
  TGameServices services{settings, input, random};
  services.renderer = &renderer;
  services.modules = ThreeChoices(0.0f);
  TGame game(std::move(services));
  ASSERT_TRUE(game.Boot());
  ASSERT_TRUE(game.Start());
  auto frame = [&] {
    bool menusChanged = false, noPacing = false;
    renderer.BeginCueList(true);
    game.Step(menusChanged, noPacing);
    input.ClearEvents();
    platform::TRect unionRect;
    renderer.Compose(unionRect, nullptr, 0);
  };
  frame();
  input.mouseX = 640;
  input.mouseY = 268 + 32;
  input.leftPressed = input.leftDown = 1;
  frame();
  input.leftDown = 0;
  frame();
  frame();
  EXPECT_EQ(game.Scripts().interpreter.State().waitState, script::kWaitTransition);
  EXPECT_EQ(*game.Scripts().variables.Resolve(kGlo1), 0.0f);
  EXPECT_EQ(game.Transitions().Current().length, kChoiceCrossFadeFrames);
  for (int i = 0; i < kChoiceCrossFadeFrames && game.Transitions().Running(); ++i) frame();
  EXPECT_FALSE(game.Transitions().Running());
  EXPECT_EQ(*game.Scripts().variables.Resolve(kGlo1), 11.0f);
}

}  // namespace
