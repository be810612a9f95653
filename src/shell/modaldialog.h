#pragma once
// Runs one of the program's dialogs and reduces its answer to 1 (OK or yes)
// or 0 (no, cancel, force quit).
#include <cstdint>
#include <string>

#include "platform/platform.h"

// The text replaces the dialog's last text line when not empty (the failing
// file name of the file-error dialog, the message of the insert-medium one).
int32_t ModalDialog(platform::TDialogs& dialogs, int32_t id, const std::string& text = {});
