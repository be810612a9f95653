#pragma once
// The script side of a running story: the catalogue, the running modules,
// the variables and the interpreter with its flow commands, and the
// diagnostics they report through. The game's owner holds one per run; tests
// build their own.
#include <cstdint>
#include <memory>
#include <string>

#include "script/catalogue.h"
#include "script/diagnostics.h"
#include "script/flowcommands.h"
#include "script/interpreter.h"
#include "script/modulesource.h"
#include "script/scriptsystem.h"
#include "script/variables.h"
#include "text/readlist.h"
#include "text/sortlist.h"

class TSettings;

namespace script {

// Forwards to a source that can be replaced (the game's packs and folder in
// the program, modules in memory in tests).
class TModuleSourceSlot : public TModuleSource {
public:
  void Set(std::unique_ptr<TModuleSource> next) { current = std::move(next); }
  TModuleSource* Get() { return current.get(); }
  std::optional<TBytes> Find(const qelib::TString& name) override;
  void ForEach(const std::function<void(const qelib::TString&, const TBytes&)>& visit) override;

private:
  std::unique_ptr<TModuleSource> current;
};

class TScriptGame {
public:
  explicit TScriptGame(qelib::TRandom& random);

  // Builds the catalogue (from the game's pack and folder unless a source
  // was set) and re-creates the read-state set and the history
  // for its messages, keyed with the widths it needs. False when a file error
  // the player did not retry ended it.
  bool Boot(TSettings& settings);
  bool BeginRun(TSettings& settings, bool trace);
  bool Step(TStepContext& context);
  void EndRun();
  // The module stack with positions, the wait state, and every variable
  // that is not zero, as lines of text.
  std::string Dump();

  TScriptDiagnostics diagnostics;
  TModuleSourceSlot source;
  TScriptCatalogue catalogue;
  TScriptSystem system{source, diagnostics};
  TVariables variables{system, diagnostics};
  TInterpreter interpreter;
  TFlowCommands flow;
  TSortList readState;
  TReadList history;
};

}  // namespace script
