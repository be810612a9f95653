#pragma once
// The program's one main loop: each iteration either handles one message or
// runs a frame of the game (one script step plus bounded catch-up steps),
// composes and shows the changed areas, and paces itself to one frame per
// 33 ms.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "config/inputstate.h"
#include "config/settings.h"
#include "platform/platform.h"
#include "shell/inputmapper.h"
#include "shell/shellstate.h"
#include "shell/windowproc.h"

constexpr uint32_t kFramePeriodMs = 33;
constexpr int32_t kLagPerFrameMs = 34;
constexpr int32_t kMaxCatchUpSteps = 90;
constexpr int32_t kStepWorthNumerator = 1000;  // a step is worth 1000 / 30 ms
constexpr int32_t kStepsPerSecond = 30;

// What a frame drives: the game's step, its composition and presentation.
class TFrameClient {
public:
  virtual ~TFrameClient() = default;
  // Runs the scripts for one step; true asks the loop to stop catching up and
  // drop the accumulated lag.
  virtual bool Step(bool& menusChanged, bool& noPacing) = 0;
  // Composes the draw list; returns the changed rectangles in window
  // coordinates, valid until the next call.
  virtual std::span<const platform::TRect> Compose() = 0;
  // Shows those rectangles in the window.
  virtual void Present(std::span<const platform::TRect> rects) = 0;
  // Called when a frame changed settings, with their state before it.
  virtual void SettingsChanged(const TSettings& before) = 0;
};

// What the loop keeps the menu bar told of; empty hooks do nothing.
struct TMenuHooks {
  // After every iteration, a message or a frame: check marks and grayed
  // items follow the settings and the game state.
  std::function<void()> update;
  // After a frame whose steps reported that the save and load menus need
  // their captions read again.
  std::function<void()> slotsChanged;
};

class TFrameLoop {
public:
  // A step that throws stops the game for the rest of the run; what it threw
  // goes to report, so the stop is never silent.
  using TReport = std::function<void(const std::string& text)>;

  TFrameLoop(platform::TClock& clock, platform::TEventQueue& events, TWindowProc& windowProc,
             TFrameClient& client, TShellState& state, TSettings& settings, TInputState& input,
             TReport report, TMenuHooks menus = {});

  // Starts a run: running and active, no lag.
  void BeginRun();
  // One iteration; returns true when it ran a frame (not a message).
  bool Iterate();
  // What keys and gamepad input become on their way to the window procedure.
  TInputMapper& Input() { return inputMapper; }

  bool running = false;
  // Cleared for the rest of the run when the scripts fail.
  bool active = false;
  int32_t lag = 0;
  // Script steps run by the last frame (for tests and the state dump).
  int32_t lastStepCount = 0;

private:
  // One message, or else one frame; true for a frame.
  bool MessageOrFrame();
  void HandleMessage(const platform::TEvent& event);
  // Hands the mapped messages to the window procedure.
  void Deliver();
  void StepPhase(bool& menusChanged, bool& noPacing);
  void Pace(bool noPacing);
  // Sleeps until kFramePeriodMs have passed since frameStart; returns the time then.
  uint32_t SleepUntilDue(uint32_t now);

  platform::TClock& clock;
  platform::TEventQueue& events;
  TWindowProc& windowProc;
  TFrameClient& client;
  TShellState& state;
  TSettings& settings;
  TInputState& input;
  TReport report;
  TMenuHooks menus;
  TSettings snapshot;
  uint32_t frameStart = 0;
  TInputMapper inputMapper;
  std::vector<platform::TEvent> mapped;
};
