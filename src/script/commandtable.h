#pragma once
// The interpreter's dispatch. Command families register a handler for each
// opcode they own and a service for each wait state they enter; the
// interpreter knows no command itself. An opcode nobody registered is
// consumed by its length and has no effect, like the inert opcodes.
#include <array>
#include <cstdint>
#include <functional>
#include <map>

#include "script/instruction.h"
#include "script/interpreterstate.h"
#include "script/opcodetable.h"

namespace script {

class TCommandTable {
public:
  using THandler = std::function<void(const TInstruction&, TStepContext&)>;
  // Called once per step while the interpreter is in the wait state.
  using TWaitService = std::function<void(TStepContext&)>;

  // Registering an opcode or a wait twice, or an opcode outside 1 … 158, is
  // a wiring mistake and throws std::logic_error.
  void Register(uint16_t opcode, THandler handler);
  void RegisterWait(int32_t waitState, TWaitService service);

  bool Handles(uint16_t opcode) const;
  void Run(const TInstruction& instruction, TStepContext& context) const;
  // False when no family services the wait (it is left as it is).
  bool ServiceWait(int32_t waitState, TStepContext& context) const;

private:
  std::array<THandler, kLastOpcode + 1> handlers;
  std::map<int32_t, TWaitService> waits;
};

}  // namespace script
