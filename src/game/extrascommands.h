#pragma once
// Opcode 54 and its wait states: the script hands the step to the extras
// screen (title, galleries, music room) until the reader starts the story or
// replays a scene. A replay resets the story to the title state and runs the
// scene's module as a system call; its return resumes the screen.
#include <cstdint>

#include "screens/extrasscreen.h"
#include "script/commandtable.h"
#include "script/interpreter.h"
#include "script/scriptsystem.h"

class TExtrasCommands {
public:
  struct TContext {
    script::TInterpreter& interpreter;
    script::TScriptSystem& system;
    script::TVariables& variables;
    // The screen's context of one step.
    std::function<screens::TScreenContext(script::TStepContext&)> screenContext;
  };

  TExtrasCommands(TContext context, screens::TExtrasServices services);
  void Register(script::TCommandTable& table);

  // The extras screen draws the picture: the story's layers stay hidden.
  bool Showing() const;
  const screens::TExtrasScreen& Screen() const { return screen; }
  screens::TExtrasScreen& Screen() { return screen; }

private:
  void RunScreen(script::TStepContext& step);
  void Replay(script::TStepContext& step, const qelib::TString& module);

  TContext c;
  screens::TExtrasScreen screen;
};
