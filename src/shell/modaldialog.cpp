/*
 * Fills in a copy of the dialog found for the id, never the shared one; an unknown id answers 0.
 */
#include "shell/modaldialog.h"

#include "resources/dialogs.h"

int32_t ModalDialog(platform::TDialogs& dialogs, int32_t id, const std::string& text) {
  const platform::TDialog* found = FindDialog(id);
  if (!found) return 0;
  platform::TDialog dialog = *found;
  if (!text.empty() && !dialog.lines.empty()) dialog.lines.back() = text;
  return dialogs.Run(dialog) == kButtonOk ? 1 : 0;
}
