// A saved game loaded while the game it replaces is in the middle of a
// picture change, a screen effect, a scroll or a page screen: the load goes
// through the save system as every load command does, and the loaded game
// must stand alone on the next frame.
#include <gtest/gtest.h>

#include <memory>

#include "game/game.h"
#include "gamefolder.h"
#include "graphics/pixel.h"
#include "graphics/voveruv.h"
#include "orvimage/sgencoder.h"
#include "platform/headless/headless.h"
#include "storyfixture.h"
#include "text/fontparameter.h"

namespace {

using scripttest::F;
using scripttest::TModuleBuilder;
namespace op = script::op;

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr uint32_t kRoomColour = 0x3050A0;
constexpr uint32_t kHallColour = 0xE0A040;
constexpr int32_t kSlot = 0;
// Frames from the click that ends the saved page to the load.
constexpr int kFramesIntoTheChange = 4;

std::vector<uint8_t> Plain(uint32_t rgb) {
  TPixelPlane plane{kWidth, kHeight, false, {}};
  plane.pixels.assign(size_t(kWidth) * size_t(kHeight),
                      graphics::MakePixel(rgb & 0xFF, (rgb >> 8) & 0xFF, rgb >> 16, 255));
  return orvimage::ImageFile({orvimage::RgbChunk(plane, orvimage::kCodingNibblePalette, {})});
}

uint32_t Packed(int32_t x, int32_t y) { return (uint32_t(y) << 16) | uint16_t(x); }

class Reload : public ::testing::Test {
protected:
  void SetUp() override {
    folder.Pack("misc/bg.pk", {{"room.sg", Plain(kRoomColour)}, {"hall.sg", Plain(kHallColour)}});
    folder.Open();
    settings.FontSpeed = 0;
    fonts = headless.OpenGlyphRasteriser();
    renderer.Init(kWidth, kHeight, 1024, 256, kFontSlotCount,
                  MakeFontParameters(1.0f, 0, "", kDecorationShadow), 1.0f, fonts.get());
  }
  void TearDown() override { game.reset(); }

  // The room, a page (the save point), then the change the page's click
  // starts, and a long wait.
  void Play(const std::function<void(TModuleBuilder&)>& change) {
    TModuleBuilder start;
    start.Op(op::kBg, {start.AddName("room"), 1});
    const uint32_t text = gametest::Utf8Text(start, "部屋。");
    start.Op(op::kCurrentMessage, {text});
    const int32_t message = start.Op(op::kMessage, {0, text});
    change(start);
    start.Op(op::kWait, {F(100.0f)});
    start.Messages({uint32_t(message)});
    TGameServices services{settings, input, random};
    services.renderer = &renderer;
    services.modules = gametest::Modules(start);
    game = std::make_unique<TGame>(std::move(services));
    ASSERT_TRUE(game->Boot());
    ASSERT_TRUE(game->Start());
  }
  void Frame(bool click = false) {
    input.ClearEvents();
    input.leftPressed = click ? 1 : 0;
    renderer.BeginCueList(true);
    bool menusChanged = false, noPacing = false;
    game->Step(menusChanged, noPacing);
    platform::TRect unionRect;
    renderer.Compose(unionRect, nullptr, 0);
  }
  uint32_t Shown(int32_t x, int32_t y) const {
    return renderer.BackBuffer()[size_t(y) * kWidth + size_t(x)] & 0xFFFFFF;
  }

  gametest::TGameFolder folder{"orv-reload"};
  platform::THeadlessPlatform headless;
  std::unique_ptr<platform::TGlyphRasteriser> fonts;
  VOveruv renderer;
  TSettings settings;
  TInputState input;
  qelib::TRandom random;
  std::unique_ptr<TGame> game;
};

// Saved at the room's page, the game goes on into the change and is loaded
// in its middle: nothing of the change runs on, nothing is offset, the
// next scroll or transition starts afresh, no page screen claims the
// picture, and the next frame shows the room from edge to edge.
TEST_F(Reload, ALoadInTheMiddleOfAChangeLeavesNothingOfIt) {
  struct TCase {
    const char* name;
    std::function<void(TModuleBuilder&)> change;
    int32_t waitBefore;
  };
  const TCase cases[] = {
      {"cross-fade running",
       [](TModuleBuilder& m) {
         m.Op(op::kBg, {m.AddName("hall"), 2});
       },
       script::kWaitTimed},
      {"waiting wipe",
       [](TModuleBuilder& m) {
         m.Op(op::kBg, {m.AddName("hall"), 3});
       },
       script::kWaitTransition},
      {"shake", [](TModuleBuilder& m) { m.Op(op::kShake, {0}); }, script::kWaitShake},
      {"quake",
       [](TModuleBuilder& m) {
         m.Op(op::kQuake, {F(0.0f), F(5.0f), F(0.2f), F(5.0f), F(64.0f), F(0.25f), 3});
       },
       script::kWaitQuake},
      {"scroll delay",
       [](TModuleBuilder& m) {
         m.Op(op::kBgScroll, {m.AddName("hall"), Packed(0, 0), Packed(-100, 0), F(2.0f), F(2.0f), 1});
       },
       script::kWaitScrollDelay},
      {"scroll",
       [](TModuleBuilder& m) {
         m.Op(op::kBgScroll, {m.AddName("hall"), Packed(0, 0), Packed(-100, 0), F(0.0f), F(5.0f), 1});
       },
       script::kWaitScroll},
      {"page screen showing",
       [](TModuleBuilder& m) {
         m.Op(op::kPageScreen, {1, 2});
       },
       script::kWaitPageScreenFirst + 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Play(c.change);
    Frame();
    Frame();
    ASSERT_TRUE(game->Saves().SaveSlot(kSlot, 0, true));
    Frame(true);
    for (int i = 0; i < kFramesIntoTheChange; ++i) Frame();
    ASSERT_EQ(game->Scripts().interpreter.State().waitState, c.waitBefore);

    ASSERT_TRUE(game->Saves().LoadAndResume(kSlot));
    Frame();
    const script::TInterpreterState& state = game->Scripts().interpreter.State();
    EXPECT_FALSE(game->Transitions().Running());
    EXPECT_EQ(game->PageScreens().Showing(), -1);
    EXPECT_EQ(state.resumeState, script::kWaitRun);
    EXPECT_EQ(state.waitState, script::kWaitPageEnd);
    for (const int32_t x : {0, kWidth / 2, kWidth - 1}) EXPECT_EQ(Shown(x, 40), kRoomColour) << x;
    game.reset();
  }
}

}  // namespace
