// The commands that need only the script system and the variables: control
// flow, assignments, random numbers, plain waits and the mode switches.
#include <bit>

#include "qelib/random.h"
#include "script/interpreter.h"
#include "shell/settings.h"

namespace script {

void TInterpreter::OpJump(const TInstruction& in, TStepContext&) { system.Jump(in.Int(0)); }

// The return position is the current one, already past the CALL.
void TInterpreter::OpCall(const TInstruction& in, TStepContext&) { system.Call(in.Int(0), -1); }

void TInterpreter::OpReturn(const TInstruction&, TStepContext&) { ReturnOrRestore(); }

void TInterpreter::OpJumpIf(const TInstruction& in, TStepContext&) {
  if (variables.Compare(in.Word(0), in.Int(1), in.Float(2))) system.Jump(in.Int(3));
}

void TInterpreter::OpCallIf(const TInstruction& in, TStepContext&) {
  if (variables.Compare(in.Word(0), in.Int(1), in.Float(2))) system.Call(in.Int(3), -1);
}

void TInterpreter::OpReturnIf(const TInstruction& in, TStepContext&) {
  if (variables.Compare(in.Word(0), in.Int(1), in.Float(2))) ReturnOrRestore();
}

void TInterpreter::OpJumpIfVar(const TInstruction& in, TStepContext&) {
  if (variables.CompareWith(in.Word(0), in.Int(1), in.Word(2))) system.Jump(in.Int(3));
}

void TInterpreter::OpCallIfVar(const TInstruction& in, TStepContext&) {
  if (variables.CompareWith(in.Word(0), in.Int(1), in.Word(2))) system.Call(in.Int(3), -1);
}

void TInterpreter::OpReturnIfVar(const TInstruction& in, TStepContext&) {
  if (variables.CompareWith(in.Word(0), in.Int(1), in.Word(2))) ReturnOrRestore();
}

void TInterpreter::OpSet(const TInstruction& in, TStepContext&) {
  variables.Assign(in.Word(0), in.Int(1), in.Word(2));
}

void TInterpreter::OpSetVar(const TInstruction& in, TStepContext&) {
  variables.AssignFrom(in.Word(0), in.Int(1), in.Word(2));
}

void TInterpreter::OpRandom(const TInstruction& in, TStepContext&) {
  if (float* target = variables.Resolve(in.Word(0))) *target = static_cast<float>(qelib::Random(in.Int(1)));
}

// A wait of 0 seconds has no bound: it lasts until an advance input.
void TInterpreter::OpWait(const TInstruction& in, TStepContext&) {
  const int32_t frames = SecondsToFrames(in.Float(0));
  state.frameCounter = frames > 0 ? frames : -1;
  state.waitState = kWaitTimed;
}

// Input cannot end this wait; at 0 seconds only skipping does.
void TInterpreter::OpWaitHard(const TInstruction& in, TStepContext&) {
  const int32_t frames = SecondsToFrames(in.Float(0));
  state.frameCounter = frames > 0 ? frames : -1;
  state.waitState = kWaitHard;
}

void TInterpreter::OpNoInterrupt(const TInstruction& in, TStepContext& context) {
  state.noInterrupt = in.Int(0) != 0;
  context.settings.Skip = false;
}

void TInterpreter::OpRecordOff(const TInstruction& in, TStepContext&) { state.recordOff = in.Int(0) != 0; }

void TInterpreter::OpMarking(const TInstruction& in, TStepContext&) { state.markingBits = in.Word(0); }

void TInterpreter::OpCurrentMessage(const TInstruction& in, TStepContext&) {
  system.SetCurrentMessage(in.Int(0));
}

void TInterpreter::OpTitleReset(const TInstruction&, TStepContext& context) {
  ResetToTitle(context.settings);
}

void TInterpreter::OpNothing(const TInstruction&, TStepContext&) {}

}  // namespace script
