/*
 * Runs the extras screen as a chain of interpreter wait states. The opcode starts the screen and
 * sets kWaitOpen; later steps call RunScreen under kWaitRunning until its report ends the screen
 * or starts a scene. Leaving goes through kWaitClosing, whose handler returns the script to
 * kWaitRun, while a replay parks the wait state in savedWaitState.
 */
#include "game/extrascommands.h"

#include "script/reservedvariables.h"

namespace {

// While the screen runs, the story's global inputs stay out of its way.
constexpr uint32_t kScreenForceSwitches = script::kForceCloseBacklog | script::kForceStopSkip |
                                          script::kForceShowWindow | script::kForceIgnoreActions;
// Showing tests the range from kWaitOpen to kWaitClosing, so the running state must lie between
// them.
constexpr int32_t kWaitOpen = script::kWaitExtrasFirst;
constexpr int32_t kWaitRunning = script::kWaitExtrasFirst + 1;
constexpr int32_t kWaitClosing = script::kWaitExtrasLast;

}  // namespace

TExtrasCommands::TExtrasCommands(TContext context, screens::TExtrasServices services)
    : c(std::move(context)), screen(std::move(services)) {}

void TExtrasCommands::Register(script::TCommandTable& table) {
  using namespace script;
  table.Register(op::kExtras, [this](const TInstruction&, TStepContext&) {
    screen.Start();
    c.interpreter.State().waitState = kWaitOpen;
  });
  table.RegisterWait(kWaitOpen, [this](TStepContext& step) {
    // Set before the screen runs: RunScreen may move on to kWaitClosing or save this state for a
    // replay, and a later assignment would overwrite that.
    c.interpreter.State().waitState = kWaitRunning;
    RunScreen(step);
  });
  table.RegisterWait(kWaitRunning, [this](TStepContext& step) { RunScreen(step); });
  table.RegisterWait(kWaitClosing, [this](TStepContext&) {
    script::TInterpreterState& state = c.interpreter.State();
    state.waitState = kWaitRun;
    state.continueFlag = true;
  });
}

bool TExtrasCommands::Showing() const {
  const int32_t wait = c.interpreter.State().waitState;
  return wait >= kWaitOpen && wait <= kWaitClosing;
}

void TExtrasCommands::RunScreen(script::TStepContext& step) {
  script::TInterpreterState& state = c.interpreter.State();
  state.forceSwitches |= kScreenForceSwitches;
  // Clears the 1 that Replay set, once the scene has returned or failed to start.
  if (float* replay = c.variables.Resolve(script::kSceneReplay)) *replay = 0.0f;
  screens::TScreenContext context = c.screenContext(step);
  const screens::TExtrasReport report = screen.Run(context);
  if (report.result == screens::kExtrasLeave) {
    state.waitState = kWaitClosing;
  } else if (report.result == screens::kExtrasReplay) {
    Replay(step, report.module);
  }
}

// The scene runs from a story reset to the title state; when its module
// returns, the saved wait state brings the screen back.
void TExtrasCommands::Replay(script::TStepContext& step, const qelib::TString& module) {
  script::TInterpreterState& state = c.interpreter.State();
  state.savedWaitState = state.waitState;
  state.waitState = script::kWaitRun;
  c.interpreter.ResetToTitle(step.settings);
  if (float* replay = c.variables.Resolve(script::kSceneReplay)) *replay = 1.0f;
  if (c.system.SystemCall(module, true)) {
    state.continueFlag = true;
  } else {
    // The module did not start, so the screen simply goes on with the next step.
    state.waitState = state.savedWaitState;
  }
}
