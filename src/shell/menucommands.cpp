#include "shell/menucommands.h"

#include <system_error>

#include "resources/commandids.h"
#include "resources/dialogs.h"
#include "shell/modaldialog.h"

namespace {

// A new story: the run ends and the next one starts at module "start".
void RegisterReturnToTitle(TCommandRouter& router, const TMenuCommandContext& c) {
  router.Register(cmd::kReturnToTitle, [&settings = c.settings, &state = c.state, &dialogs = c.dialogs] {
    if (!settings.NoConfirmDialog && ModalDialog(dialogs, kDialogRestart) == 0) return;
    state.restartRequested = true;
  });
}

// Loads run the interpreter's reload preparation only when something was
// loaded; a failed load leaves the game as it is. The captions are read
// again either way.
void RegisterSaveAndLoad(TCommandRouter& router, const TMenuCommandContext& c) {
  const TSaveMenuServices& saves = c.saves;
  TMenuBar& menuBar = c.menuBar;
  const auto afterLoad = [&saves, &menuBar](bool loaded) {
    if (loaded && saves.reloadPreparation) saves.reloadPreparation();
    menuBar.RefreshSlotMenus();
  };
  router.Register(cmd::kSaveSlotFirst, cmd::kSlotItems, [&saves, &menuBar](int32_t id) {
    if (saves.saveSlot) saves.saveSlot(id - cmd::kSaveSlotFirst);
    menuBar.RefreshSlotMenus();
  });
  router.Register(cmd::kLoadSlotFirst, cmd::kSlotItems, [&saves, afterLoad](int32_t id) {
    afterLoad(saves.loadSlot && saves.loadSlot(id - cmd::kLoadSlotFirst));
  });
  router.Register(cmd::kQuickSave, [&saves, &menuBar] {
    if (saves.quickSave) saves.quickSave();
    menuBar.RefreshSlotMenus();
  });
  router.Register(cmd::kQuickLoadFirst, cmd::kQuickLoadCount, [&saves, afterLoad](int32_t id) {
    afterLoad(saves.quickLoad && saves.quickLoad(id - cmd::kQuickLoadFirst));
  });
  router.Register(cmd::kCapture, [&saves] {
    if (saves.capture) saves.capture();
  });
}

void RegisterFonts(TCommandRouter& router, const TMenuCommandContext& c) {
  const auto count = static_cast<int32_t>(c.menuBar.FontNames().size());
  if (count == 0) return;
  router.Register(cmd::kFontFirst, count,
                  [&settings = c.settings, &menuBar = c.menuBar, fontsChanged = c.fontsChanged](int32_t id) {
                    settings.FontName = menuBar.FontNames()[static_cast<size_t>(id - cmd::kFontFirst)];
                    if (fontsChanged) fontsChanged();
                  });
}

}  // namespace

void RegisterMenuCommands(TCommandRouter& router, const TMenuCommandContext& c) {
  RegisterReturnToTitle(router, c);
  RegisterSaveAndLoad(router, c);
  RegisterFonts(router, c);
  router.Register(cmd::kOpenSaveFolder, [&system = c.system, folder = c.userDataFolder] {
    // A first run has not written the folder yet; the file manager gets an
    // empty one instead of an error.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    system.OpenFolder(folder);
  });
  router.Register(cmd::kAbout, [&dialogs = c.dialogs] { ModalDialog(dialogs, kDialogAbout); });
  router.Register(cmd::kExit, [&windowProc = c.windowProc] { windowProc.CloseProgram(true); });
}
