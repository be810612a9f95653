#pragma once
// Automation mode: a fixed number of frames on the headless platform, input
// from a small text script at chosen frames, PNG screenshots of the window's
// picture and text dumps of the engine's state at chosen frames.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/automationscript.h"
#include "platform/headless/headless.h"

class TSettings;
class TFrameLoop;
class TGame;

class TAutomation {
public:
  using TAction = TAutomationAction;

  // Throws std::runtime_error naming the file and line on a malformed script.
  void LoadInput(const std::filesystem::path& file);
  // "N:FILE" arguments.
  void AddShot(const std::string& argument);
  void AddDump(const std::string& argument);
  // The "--frames" count, from 1 up.
  void SetFrames(std::string_view text);
  // Throws when a shot or dump asks for a frame the run never reaches.
  void CheckOutputFrames() const;
  // Whether every frame ran.
  bool Finished() const { return frame >= frames; }

  // Queues the actions of a frame before it runs (once per frame).
  void BeforeFrame(platform::THeadlessPlatform& platform);
  // Writes the frame's shots and dumps; returns false once every frame ran.
  bool AfterFrame(const platform::TPicture& picture, const TFrameLoop& loop, const TSettings& settings,
                  TGame& story, const platform::THeadlessPlatform& platform);

  int32_t frames = 1;
  int32_t frame = 0;

private:
  std::multimap<int32_t, TAction> actions;
  std::multimap<int32_t, std::filesystem::path> shots;
  std::multimap<int32_t, std::filesystem::path> dumps;
  int32_t queuedFrame = -1;
};
