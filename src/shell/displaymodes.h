#pragma once
// The window's size and full screen: the four client sizes, the start-up fit
// to the desktop, entering and leaving full screen (also when the focus goes
// elsewhere and comes back), and the menu bar that slides in at the top edge
// of a full screen.
#include <array>
#include <functional>

#include "config/settings.h"
#include "platform/platform.h"
#include "shell/shellstate.h"

constexpr int32_t kResolutionCount = 4;
constexpr std::array<platform::TSize, kResolutionCount> kClientSizes = {
    platform::TSize{1280, 720}, platform::TSize{1024, 576}, platform::TSize{800, 450},
    platform::TSize{640, 360}};

// The client size of a ScreenResolution value (unknown values give 1280 x 720).
platform::TSize ClientSizeOf(int32_t resolution);

class TDisplayModes {
public:
  // resized tells the renderer that the client size changed.
  TDisplayModes(platform::TDisplay& display, platform::TDialogs& dialogs, TShellState& state,
                TSettings& settings, std::function<void(platform::TSize)> resized);

  // Start-up: a desktop that grew since the last run goes back to the largest
  // size; then the size shrinks until the window fits the desktop.
  void FitToDesktop();
  bool EnterFullScreen();
  bool LeaveFullScreen();
  // The user's choice: FullScreenMode follows what happened.
  void ToggleFullScreen();
  void SetResolution(int32_t index);
  // The pointer moved to client row y.
  void MouseMoved(int32_t y);
  void Activated();
  void Deactivated();

  bool FullScreen() const { return fullScreen; }

private:
  void TakeClientSize();
  void SetMenuShown(bool shown);

  platform::TDisplay& display;
  platform::TDialogs& dialogs;
  TShellState& state;
  TSettings& settings;
  std::function<void(platform::TSize)> resized;
  bool fullScreen = false;
  bool menuShown = false;
  bool switching = false;
  // 2: nothing to do on activation; 1: return to full screen; 0: stay windowed.
  int32_t resumeState = 2;
};
