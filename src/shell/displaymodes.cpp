/*
 * Keeps the window size, the full screen state and the settings that record them in step. A window
 * width and height of 0 in the settings mean that a preset applies; otherwise they hold the
 * player's own size.
 */
#include "shell/displaymodes.h"

#include "resources/dialogs.h"
#include "shell/modaldialog.h"

namespace {

// The bar colour is red, green and blue; a stray alpha byte is ignored.
constexpr uint32_t kRgbMask = 0xFFFFFF;

}  // namespace

platform::TSize ClientSizeOf(int32_t resolution) {
  return kClientSizes[static_cast<size_t>(resolution >= 0 && resolution < kResolutionCount ? resolution : 0)];
}

TDisplayModes::TDisplayModes(platform::TDisplay& displayManager, platform::TDialogs& dialogManager,
                             TSettings& settingsRecord)
    : display(displayManager), dialogs(dialogManager), settings(settingsRecord) {}

void TDisplayModes::FitToDesktop() {
  const platform::TSize desktop = display.DesktopSize(settings.FullScreenDisplay);
  const platform::TSize own{settings.WindowWidth, settings.WindowHeight};
  const bool hasOwnSize = own.width > 0 && own.height > 0;
  window = ClientSizeOf(settings.ScreenResolution);
  // A desktop of unknown size (no display) says nothing about what fits:
  // the window keeps the player's size.
  if (desktop.width <= 0 || desktop.height <= 0) {
    if (hasOwnSize) window = own;
    return;
  }
  // Must run before the stored desktop size is overwritten below. With 1024 x 600 stored, an 800 x
  // 450 preset and a desktop now 1920 x 1080, the preset returns to 1280 x 720. A stored size of 0
  // never passes.
  if (desktop.width > settings.DesktopScreenWidth && desktop.height > settings.DesktopScreenHeight &&
      settings.DesktopScreenWidth > window.width && settings.DesktopScreenHeight > window.height) {
    settings.ScreenResolution = 0;
    window = ClientSizeOf(0);
  }
  settings.DesktopScreenWidth = desktop.width;
  settings.DesktopScreenHeight = desktop.height;
  // On a 1000 x 600 desktop, 1280 x 720 and 1024 x 576 are too wide, so 800 x 450 is taken. The
  // last preset stays even if it does not fit.
  while ((window.width > desktop.width || window.height > desktop.height) &&
         settings.ScreenResolution < kResolutionCount - 1) {
    ++settings.ScreenResolution;
    window = ClientSizeOf(settings.ScreenResolution);
  }
  if (!hasOwnSize) return;
  if (own.width <= desktop.width && own.height <= desktop.height) {
    window = own;
  } else {
    // Forgets an own size that no longer fits, leaving the preset chosen above.
    settings.WindowWidth = settings.WindowHeight = 0;
  }
}

bool TDisplayModes::EnterFullScreen() {
  if (fullScreen) return false;
  if (!display.SetFullScreen(true)) {
    ModalDialog(dialogs, kDialogFullScreenFailed);
    return false;
  }
  fullScreen = true;
  // FitToDesktop measures this monitor's desktop.
  settings.FullScreenDisplay = display.Monitor();
  return true;
}

bool TDisplayModes::LeaveFullScreen() {
  if (!fullScreen) return false;
  fullScreen = false;
  display.SetFullScreen(false);
  return true;
}

void TDisplayModes::ToggleFullScreen() {
  if (fullScreen) {
    if (LeaveFullScreen()) settings.FullScreenMode = false;
  } else if (EnterFullScreen()) {
    settings.FullScreenMode = true;
  }
}

void TDisplayModes::SetResolution(int32_t index) {
  if (index == settings.ScreenResolution && settings.WindowWidth == 0) return;
  bool returnToFullScreen = false;
  if (fullScreen) {
    // Toggling also clears FullScreenMode, so the setting stays off unless the largest preset
    // brings full screen back below.
    ToggleFullScreen();
    returnToFullScreen = index == 0;
  }
  settings.ScreenResolution = index;
  settings.WindowWidth = settings.WindowHeight = 0;
  FitToDesktop();
  display.SetWindowSize(window);
  if (returnToFullScreen) ToggleFullScreen();
}

void TDisplayModes::FollowWindow() {
  const platform::TSize now = display.WindowSize();
  // A size without area is ignored, so it never reaches the settings.
  if (now == window || now.width <= 0 || now.height <= 0) return;
  window = now;
  RememberWindowSize(now);
}

void TDisplayModes::RememberWindowSize(platform::TSize size) {
  for (int32_t index = 0; index < kResolutionCount; ++index) {
    if (size == ClientSizeOf(index)) {
      settings.ScreenResolution = index;
      settings.WindowWidth = settings.WindowHeight = 0;
      return;
    }
  }
  // ScreenResolution is left as it was, as the fallback for when this size stops fitting.
  settings.WindowWidth = size.width;
  settings.WindowHeight = size.height;
}

void TDisplayModes::ApplyScaling() {
  display.SetScaling(static_cast<platform::TScaleFilter>(settings.ScaleFilter),
                     static_cast<uint32_t>(settings.BarColor) & kRgbMask);
}
