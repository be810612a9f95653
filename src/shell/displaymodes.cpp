#include "shell/displaymodes.h"

#include "resources/dialogs.h"
#include "shell/modaldialog.h"

namespace {

constexpr int32_t kResumeNothing = 2;
constexpr int32_t kResumeFullScreen = 1;
constexpr int32_t kResumeWindowed = 0;

}  // namespace

platform::TSize ClientSizeOf(int32_t resolution) {
  return kClientSizes[static_cast<size_t>(resolution >= 0 && resolution < kResolutionCount ? resolution : 0)];
}

TDisplayModes::TDisplayModes(platform::TDisplay& displayManager, platform::TDialogs& dialogManager,
                             TShellState& shellState, TSettings& settingsRecord,
                             std::function<void(platform::TSize)> onResized)
    : display(displayManager),
      dialogs(dialogManager),
      state(shellState),
      settings(settingsRecord),
      resized(std::move(onResized)) {}

void TDisplayModes::TakeClientSize() {
  const platform::TSize client = ClientSizeOf(settings.ScreenResolution);
  state.clientWidth = client.width;
  state.clientHeight = client.height;
}

void TDisplayModes::FitToDesktop() {
  const platform::TSize desktop = display.DesktopSize();
  TakeClientSize();
  // A desktop of unknown size (no display) says nothing about what fits:
  // the window keeps the player's size.
  if (desktop.width <= 0 || desktop.height <= 0) return;
  if (desktop.width > settings.DesktopScreenWidth && desktop.height > settings.DesktopScreenHeight &&
      settings.DesktopScreenWidth > state.clientWidth && settings.DesktopScreenHeight > state.clientHeight) {
    settings.ScreenResolution = 0;
    TakeClientSize();
  }
  settings.DesktopScreenWidth = desktop.width;
  settings.DesktopScreenHeight = desktop.height;
  while ((state.clientWidth > desktop.width || state.clientHeight > desktop.height) &&
         settings.ScreenResolution < kResolutionCount - 1) {
    ++settings.ScreenResolution;
    TakeClientSize();
  }
}

bool TDisplayModes::EnterFullScreen() {
  if (fullScreen) return false;
  switching = true;
  const bool entered = display.SetFullScreen(true);
  switching = false;
  if (!entered) {
    ModalDialog(dialogs, kDialogFullScreenFailed);
    return false;
  }
  fullScreen = true;
  SetMenuShown(false);
  return true;
}

bool TDisplayModes::LeaveFullScreen() {
  if (!fullScreen) return false;
  fullScreen = false;
  display.SetFullScreen(false);
  SetMenuShown(false);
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
  if (index == settings.ScreenResolution) return;
  bool returnToFullScreen = false;
  if (fullScreen) {
    ToggleFullScreen();
    returnToFullScreen = index == 0;
  }
  settings.ScreenResolution = index;
  FitToDesktop();
  const platform::TSize client{state.clientWidth, state.clientHeight};
  display.SetClientSize(client);
  if (resized) resized(client);
  if (returnToFullScreen) ToggleFullScreen();
}

void TDisplayModes::MouseMoved(int32_t y) {
  if (switching || !fullScreen) return;
  if (!menuShown && y < display.MenuBarHeight()) {
    SetMenuShown(true);
  } else if (menuShown && y >= 0) {
    SetMenuShown(false);
  }
}

void TDisplayModes::SetMenuShown(bool shown) {
  menuShown = shown;
  state.menuOffset = shown ? display.MenuBarHeight() : 0;
  display.ShowFullScreenMenu(shown);
}

void TDisplayModes::Deactivated() {
  if (resumeState != kResumeNothing) return;
  resumeState = fullScreen ? kResumeFullScreen : kResumeWindowed;
  LeaveFullScreen();
}

void TDisplayModes::Activated() {
  if (resumeState == kResumeFullScreen) EnterFullScreen();
  resumeState = kResumeNothing;
}
