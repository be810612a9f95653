/*
 * Runs the story one frame per call of Step. Step applies the one-shot switches and a pending
 * link, gives the frame to a system screen, the pointer overlay or the backlog if one is active,
 * and otherwise handles input and enters the execution loop. That loop alternates between running
 * instructions and servicing the wait they lead to. Commands, hooks and the loop meet in the
 * shared state: a waitState other than kWaitRun stops execution, and continueFlag asks for another
 * round within the same frame. The reset methods put that state back for a new story, the title
 * screen or a loaded game.
 */
#include "script/interpreter.h"

#include <cmath>

#include "config/inputstate.h"
#include "config/settings.h"
#include "script/opcodetable.h"
#include "text/readlist.h"

namespace script {

namespace {

constexpr uint16_t kMessageOpcodes[] = {op::kMessage, op::kSay, op::kMessageLinks, op::kSayLinks};
// 1073741823 frames, so that two such counts can be added without overflowing an int32.
constexpr int32_t kMaxWaitFrames = 0x7FFFFFFF / 2;

// Instructions a batch of picture changes looks past, in their stored order.
constexpr uint16_t kTransparentOpcodes[] = {
    op::kChrMove,    op::kOp144,   op::kOp145,     op::kOp146,          op::kChrMoveX,
    op::kChrMoveY,   op::kMusic,   op::kMusicFade, op::kMusicStop,      op::kEnv,
    op::kEnvFade,    op::kEnvStop, op::kSe,        op::kSeStop,         op::kSeBank,
    op::kSeBankStop, op::kSet,     op::kSetVar,    op::kCurrentMessage, op::kRecordOff};
// Changes that can share the transition of the change before them.
constexpr uint16_t kBatchableOpcodes[] = {op::kChr,  op::kBgKeep, op::kBgKeepParam, op::kChrParam,
                                          op::kChr3, op::kEff,    op::kChrSet};

bool IsMessageOpcode(uint16_t opcode) {
  for (const uint16_t m : kMessageOpcodes) {
    if (m == opcode) return true;
  }
  return false;
}

}  // namespace

int32_t SecondsToFrames(float seconds) {
  if (!std::isfinite(seconds) || seconds <= 0.0f) return 0;
  const double frames = std::trunc(static_cast<double>(seconds) * kFramesPerSecond);
  return frames >= kMaxWaitFrames ? kMaxWaitFrames : static_cast<int32_t>(frames);
}

TInterpreter::TInterpreter(TScriptSystem& scriptSystem, TVariables& vars, TScriptDiagnostics& sink,
                           qelib::TRandom& generator)
    : system(scriptSystem), variables(vars), diagnostics(sink), random(generator) {}

bool TInterpreter::Step(TStepContext& context) {
  // Drawn on every step, even one that runs no instruction, so the generator's position also
  // depends on how many frames have passed.
  random.Next();
  state.redraw = false;
  executedThisStep = 0;
  skippedWaitThisStep = false;
  if (stepClock) stepStart = stepClock();
  if (hooks.beginStep) hooks.beginStep(context);
  // Must come before the routing below: a switch that closes the backlog has to clear LogMode
  // before LogMode is tested.
  ApplyForceSwitches(context);
  FollowPendingLink(context);
  if (SystemScreenOpen()) {
    Animate(context);
    if (hooks.runSystemScreen) hooks.runSystemScreen(context);
    return state.redraw;
  }
  if (hooks.pointerOverlayActive && hooks.pointerOverlayActive()) {
    if (hooks.runPointerOverlay) hooks.runPointerOverlay(context);
    Animate(context);
    return state.redraw;
  }
  // With an empty history LogMode alone does not stop the story; the step goes on as usual.
  if (context.settings.LogMode && HistoryCount() > 0) {
    if (hooks.runBacklog) hooks.runBacklog(context);
    return state.redraw;
  }
  HandleGlobalInput(context);
  RunExecutionLoop(context);
  if (Skipping(context) && context.settings.SkipSpeed == 0) context.noPacing = true;
  if (hooks.composeFrame) hooks.composeFrame(context);
  return state.redraw;
}

// The flag starts true so that at least one round runs. EndWait sets it again, which lets the
// instructions after a finished wait run in the same frame. A wait that is still pending leaves it
// false, and the loop ends until the next step.
void TInterpreter::RunExecutionLoop(TStepContext& context) {
  state.continueFlag = true;
  while (state.continueFlag || state.waitState == kWaitResume) {
    if (state.waitState == kWaitResume) state.waitState = kWaitRun;
    state.continueFlag = false;
    if (state.waitState == kWaitRun && !ExecuteUntilWait(context)) return;
    ServiceWait(context);
  }
}

bool TInterpreter::ExecuteUntilWait(TStepContext& context) {
  while (state.waitState == kWaitRun) {
    // Zeroed before each instruction, so a command that starts a wait never inherits a count left
    // by an earlier one.
    state.frameCounter = 0;
    state.typingCounter = 0;
    TInstruction instruction;
    // The message is only peeked at, so the hooks run while the script position still stands
    // before it.
    if (system.Peek(instruction) && IsMessageOpcode(instruction.opcode)) {
      // Counts messages, not frames: PrepareReload sets 2, the first message after it lowers the
      // hold to 1 and the second to 0.
      if (state.autosaveHold > 0) --state.autosaveHold;
      if (RecordingAllowed() && hooks.takeSavePoint) hooks.takeSavePoint();
      if (RecordingAllowed() && hooks.storeZappingSlot) hooks.storeZappingSlot();
    }
    if (!system.Fetch(instruction)) {
      // A stalled script fails here again on every step. The flag limits that to one report until
      // a fetch succeeds or the story is restarted or reloaded.
      if (!reportedStall) {
        reportedStall = true;
        if (system.Depth() == 0) {
          diagnostics.Error("no module is left to run; the story has ended");
        } else {
          diagnostics.Error("\"%s\": no instruction at position %d (end of the code or a bad length)",
                            Printable(system.Running()->Name()).c_str(), system.Running()->Position());
        }
      }
      return false;
    }
    reportedStall = false;
    if (hooks.executing) hooks.executing(instruction);
    commands.Run(instruction, context);
    // The wait state is still kWaitRun when this ends the step, so the next step carries on with
    // the following instruction.
    if (StepOverBudget()) return false;
  }
  return true;
}

void TInterpreter::Animate(TStepContext& context) {
  if (hooks.animate) hooks.animate(context);
}

void TInterpreter::PlaySystemSound(TStepContext& context, int32_t sound) {
  if (hooks.playSystemSound) hooks.playSystemSound(context, sound);
}

bool TInterpreter::RecordingAllowed() const {
  return !state.noInterrupt && !state.recordOff && state.markingBits == 0 && !state.replay &&
         !SystemScreenOpen();
}

bool TInterpreter::SystemScreenOpen() const { return hooks.systemScreenOpen && hooks.systemScreenOpen(); }

bool TInterpreter::NewestMessageRead() const { return hooks.newestMessageRead && hooks.newestMessageRead(); }

bool TInterpreter::MessageWindowExists() const {
  return hooks.messageWindowExists && hooks.messageWindowExists();
}

// Counted over the whole step: waits that end at once (while skipping) must
// not reset the count. The clock is read only every so many instructions.
bool TInterpreter::StepOverBudget() {
  constexpr int64_t kClockInterval = 1024;
  ++executedThisStep;
  // An instruction that entered a wait is counted but never ends the step, even at the limit.
  if (state.waitState != kWaitRun) return false;
  const bool tooMany = instructionLimit > 0 && executedThisStep >= instructionLimit;
  // Unsigned subtraction stays right when the clock wraps: from 4294967000 to 200 is 496
  // milliseconds.
  const uint32_t elapsed = stepClock && executedThisStep % kClockInterval == 0 ? stepClock() - stepStart : 0;
  if (!tooMany && elapsed < kStepTimeLimit) return false;
  diagnostics.Error("\"%s\" ran %lld instructions in one step without waiting%s; the step ends here",
                    system.Running() ? Printable(system.Running()->Name()).c_str() : "",
                    static_cast<long long>(executedThisStep), tooMany ? "" : ", for over a second");
  return true;
}

void TInterpreter::EndWait() {
  state.waitState = kWaitRun;
  state.continueFlag = true;
}

// The window bar runs first in every wait it is shown in: a click on it is
// the bar's and never ends the wait, and a bar action that loaded a game
// leaves the wait to the reload.
void TInterpreter::ServiceWait(TStepContext& context) {
  const int32_t wait = state.waitState;
  if (wait == kWaitRun) return;
  if (hooks.runWindowButtons && hooks.runWindowButtons(context)) context.input.leftPressed = 0;
  if (state.waitState != wait) return;
  switch (wait) {
    case kWaitTimed:
      ServiceTimedWait(context, true);
      return;
    case kWaitHard:
      ServiceTimedWait(context, false);
      return;
    default:
      commands.ServiceWait(wait, context);
      return;
  }
}

void TInterpreter::ServiceTimedWait(TStepContext& context, bool inputEnds) {
  Animate(context);
  // Under no-interrupt, skipping cannot cut a timed wait short, though the player's input still
  // can.
  const bool skipping = Skipping(context) && !(inputEnds && state.noInterrupt);
  if (inputEnds && AdvanceInput(context)) {
    // The input that ends a wait is used up by it.
    ConsumeInput(context);
    EndWait();
    return;
  }
  if (skipping) {
    // Skipping ends the wait at once, and the story goes on in the same
    // frame; the next wait it skips ends the step, so a story that waits for
    // nothing else still yields the frame rather than spinning at the
    // instruction limit.
    if (skippedWaitThisStep) {
      state.waitState = kWaitRun;
      state.continueFlag = false;
    } else {
      skippedWaitThisStep = true;
      EndWait();
    }
    return;
  }
  // The first service happens in the step that entered the wait, so a count of 3 ends on the third
  // service. A count of zero or below is not touched, and such a wait ends here only through input
  // or skipping.
  if (state.frameCounter > 0 && --state.frameCounter == 0) {
    EndWait();
    return;
  }
  ConsumeInput(context);
}

// After a picture change, kSe followed by kEff answers true, because the sound is looked past. kSe
// followed by kMessage answers false. Nothing is fetched, so the instructions looked past still
// run in their turn.
bool TInterpreter::NextJoinsBatch() const { return NextIsOneOf(kBatchableOpcodes); }

bool TInterpreter::NextIsOneOf(std::span<const uint16_t> opcodes) const {
  TInstruction next;
  if (!system.Peek(next, kTransparentOpcodes)) return false;
  for (const uint16_t opcode : opcodes) {
    if (opcode == next.opcode) return true;
  }
  return false;
}

int32_t TInterpreter::HistoryCount() const { return history ? history->Count() : 0; }

// A SkipMode other than 0 skips unread text as well. With 0 the newest message must have been
// read, and without a newestMessageRead hook it counts as unread.
bool TInterpreter::Skipping(const TStepContext& context) const {
  return context.settings.Skip && (context.settings.SkipMode != 0 || NewestMessageRead());
}

bool TInterpreter::AdvanceInput(const TStepContext& context) const {
  const TInputState& input = context.input;
  if (input.leftPressed) return true;
  return context.settings.WheelDown == 1 && (input.downPressed || input.wheel < 0.0f);
}

void TInterpreter::ConsumeInput(TStepContext& context) {
  const int32_t x = context.input.mouseX;
  const int32_t y = context.input.mouseY;
  const int32_t px = context.input.prevX;
  const int32_t py = context.input.prevY;
  context.input.ClearEvents();
  // Consuming drops the events only; the pointer keeps where it is.
  context.input.mouseX = x;
  context.input.mouseY = y;
  context.input.prevX = px;
  context.input.prevY = py;
}

// The old run is wiped before the start is tried, so on a false return its variables and history
// are already gone. Hooks, registered commands, the instruction limit and the clock lie outside
// the state and survive.
bool TInterpreter::NewStory(TSettings& settings, bool trace) {
  system.Reset();
  variables.Clear();
  state = TInterpreterState{};
  reportedStall = false;
  TScriptStartParameters parameters = system.Parameters();
  parameters.trace = trace;
  const bool started = system.Start(parameters);
  if (history) history->Clear();
  if (hooks.resetStory) hooks.resetStory();
  FlagReset(settings);
  return started;
}

void TInterpreter::FlagReset(TSettings& settings) {
  settings.TextWindow = true;
  settings.AutoMode = false;
  state.forceSwitches = 0;
  state.replay = false;
}

// Leaves the script position and the wait state alone; only NewStory resets those.
void TInterpreter::ResetToTitle(TSettings& settings) {
  FlagReset(settings);
  variables.ClearFlags();
  if (history) history->Clear();
  if (hooks.resetStory) hooks.resetStory();
}

void TInterpreter::PrepareReload(TSettings& settings) {
  state.transitionLength = kDefaultTransitionFrames;
  state.resumeState = kWaitRun;
  // A load can happen inside ServiceWait, through a window bar action. The execution loop goes
  // round again on this state even with continueFlag false, so the loaded position runs in the
  // same step.
  state.waitState = kWaitResume;
  state.autosaveHold = 2;
  reportedStall = false;
  FlagReset(settings);
}

}  // namespace script
