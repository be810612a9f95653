#pragma once
// Op 119, the zapping routes: set up one state per route (after a quick save
// when AutoSaveIntoZap asks for one) or, with no routes, clear them.
#include <functional>

#include "game/zapping.h"
#include "script/commandtable.h"

class TZappingCommands {
public:
  struct TContext {
    TAllZapping& zapping;
    script::TInterpreterState& state;
    TLoadContext load;
    // The recording rule of messages: no-interrupt, record-off, marking,
    // replay and system screens all forbid it.
    std::function<bool()> recordingAllowed;
    // The save system's permission and its quick save; empty while the game
    // has no save system (then no autosave is made).
    std::function<bool()> saveAllowed;
    std::function<void()> quickSave;
  };

  explicit TZappingCommands(TContext context) : c(std::move(context)) {}
  void Register(script::TCommandTable& table);

private:
  void SetUp(const script::TInstruction& in, script::TStepContext& step);
  void AutoSave(script::TStepContext& step);

  TContext c;
};
