#pragma once
// The picture fixture with the real transitions and screen effects in place
// of the counted cuts, a second background, the game's wipe-mask packs, and
// every step composed as the game view does.
#include "game/picturefixture.h"
#include "game/screeneffects.h"
#include "game/transitioncommands.h"

namespace gametest {

constexpr uint32_t kHallColour = 0xE0A040;

inline Bytes Plain(uint32_t rgb, int32_t width = kScreenWidth, int32_t height = kScreenHeight) {
  TPixelPlane plane{width, height, false, {}};
  plane.pixels.assign(size_t(width) * size_t(height),
                      graphics::MakePixel(rgb & 0xFF, (rgb >> 8) & 0xFF, rgb >> 16, 255));
  return orvimage::ImageFile({orvimage::RgbChunk(plane, orvimage::kCodingNibblePalette, {})});
}

class TTransitionTest : public TPictureTest {
protected:
  void SetUp() override {
    TPictureTest::SetUp();
    folder.Pack("misc/bg.pk", {{"room.sg", Background()}, {"hall.sg", Plain(kHallColour)}});
    folder.Pack("misc/grp.pk", {{"trans/dark.sg", Plain(0x000000)}});
  }
  void RegisterTransitions() override {
    transitionCommands.Register(scripts.interpreter.Commands());
    effects.Register(scripts.interpreter.Commands());
    pictures.SetScrollHook(
        [this](const TBackgroundScroll& scroll) { transitionCommands.ScrollAfterTransition(scroll); });
    pictures.SetViewScrollHook(
        [this](const TViewRect& view, int32_t frames) { transitionCommands.ScrollViewInto(view, frames); });
  }
  void ComposeFrame() override {
    transitionCommands.DrawPictures();
    effects.Draw();
  }

  // Back to a fresh story for the next case of a table.
  void Fresh() {
    settings.NoWipe = settings.NoEffect = settings.OLSync = settings.Skip = false;
    transitionCommands.Reset();
    effects.Reset();
    graphics.ReleaseAll(&renderer);
  }

  // Steps, each composed like a frame of the game.
  void Run(int count) {
    for (int frame = 0; frame < count; ++frame) {
      Frames(1);
      platform::TRect unionRect;
      renderer.Compose(unionRect, nullptr, 0);
    }
  }
  uint32_t Shown(int32_t x, int32_t y) const {
    return renderer.BackBuffer()[size_t(y) * kScreenWidth + size_t(x)] & 0xFFFFFF;
  }
  float Global(int32_t index) { return *scripts.variables.Resolve(script::VariableRef("GLO", index)); }

  TTransitionCommands transitionCommands{{graphics, &renderer, scripts.interpreter, scripts.variables}};
  TScreenEffects effects{{graphics, &renderer, scripts.interpreter, random}};
};

}  // namespace gametest
