#pragma once
// The commands that reach past the story: quitting the program, the reset to
// the title state that ends the run, and the gallery's test, unlock and lock.
#include <functional>

#include "script/commandtable.h"
#include "script/gallery.h"
#include "script/interpreter.h"

class TSystemCommands {
public:
  struct TContext {
    script::TInterpreter& interpreter;
    script::TVariables& variables;
    const script::TGalleryTables& gallery;
    // Asks the window to close, without confirmation.
    std::function<void()> quit;
    // Ends this run; the program starts the next one at the title.
    std::function<void()> endRun;
  };

  explicit TSystemCommands(TContext context) : c(std::move(context)) {}
  void Register(script::TCommandTable& table);

private:
  TContext c;
};
