// The dispatch table: one handler per opcode. Inert opcodes and the unused
// slot 0 do nothing; commands whose effects belong to subsystems that are not
// part of the engine yet go to the empty handler that marks them.
#include "script/interpreter.h"
#include "script/opcodetable.h"

namespace script {

const std::array<TInterpreter::THandler, 159>& TInterpreter::Handlers() {
  static const std::array<THandler, 159> table = [] {
    std::array<THandler, 159> t;
    for (uint16_t opcode = 0; opcode <= kLastOpcode; ++opcode) {
      const bool inert = opcode == 0 || IsInertOpcode(opcode);
      t[opcode] = inert ? &TInterpreter::OpNothing : &TInterpreter::OpAwaitingSubsystem;
    }
    t[op::kJump] = &TInterpreter::OpJump;
    t[op::kCall] = &TInterpreter::OpCall;
    t[op::kReturn] = &TInterpreter::OpReturn;
    t[op::kJumpIf] = &TInterpreter::OpJumpIf;
    t[op::kCallIf] = &TInterpreter::OpCallIf;
    t[op::kReturnIf] = &TInterpreter::OpReturnIf;
    t[op::kJumpIfVar] = &TInterpreter::OpJumpIfVar;
    t[op::kCallIfVar] = &TInterpreter::OpCallIfVar;
    t[op::kReturnIfVar] = &TInterpreter::OpReturnIfVar;
    t[op::kSet] = &TInterpreter::OpSet;
    t[op::kSetVar] = &TInterpreter::OpSetVar;
    t[op::kRandom] = &TInterpreter::OpRandom;
    t[op::kWait] = &TInterpreter::OpWait;
    t[op::kWaitHard] = &TInterpreter::OpWaitHard;
    t[op::kNoInterrupt] = &TInterpreter::OpNoInterrupt;
    t[op::kRecordOff] = &TInterpreter::OpRecordOff;
    t[op::kMarking] = &TInterpreter::OpMarking;
    t[op::kCurrentMessage] = &TInterpreter::OpCurrentMessage;
    t[op::kTitleReset] = &TInterpreter::OpTitleReset;
    return t;
  }();
  return table;
}

}  // namespace script
