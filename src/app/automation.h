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

#include "platform/headless/headless.h"

class TSettings;
class TFrameLoop;
class TGame;

class TAutomation {
public:
  // One scripted action; see the README for the script language.
  struct TAction {
    enum class TKind { Event, Answer, Stall };
    TKind kind = TKind::Event;
    platform::TEvent event;
    int32_t value = 0;
  };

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

// A decimal frame number or count of at least lowest; false when the text is
// anything else or does not fit 32 bits.
bool ParseFrameNumber(std::string_view text, int32_t lowest, int32_t& value);

// Parses one script line into actions appended to the list; false when the
// line is malformed. Blank lines and "#" comments give nothing.
bool ParseAutomationLine(const std::string& line, int32_t& frame, std::vector<TAutomation::TAction>& out);
