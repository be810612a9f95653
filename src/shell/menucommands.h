#pragma once
// The menu commands that are not a setting's item: return to the title,
// save, load, quick save and quick load, the screen capture, the save
// folder, the font families, About and quit.
#include <filesystem>
#include <functional>

#include "config/settings.h"
#include "platform/platform.h"
#include "shell/commandrouter.h"
#include "shell/menubar.h"
#include "shell/savemenuservices.h"
#include "shell/shellstate.h"
#include "shell/windowproc.h"

struct TMenuCommandContext {
  TSettings& settings;
  TShellState& state;
  platform::TDialogs& dialogs;
  platform::TSystem& system;
  TWindowProc& windowProc;
  TMenuBar& menuBar;
  const TSaveMenuServices& saves;
  // Opened in the desktop's file manager by "セーブデータフォルダを開く".
  std::filesystem::path userDataFolder;
  // The font slots take the font settings and are rebuilt.
  std::function<void()> fontsChanged;
};

void RegisterMenuCommands(TCommandRouter& router, const TMenuCommandContext& context);
