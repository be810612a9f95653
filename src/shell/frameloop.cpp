#include "shell/frameloop.h"

#include <exception>

#include "files/fileerror.h"
#include "resources/accelerators.h"

TFrameLoop::TFrameLoop(platform::TClock& clockSource, platform::TEventQueue& eventQueue, TWindowProc& proc,
                       TFrameClient& frameClient, TShellState& shellState, TSettings& settingsRecord,
                       TInputState& inputRecord, TReport reportFailure, TMenuHooks menuHooks)
    : clock(clockSource),
      events(eventQueue),
      windowProc(proc),
      client(frameClient),
      state(shellState),
      settings(settingsRecord),
      input(inputRecord),
      report(std::move(reportFailure)),
      menus(std::move(menuHooks)) {}

void TFrameLoop::BeginRun() {
  running = true;
  active = true;
  lag = 0;
  frameStart = clock.Now();
}

platform::TEvent TranslateAccelerator(const platform::TEvent& event) {
  if (event.kind != platform::TEvent::TKind::KeyDown) return event;
  // A plain key's command runs once per press, not again while it is held.
  if (!event.ctrl && !event.alt && event.repeat) return event;
  const uint32_t key = event.key == platform::TKey::Enter ? '\r' : event.character;
  const int32_t command = AcceleratorCommand(key, event.ctrl, event.alt, event.shift);
  if (command == 0) return event;
  platform::TEvent translated;
  translated.kind = platform::TEvent::TKind::Command;
  translated.command = command;
  return translated;
}

bool TFrameLoop::Iterate() {
  const bool ranFrame = MessageOrFrame();
  // Whatever this iteration changed, by a message or in a frame, shows in the
  // check marks and grayed items before the next message is handled.
  if (menus.update) menus.update();
  return ranFrame;
}

bool TFrameLoop::MessageOrFrame() {
  platform::TEvent event;
  if (events.Poll(event)) {
    if (event.kind == platform::TEvent::TKind::Quit) {
      running = false;
    } else {
      HandleMessage(event);
    }
    return false;
  }
  if (!active) {
    // The game has stopped; the window only answers messages, checked once
    // a frame so that the idle loop wakes up no more often than a game does.
    SleepUntilDue(clock.Now());
    frameStart = clock.Now();
    return false;
  }
  snapshot.CopyFrom(settings);
  bool menusChanged = false;
  bool noPacing = false;
  StepPhase(menusChanged, noPacing);
  client.Present(client.Compose());
  Pace(noPacing);
  if (!settings.Equals(snapshot)) client.SettingsChanged(snapshot);
  if (menusChanged && menus.slotsChanged) menus.slotsChanged();
  return true;
}

// A file error out of a message's handler (a save or load from the menu)
// means the player chose to quit in its dialog; the quit is already posted,
// so the run ends at it as at any other quit.
void TFrameLoop::HandleMessage(const platform::TEvent& event) {
  try {
    windowProc.Handle(TranslateAccelerator(event));
  } catch (const TFileError&) {
  }
}

// Runs the scripts once, plus one catch-up step for every 1000/30 ms of lag,
// at most 90 more. The first step always runs, so a resync requested outside
// the scripts (a cursor change, the end of a movie) cannot stop the game.
void TFrameLoop::StepPhase(bool& menusChanged, bool& noPacing) {
  int32_t steps = 0;
  bool more = true;
  lastStepCount = 0;
  do {
    more = false;
    if (state.dropInputEvents) {
      input.ClearEvents();
      state.dropInputEvents = false;
    }
    bool stepMenusChanged = false;
    bool stepNoPacing = false;
    try {
      state.resyncRequested = client.Step(stepMenusChanged, stepNoPacing);
    } catch (const std::exception& e) {
      active = false;
      if (report) report(std::string("the game stopped: ") + e.what());
    }
    ++lastStepCount;
    menusChanged = menusChanged || stepMenusChanged;
    noPacing = noPacing || stepNoPacing;
    if (!state.moviePlaying && lag - steps * kStepWorthNumerator / kStepsPerSecond > 0) {
      ++steps;
      more = true;
    }
    input.ClearEvents();
  } while (active && more && steps < kMaxCatchUpSteps && !state.resyncRequested);
  lag -= steps * kStepWorthNumerator / kStepsPerSecond;
}

void TFrameLoop::Pace(bool noPacing) {
  uint32_t now = clock.Now();
  const uint32_t elapsed = now - frameStart;
  if (!state.resyncRequested && elapsed >= kFramePeriodMs) {
    lag += static_cast<int32_t>(elapsed) - kLagPerFrameMs;
  } else {
    lag = 0;
  }
  if (!noPacing || state.moviePlaying) {
    now = SleepUntilDue(now);
  } else {
    clock.Sleep(0);  // an unpaced frame still lets other threads run
  }
  frameStart = now;
}

// One sleep for the rest of the frame period rather than one per
// millisecond: an idle game wakes up 30 times a second, not a thousand. A
// sleep that ends early is simply continued.
uint32_t TFrameLoop::SleepUntilDue(uint32_t now) {
  while (now - frameStart < kFramePeriodMs) {
    clock.Sleep(kFramePeriodMs - (now - frameStart));
    now = clock.Now();
  }
  return now;
}
