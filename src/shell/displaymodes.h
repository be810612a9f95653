#pragma once
// The window's size and full screen: the four preset sizes and the player's
// own size, the start-up fit to the desktop, entering and leaving full screen
// (the desktop's own mode on the window's monitor), and the scaling of the
// picture into the window. The engine always draws the whole picture; the
// window only shows it scaled.
#include <array>

#include "config/settings.h"
#include "platform/platform.h"

constexpr int32_t kResolutionCount = 4;
constexpr std::array<platform::TSize, kResolutionCount> kClientSizes = {
    platform::TSize{1280, 720}, platform::TSize{1024, 576}, platform::TSize{800, 450},
    platform::TSize{640, 360}};

// The client size of a ScreenResolution value (unknown values give 1280 x 720).
platform::TSize ClientSizeOf(int32_t resolution);

class TDisplayModes {
public:
  TDisplayModes(platform::TDisplay& display, platform::TDialogs& dialogs, TSettings& settings);

  // Start-up: a desktop that grew since the last run goes back to the largest
  // preset; then the preset shrinks until the window fits the desktop. The
  // player's own size is kept while it fits.
  void FitToDesktop();
  bool EnterFullScreen();
  bool LeaveFullScreen();
  // The user's choice: FullScreenMode follows what happened.
  void ToggleFullScreen();
  void SetResolution(int32_t index);
  // Once a frame: the settings follow a window the player resized, as a
  // preset when it has a preset's size, else as the player's own size.
  void FollowWindow();
  // The filter and bar colour of the settings go to the window.
  void ApplyScaling();

  bool FullScreen() const { return fullScreen; }
  // The size of the window's area below the menu bar.
  platform::TSize WindowSize() const { return window; }

private:
  void RememberWindowSize(platform::TSize size);

  platform::TDisplay& display;
  platform::TDialogs& dialogs;
  TSettings& settings;
  platform::TSize window = kClientSizes[0];
  bool fullScreen = false;
};
