/*
 * Connects the running story to the renderer and the renderer to the window. In a frame, Step
 * starts a cue list for the story to run against, Compose turns the result into window rectangles,
 * and Present shows Picture() with them. The rectangle buffer is sized by the renderer, so
 * SetWindowSize has to run before the first Compose, as the constructor sees to. Font settings
 * reach the renderer at start-up and again through SettingsChanged.
 */
#include "app/gameview.h"

#include "game/game.h"
#include "qelib/codepage.h"
#include "text/fontparameter.h"

TGameView::TGameView(platform::TPlatform& platformLayer, TShellState& shellState, TSettings& settingsRecord,
                     TInputState& inputRecord)
    : platform(platformLayer),
      state(shellState),
      settings(settingsRecord),
      input(inputRecord),
      glyphs(platformLayer.OpenGlyphRasteriser()),
      shaper(platformLayer.OpenTextShaper()) {
  InitRenderer();
  SetWindowSize(state.clientWidth, state.clientHeight);
}

// The fonts the player chose, when installed (else "MS Gothic" at normal
// width), fill the seven font slots.
void TGameView::InitRenderer() {
  // Without a rasteriser the list stays empty, and the font check below sees no installed family.
  if (glyphs) {
    for (const std::string& family : glyphs->JapaneseFamilies())
      fontNames.push_back(qelib::Utf8ToCp932(family));
  }
  // Comes before FontParameters(), which reads the name and width that this check may replace.
  CheckFontSetting(fontNames, settings.FontName, settings.FontWidth);
  renderer.Init(kScreenWidth, kScreenHeight, kImageSlotCount, kCueCapacity, kAllFontSlotCount,
                FontParameters(), kRenderScale, glyphs.get());
  renderer.SetTextShaper(shaper.get());
  renderer.SetShapedFamily(qelib::Cp932ToUtf8(settings.ProportionalFont));
}

bool TGameView::Step(bool& menusChanged, bool& noPacing) {
  // Begun even between runs, when story is null and the step returns false.
  renderer.BeginCueList(true);
  return story && story->Step(menusChanged, noPacing);
}

std::span<const platform::TRect> TGameView::Compose() {
  platform::TRect unionRect;
  const int32_t count = renderer.Compose(unionRect, rects.data(), static_cast<int32_t>(rects.size()));
  // Scaling comes before the whole-picture test, so the window's buffer is up to date on that path
  // too.
  renderer.ScaleToWindow(unionRect, rects.data(), static_cast<int32_t>(rects.size()));
  dirty.clear();
  if (wholePictureChanged) {
    dirty.push_back({0, 0, state.clientWidth, state.clientHeight});
    wholePictureChanged = false;
    return dirty;
  }
  // Goes from last to first and drops empty rectangles: a count of 3 tries 2, 1, 0.
  for (int32_t i = count - 1; i >= 0; --i) {
    if (!rects[static_cast<size_t>(i)].Empty()) dirty.push_back(rects[static_cast<size_t>(i)]);
  }
  // The union stands in only when the renderer's MaxDirtyRects was 0 and there was no room for
  // single rectangles.
  if (rects.empty() && !unionRect.Empty()) dirty.push_back(unionRect);
  return dirty;
}

void TGameView::Present(std::span<const platform::TRect> changed) {
  platform.Display().Present(Picture(), changed);
}

void TGameView::SetWindowSize(int32_t width, int32_t height) {
  renderer.SetWindowSize(width, height);
  // Asked after the renderer has the new size, so the buffer fits what Compose may fill.
  rects.assign(static_cast<size_t>(renderer.MaxDirtyRects()), {});
  wholePictureChanged = true;
}

platform::TPicture TGameView::Picture() const {
  const TWindowScaler& window = renderer.Window();
  if (window.HasBuffer()) {
    return {window.Buffer(), window.WindowWidth(), window.WindowHeight(), window.WindowWidth()};
  }
  // With no scaling buffer the back buffer is shown as it is, at 1280 by 720.
  return {renderer.BackBuffer(), kScreenWidth, kScreenHeight, kScreenWidth};
}

void TGameView::SettingsChanged(const TSettings& before) {
  // These five settings are the ones FontParameters() passes on; a change to any other leaves the
  // slots alone.
  if (settings.FontName != before.FontName || settings.FontWidth != before.FontWidth ||
      settings.FontDecoration != before.FontDecoration || settings.TextSize != before.TextSize ||
      settings.HighContrast != before.HighContrast) {
    ApplyFontSettings();
  }
  // The shaped family is no part of the font parameters, so it has a check of its own.
  if (settings.ProportionalFont != before.ProportionalFont) {
    renderer.SetShapedFamily(qelib::Cp932ToUtf8(settings.ProportionalFont));
  }
  if (settingsChanged) settingsChanged(before);
}

std::vector<TFontParameter> TGameView::FontParameters() const {
  return MakeFontParameters(kRenderScale, settings.FontWidth, settings.FontName, settings.FontDecoration,
                            settings.TextSize, settings.HighContrast);
}

void TGameView::ApplyFontSettings() { renderer.ApplyFontParameters(FontParameters()); }
