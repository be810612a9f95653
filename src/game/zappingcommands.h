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
    TLoadContext load;
    // The quick save AutoSaveIntoZap asks for before routes are set up.
    std::function<void(script::TStepContext&)> autoSave;
  };

  explicit TZappingCommands(TContext context) : c(std::move(context)) {}
  void Register(script::TCommandTable& table);

private:
  void SetUp(const script::TInstruction& in, script::TStepContext& step);

  TContext c;
};
