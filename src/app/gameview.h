#pragma once
// The game as the frame loop sees it: the running story's step, the
// renderer's composition of the changed cells, and their presentation in the
// window. The renderer lasts the whole program; the story is replaced at
// every run.
#include <functional>
#include <memory>
#include <vector>

#include "config/inputstate.h"
#include "config/settings.h"
#include "graphics/voveruv.h"
#include "platform/fonts/glyphrasteriser.h"
#include "platform/fonts/textshaper.h"
#include "platform/platform.h"
#include "shell/frameloop.h"

class TGame;

// The renderer's sizes at start-up: the logical screen, its image slots, the
// draw-list capacity.
constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 720;
constexpr int32_t kImageSlotCount = 1024;
constexpr int32_t kCueCapacity = 256;
constexpr float kRenderScale = 1.0f;

class TGameView : public TFrameClient {
public:
  TGameView(platform::TPlatform& platform, TShellState& state, TSettings& settings, TInputState& input);

  bool Step(bool& menusChanged, bool& noPacing) override;
  std::span<const platform::TRect> Compose() override;
  void Present(std::span<const platform::TRect> rects) override;
  void SettingsChanged(const TSettings& before) override;

  // The story the steps run; null between runs.
  void SetStory(TGame* running) { story = running; }
  TGame* Story() const { return story; }

  // The window's client size changed; the whole picture is shown again.
  void SetWindowSize(int32_t width, int32_t height);
  // The picture at the window's size.
  platform::TPicture Picture() const;
  VOveruv* Renderer() { return &renderer; }
  // The installed Japanese font families (code page 932).
  const std::vector<qelib::TString>& FontNames() const { return fontNames; }
  // The font slots take the font settings, text size and contrast chosen
  // from the menu and the slots that change are rebuilt.
  void ApplyFontSettings();
  // A full-screen switch changed what the window shows.
  void InvalidateAll() { wholePictureChanged = true; }

  // Set by the program once the display modes exist.
  std::function<void(const TSettings& before)> settingsChanged;

private:
  void InitRenderer();
  std::vector<TFontParameter> FontParameters() const;

  platform::TPlatform& platform;
  TShellState& state;
  TSettings& settings;
  TInputState& input;
  TGame* story = nullptr;
  std::unique_ptr<platform::TGlyphRasteriser> glyphs;
  std::unique_ptr<platform::TTextShaper> shaper;
  std::vector<qelib::TString> fontNames;
  VOveruv renderer;
  std::vector<platform::TRect> rects;
  std::vector<platform::TRect> dirty;
  bool wholePictureChanged = true;
};
