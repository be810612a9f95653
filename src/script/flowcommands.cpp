#include "script/flowcommands.h"

#include "config/settings.h"

namespace script {

// RETURN, or back to the wait that entered a system module when the stack
// holds only the running module.
void TFlowCommands::ReturnOrRestore() {
  if (!c.system.Return()) c.state.waitState = c.state.savedWaitState;
}

// A wait of 0 seconds has no bound: it lasts until an advance input (timed)
// or, for the hard wait that input cannot end, until skipping.
void TFlowCommands::Wait(const TInstruction& in, int32_t waitState) {
  const int32_t frames = SecondsToFrames(in.Float(0));
  c.state.frameCounter = frames > 0 ? frames : -1;
  c.state.waitState = waitState;
}

void TFlowCommands::Register(TCommandTable& table) {
  TScriptSystem& system = c.system;
  TVariables& variables = c.variables;
  TInterpreterState& state = c.state;
  using TIn = const TInstruction&;
  using TCtx = TStepContext&;
  table.Register(op::kJump, [&system](TIn in, TCtx) { system.Jump(in.Int(0)); });
  // The return position is the current one, already past the CALL.
  table.Register(op::kCall, [&system](TIn in, TCtx) { system.Call(in.Int(0), -1); });
  table.Register(op::kReturn, [this](TIn, TCtx) { ReturnOrRestore(); });
  table.Register(op::kJumpIf, [&](TIn in, TCtx) {
    if (variables.Compare(in.Word(0), in.Int(1), in.Float(2))) system.Jump(in.Int(3));
  });
  table.Register(op::kCallIf, [&](TIn in, TCtx) {
    if (variables.Compare(in.Word(0), in.Int(1), in.Float(2))) system.Call(in.Int(3), -1);
  });
  table.Register(op::kReturnIf, [this, &variables](TIn in, TCtx) {
    if (variables.Compare(in.Word(0), in.Int(1), in.Float(2))) ReturnOrRestore();
  });
  table.Register(op::kJumpIfVar, [&](TIn in, TCtx) {
    if (variables.CompareWith(in.Word(0), in.Int(1), in.Word(2))) system.Jump(in.Int(3));
  });
  table.Register(op::kCallIfVar, [&](TIn in, TCtx) {
    if (variables.CompareWith(in.Word(0), in.Int(1), in.Word(2))) system.Call(in.Int(3), -1);
  });
  table.Register(op::kReturnIfVar, [this, &variables](TIn in, TCtx) {
    if (variables.CompareWith(in.Word(0), in.Int(1), in.Word(2))) ReturnOrRestore();
  });
  table.Register(op::kSet,
                 [&variables](TIn in, TCtx) { variables.Assign(in.Word(0), in.Int(1), in.Word(2)); });
  table.Register(op::kSetVar,
                 [&variables](TIn in, TCtx) { variables.AssignFrom(in.Word(0), in.Int(1), in.Word(2)); });
  table.Register(op::kRandom, [this](TIn in, TCtx) {
    if (float* target = c.variables.Resolve(in.Word(0)))
      *target = static_cast<float>(c.random.Random(in.Int(1)));
  });
  table.Register(op::kWait, [this](TIn in, TCtx) { Wait(in, kWaitTimed); });
  table.Register(op::kWaitHard, [this](TIn in, TCtx) { Wait(in, kWaitHard); });
  table.Register(op::kNoInterrupt, [&state](TIn in, TCtx context) {
    state.noInterrupt = in.Int(0) != 0;
    context.settings.Skip = false;
  });
}

}  // namespace script
