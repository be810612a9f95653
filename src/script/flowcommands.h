#pragma once
// The commands that need only the script system and the variables: control
// flow, assignments, random numbers, plain waits and the mode switches. Flow
// is the core every game has; the other families live with the game's owner.
#include "qelib/random.h"
#include "script/commandtable.h"
#include "script/scriptsystem.h"
#include "script/variables.h"

namespace script {

class TFlowCommands {
public:
  struct TContext {
    TScriptSystem& system;
    TVariables& variables;
    TInterpreterState& state;
    qelib::TRandom& random;
  };

  explicit TFlowCommands(TContext context) : c(std::move(context)) {}
  void Register(TCommandTable& table);

private:
  void ReturnOrRestore();
  void Wait(const TInstruction& in, int32_t waitState);

  TContext c;
};

}  // namespace script
