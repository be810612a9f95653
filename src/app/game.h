#pragma once
// The game as the frame loop sees it: the scripts' step, the composed
// picture and its presentation. Until the interpreter and the renderer are in
// place the step changes nothing and the picture stays black; both are
// honest about it (the state dump says so).
#include <functional>
#include <vector>

#include "platform/platform.h"
#include "shell/frameloop.h"

class TSoundSystem;

class TGame : public TFrameClient {
public:
  TGame(platform::TPlatform& platform, TShellState& state, TSettings& settings, TInputState& input,
        TSoundSystem* sound);

  bool Step(bool& menusChanged, bool& noPacing) override;
  std::span<const platform::TRect> Compose() override;
  void Present(std::span<const platform::TRect> rects) override;
  void SettingsChanged(const TSettings& before) override;
  void SlotMenusChanged() override {}

  // Resizes the window-size picture; the whole picture is shown again.
  void SetWindowSize(int32_t width, int32_t height);
  platform::TPicture Picture() const;
  TSoundSystem* Sound() const { return sound; }
  // A full-screen switch changed what the window shows.
  void InvalidateAll() { wholePictureChanged = true; }

  // Set by the program once the display modes exist.
  std::function<void(const TSettings& before)> settingsChanged;

private:
  platform::TPlatform& platform;
  TShellState& state;
  TSettings& settings;
  TInputState& input;
  TSoundSystem* sound;
  std::vector<uint32_t> windowPicture;
  std::vector<platform::TRect> dirty;
  bool wholePictureChanged = true;
};
