#pragma once
// The dialog that binds keys and gamepad buttons to the engine's actions.
#include <filesystem>

#include "config/bindingsfile.h"
#include "platform/platform.h"
#include "shell/inputmapper.h"

// Shows the bindings until the player closes the dialog; every key or button
// the player presses for an action is bound at once and the file saved (a
// failed save goes to report; the binding still holds for this run).
void RunBindingsDialog(platform::TDialogs& dialogs, TInputMapper& input, const std::filesystem::path& file,
                       const TBindingsReport& report);
