#pragma once
// The page-screen command and its waits: the script names a screen (0 the
// map, 1 the hint board, 2 the main menu) and the variables it works on;
// the screen opens (32), takes every step until the reader answers (33),
// and the answer goes to TMP 255 (34). While it runs, the message window's
// clicks, the backlog and skipping stay out of its way, and the story's own
// pictures are not drawn: the screen draws the whole picture.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "screens/hintboard.h"
#include "screens/mainmenu.h"
#include "screens/mapscreen.h"
#include "script/commandtable.h"
#include "script/diagnostics.h"
#include "script/interpreter.h"
#include "script/variables.h"

class TPageScreenCommands {
public:
  enum TKind : int32_t { kMap = 0, kHintBoard = 1, kMainMenu = 2 };

  struct TContext {
    script::TInterpreter& interpreter;
    script::TVariables& variables;
    script::TScriptDiagnostics& diagnostics;
    const screens::THintTable& hints;
    // What the screens open over themselves.
    std::function<void(bool save)> openSaveLoad;
    std::function<void()> openConfiguration;
    std::function<void(std::string_view name)> missingPicture;
    std::function<screens::TScreenContext(script::TStepContext&)> screenContext;
    // The hint board's texts in the language played.
    std::function<std::optional<TTextOverlay>(int32_t page, int32_t row, int32_t index)> hintTranslation = {};
  };

  explicit TPageScreenCommands(TContext context);
  TPageScreenCommands(const TPageScreenCommands&) = delete;
  TPageScreenCommands& operator=(const TPageScreenCommands&) = delete;
  void Register(script::TCommandTable& table);

  // The kind of the screen on show, or -1.
  int32_t Showing() const { return showing; }
  // The screen on show finishes in its next step with this answer.
  void Answer(float answer) {
    if (showing >= 0) screen->Answer(answer);
  }
  // A game was loaded over the screen: it is gone without an answer, and
  // the loaded story draws the picture again.
  void Close() { showing = -1; }
  const screens::THintBoard& HintBoard() const { return hintBoard; }

private:
  void Start(const script::TInstruction& in);
  void Run(script::TStepContext& context);
  void Finish();

  TContext c;
  screens::TPageServices services;
  screens::TMapScreen map{services};
  screens::THintBoard hintBoard{services, c.hints};
  screens::TMainMenu mainMenu{services};
  screens::TPageScreen* screen = nullptr;
  std::vector<uint32_t> words;
  int32_t kind = -1;
  int32_t showing = -1;
};
