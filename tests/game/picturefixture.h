#pragma once
// A program folder with small picture packs, and the script side of a story
// with the picture commands registered over a renderer of the game's size.
// Each entry into the choose-transition wait is counted, so tests see which
// changes waited and which joined a batch.
#include <gtest/gtest.h>

#include "../script/modulebuilder.h"
#include "config/inputstate.h"
#include "config/settings.h"
#include "files/files.h"
#include "game/picturecommands.h"
#include "game/scenedraw.h"
#include "gamefolder.h"
#include "graphics/pixel.h"
#include "graphics/voveruv.h"
#include "orvimage/sgencoder.h"
#include "script/scriptgame.h"

namespace gametest {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 720;
constexpr uint32_t kSkyColour = 0x3050A0;
constexpr uint32_t kFloorColour = 0x403020;
constexpr uint32_t kMikaColour = 0x2080E0;
constexpr uint32_t kRenColour = 0xE04040;
// The characters' canvas; drawn centred on the screen at position (0, 0).
constexpr int32_t kCharacterWidth = 64;
constexpr int32_t kCharacterHeight = 128;
constexpr int32_t kCentredX = (kScreenWidth - kCharacterWidth) / 2;
constexpr int32_t kCentredY = (kScreenHeight - kCharacterHeight) / 2;

// A background: sky above, floor below row 480.
inline Bytes Background() {
  TPixelPlane plane{kScreenWidth, kScreenHeight, false, {}};
  for (int32_t y = 0; y < kScreenHeight; ++y) {
    const uint32_t rgb = y < 480 ? kSkyColour : kFloorColour;
    for (int32_t x = 0; x < kScreenWidth; ++x)
      plane.pixels.push_back(graphics::MakePixel(rgb & 0xFF, (rgb >> 8) & 0xFF, rgb >> 16, 255));
  }
  return orvimage::ImageFile({orvimage::RgbChunk(plane, orvimage::kCodingRaw, {})});
}

// A character: an opaque body inside a half-transparent border of 8 pixels.
inline Bytes Character(uint32_t rgb) {
  TPixelPlane plane{kCharacterWidth, kCharacterHeight, true, {}};
  for (int32_t y = 0; y < kCharacterHeight; ++y) {
    for (int32_t x = 0; x < kCharacterWidth; ++x) {
      const bool border = x < 8 || y < 8 || x >= kCharacterWidth - 8 || y >= kCharacterHeight - 8;
      plane.pixels.push_back(
          graphics::MakePixel(rgb & 0xFF, (rgb >> 8) & 0xFF, rgb >> 16, border ? 128 : 255));
    }
  }
  return orvimage::ImageFile({orvimage::RgbChunk(plane, orvimage::kCodingRaw, {})});
}

class TPictureTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder.Pack("misc/bg.pk", {{"room.sg", Background()}});
    folder.Pack("misc/chr.pk", {{"mika.sg", Character(kMikaColour)}, {"ren.sg", Character(kRenColour)}});
    folder.Open();
    renderer.Init(kScreenWidth, kScreenHeight, 1024, 256, 0, {}, 1.0f, nullptr);
    pictures.Register(scripts.interpreter.Commands());
    RegisterTransitions();
    scripts.interpreter.Hooks().composeFrame = [this](script::TStepContext&) { ComposeFrame(); };
  }

  // Every transition is a cut, counted.
  virtual void RegisterTransitions() {
    scripts.interpreter.Commands().RegisterWait(script::kWaitChooseTransition, [this](script::TStepContext&) {
      ++transitions;
      scripts.interpreter.State().waitState = script::kWaitRun;
      scripts.interpreter.State().continueFlag = true;
    });
  }
  virtual void ComposeFrame() { ComposePictures(graphics, &renderer); }

  void TearDown() override { graphics.ReleaseAll(&renderer); }

  void Start(scripttest::TModuleBuilder& start) {
    auto modules = std::make_unique<script::TMemoryModuleSource>();
    modules->Add("start.ocb", start.Build());
    scripts.source.Set(std::move(modules));
    graphics.Resize(&renderer, 1, TGraphicComponent::kSpritePlaces, 0, TGraphicComponent::kUnderOverPlaces,
                    TGraphicComponent::kTopPlaces);
    ASSERT_TRUE(scripts.Boot(settings));
    ASSERT_TRUE(scripts.BeginRun(settings, false));
  }

  // Runs steps; a click arrives at each listed step.
  void Frames(int count, const std::vector<int>& clicks = {}) {
    for (int frame = 0; frame < count; ++frame) {
      input.ClearEvents();
      for (const int at : clicks) {
        if (at == frame) input.leftPressed = 1;
      }
      bool menusChanged = false;
      bool noPacing = false;
      script::TStepContext context{settings, input, menusChanged, noPacing};
      renderer.BeginCueList(true);
      scripts.Step(context);
    }
  }

  uint32_t Pixel(int32_t x, int32_t y) {
    platform::TRect unionRect;
    renderer.Compose(unionRect, nullptr, 0);
    return renderer.BackBuffer()[size_t(y) * kScreenWidth + size_t(x)] & 0xFFFFFF;
  }

  TGameFolder folder{"orv-pictures"};
  TSettings settings;
  TInputState input;
  qelib::TRandom random;
  VOveruv renderer;
  script::TScriptGame scripts{random};
  TGraphicComponent graphics;
  script::TGalleryTables gallery;
  TPictureCommands pictures{
      {graphics, &renderer, scripts.system, scripts.variables, scripts.interpreter, gallery}};
  int transitions = 0;
};

}  // namespace gametest
