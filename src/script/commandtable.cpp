/*
 * Maps opcodes to handlers through an array and wait states to services through a map, both filled
 * by registration before the interpreter dispatches through them.
 */
#include "script/commandtable.h"

#include <stdexcept>
#include <string>

namespace script {

void TCommandTable::Register(uint16_t opcode, THandler handler) {
  if (opcode < kFirstOpcode || opcode > kLastOpcode)
    throw std::logic_error("opcode " + std::to_string(opcode) + " does not exist");
  // The range check above has to come first, as the opcode indexes the array here.
  if (handlers[opcode]) throw std::logic_error("opcode " + std::to_string(opcode) + " registered twice");
  handlers[opcode] = std::move(handler);
}

void TCommandTable::RegisterWait(int32_t waitState, TWaitService service) {
  // emplace keeps the existing service when the key is taken, so the first registration survives
  // the throw.
  if (!waits.emplace(waitState, std::move(service)).second)
    throw std::logic_error("wait state " + std::to_string(waitState) + " registered twice");
}

bool TCommandTable::Handles(uint16_t opcode) const {
  return opcode <= kLastOpcode && static_cast<bool>(handlers[opcode]);
}

void TCommandTable::Run(const TInstruction& instruction, TStepContext& context) const {
  if (Handles(instruction.opcode)) handlers[instruction.opcode](instruction, context);
}

bool TCommandTable::ServiceWait(int32_t waitState, TStepContext& context) const {
  const auto it = waits.find(waitState);
  if (it == waits.end()) return false;
  it->second(context);
  return true;
}

}  // namespace script
