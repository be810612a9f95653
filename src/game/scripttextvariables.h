#pragma once
// The script's variables as the text system reads them: the running module's
// locals steer the message windows. String variables do not exist in this
// game's scripts, so they expand to nothing.
#include "script/scriptsystem.h"
#include "text/textvariables.h"

class TScriptTextVariables final : public TTextVariables {
public:
  explicit TScriptTextVariables(script::TScriptSystem& system) : system(system) {}

  float Temporary(int32_t index) const override {
    const float* value = system.Local(index);
    return value ? *value : 0.0f;
  }
  qelib::TString StringVariable(int32_t) const override { return {}; }

private:
  script::TScriptSystem& system;
};
