#pragma once
// The per-frame interpreter: each step applies the user's settings, routes
// the step to a system screen or the backlog when one is open, handles the
// global inputs (skip, auto, the hidden window, the right-click action), then
// runs instructions until one enters a wait state and services that wait.
#include <cstdint>
#include <functional>
#include <span>

#include "qelib/random.h"
#include "script/commandtable.h"
#include "script/diagnostics.h"
#include "script/instruction.h"
#include "script/interpreterstate.h"
#include "script/scriptsystem.h"
#include "script/stephooks.h"
#include "script/variables.h"

class TReadList;

namespace script {

constexpr int64_t kDefaultInstructionLimit = 50'000'000;
// The longest a step may run without waiting, in milliseconds: a loop that
// reads files or does costly work reaches it long before the instruction
// limit, and the window still answers after a second.
constexpr uint32_t kStepTimeLimit = 1000;

// A millisecond clock, for the step's time budget.
using TStepClock = std::function<uint32_t()>;

class TInterpreter {
public:
  TInterpreter(TScriptSystem& system, TVariables& variables, TScriptDiagnostics& diagnostics,
               qelib::TRandom& random);

  // One logical frame; returns the redraw flag.
  bool Step(TStepContext& context);

  // The script side of a new run: module "start" from the beginning, every
  // variable zero. False when the start module is missing.
  bool NewStory(TSettings& settings, bool trace);
  // Shows the message window, stops auto mode, clears the one-shot switches.
  void FlagReset(TSettings& settings);
  // Back to the state of the title screen: flag reset and the game flags zero.
  void ResetToTitle(TSettings& settings);
  // After a saved game is loaded: resume at once, hold the choice autosave.
  void PrepareReload(TSettings& settings);

  // The backlog history the step routes to and a new story empties.
  void SetHistory(TReadList* list) { history = list; }

  TInterpreterState& State() { return state; }
  const TInterpreterState& State() const { return state; }
  // A module that loops without ever waiting must not freeze the program:
  // after this many instructions in one step (about a second of work, far
  // beyond any real script) the step ends with a diagnostic, and the window
  // stays usable. Automation may lower it; 0 removes it.
  void SetInstructionLimit(int64_t limit) { instructionLimit = limit; }
  // With a clock the step also ends once it ran kStepTimeLimit milliseconds
  // by it. The headless clock stands still within a step, so automation runs
  // stay reproducible.
  void SetStepClock(TStepClock clock) { stepClock = std::move(clock); }
  // True once no module is left to run (a failed cross-module JUMP at the
  // bottom of the stack); the picture stays and the scripts stand still.
  bool Ended() const { return system.Depth() == 0; }

  // After a picture change: true when the next instruction past the
  // transparent ones (sound, moves, assignments) is another change that can
  // join the same transition, so execution goes on instead of waiting.
  bool NextJoinsBatch() const;
  // True when the next instruction past the transparent ones has one of
  // the opcodes.
  bool NextIsOneOf(std::span<const uint16_t> opcodes) const;
  int32_t HistoryCount() const;
  // Messages are recorded (zapping refresh, autosaves) unless no-interrupt,
  // record-off, marking bits, a replay or a system screen forbid it.
  bool RecordingAllowed() const;

  // Conditions the step and the commands share.
  bool Skipping(const TStepContext& context) const;
  bool AdvanceInput(const TStepContext& context) const;
  void ConsumeInput(TStepContext& context);
  // A system sound (a track of the system bank), through the game's hook.
  void PlaySystemSound(TStepContext& context, int32_t sound);

  // Where the command families register their commands and waits, and the
  // game fills in the parts of the step around them.
  TCommandTable& Commands() { return commands; }
  TStepHooks& Hooks() { return hooks; }

private:
  void ApplyForceSwitches(TStepContext& context);
  void FollowPendingLink(TStepContext& context);
  void HandleGlobalInput(TStepContext& context);
  void HandleSkipAndAuto(TStepContext& context, bool& handled);
  void HandleWindowActions(TStepContext& context);
  void RunExecutionLoop(TStepContext& context);
  // False when nothing could be fetched or the instruction limit was hit.
  bool ExecuteUntilWait(TStepContext& context);
  // Counts one more instruction; true (with a diagnostic) once the step ran
  // past its instruction limit or its time.
  bool StepOverBudget();
  void ServiceWait(TStepContext& context);
  void ServiceTimedWait(TStepContext& context, bool inputEnds);
  void EndWait();
  void Animate(TStepContext& context);
  bool SystemScreenOpen() const;
  bool NewestMessageRead() const;
  bool MessageWindowExists() const;

  TScriptSystem& system;
  TVariables& variables;
  TScriptDiagnostics& diagnostics;
  qelib::TRandom& random;
  TCommandTable commands;
  TStepHooks hooks;
  TInterpreterState state;
  TReadList* history = nullptr;
  int64_t instructionLimit = kDefaultInstructionLimit;
  int64_t executedThisStep = 0;
  TStepClock stepClock;
  uint32_t stepStart = 0;
  bool skippedWaitThisStep = false;
  bool reportedStall = false;
};

}  // namespace script
