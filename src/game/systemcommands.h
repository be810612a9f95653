#pragma once
// The commands that reach past the story: quitting the program, the reset to
// the title state, and the gallery's test, unlock and lock.
#include <functional>

#include "script/commandtable.h"
#include "script/gallery.h"
#include "script/interpreter.h"

class TSystemCommands {
public:
  struct TContext {
    script::TInterpreter& interpreter;
    script::TScriptSystem& system;
    script::TVariables& variables;
    const script::TGalleryTables& gallery;
    // Asks the window to close, without confirmation.
    std::function<void()> quit;
  };

  explicit TSystemCommands(TContext context) : c(std::move(context)) {}
  void Register(script::TCommandTable& table);

private:
  TContext c;
};
