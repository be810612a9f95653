#pragma once
// A script system over modules held in memory, with the diagnostics it
// reports collected for the test to inspect.
#include <string>
#include <vector>

#include "modulebuilder.h"
#include "script/diagnostics.h"
#include "script/modulesource.h"
#include "script/scriptsystem.h"

namespace scripttest {

struct TScriptFixture {
  TScriptFixture() {
    diagnostics.SetSink([this](script::TDiagnosticLevel level, const std::string& text) {
      (level == script::TDiagnosticLevel::Error ? errors : traces).push_back(text);
    });
  }
  void Add(const std::string& name, TModuleBuilder& builder) { source.Add(name + ".ocb", builder.Build()); }
  bool Start(bool trace = false) {
    script::TScriptStartParameters parameters;
    parameters.trace = trace;
    return system.Start(parameters);
  }

  script::TMemoryModuleSource source;
  script::TScriptDiagnostics diagnostics;
  script::TScriptSystem system{source, diagnostics};
  std::vector<std::string> errors;
  std::vector<std::string> traces;
};

}  // namespace scripttest
