/*
 * Runs the scripts' step and keeps a zero-filled picture for the window, for which Compose reports
 * the whole client area when one flag is set and otherwise nothing, and which Present hands to the
 * display.
 */
#include "app/game.h"

#include "script/scriptgame.h"

TGame::TGame(platform::TPlatform& platformLayer, TShellState& shellState, TSettings& settingsRecord,
             TInputState& inputRecord, TSoundSystem* soundSystem)
    : platform(platformLayer),
      state(shellState),
      settings(settingsRecord),
      input(inputRecord),
      sound(soundSystem) {
  SetWindowSize(state.clientWidth, state.clientHeight);
}

bool TGame::Step(bool& menusChanged, bool& noPacing) {
  return script::StepScripts(input, nullptr, sound, settings, menusChanged, noPacing);
}

std::span<const platform::TRect> TGame::Compose() {
  dirty.clear();
  if (wholePictureChanged) dirty.push_back({0, 0, state.clientWidth, state.clientHeight});
  // The flag is used up here, so the next frame reports nothing unless it is raised again.
  wholePictureChanged = false;
  return dirty;
}

void TGame::Present(std::span<const platform::TRect> rects) { platform.Display().Present(Picture(), rects); }

void TGame::SetWindowSize(int32_t width, int32_t height) {
  // Picture() describes this buffer with the client size in state, so width and height must match
  // it.
  windowPicture.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  wholePictureChanged = true;
}

platform::TPicture TGame::Picture() const {
  return {windowPicture.data(), state.clientWidth, state.clientHeight, state.clientWidth};
}

void TGame::SettingsChanged(const TSettings& before) {
  if (settingsChanged) settingsChanged(before);
}
