#pragma once
// The menu model the engine publishes and the modal dialogs it asks for. The
// platform only draws them; texts are UTF-8 and keep their Windows mnemonic
// markers ("(&R)", "&1280x720"), which the platform hides when drawing.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/events.h"

namespace platform {

struct TMenuItem {
  int32_t id = 0;  // command sent when chosen; 0 for popups and separators
  std::string text;
  bool separator = false;
  bool checked = false;
  bool grayed = false;
  std::vector<TMenuItem> children;  // non-empty for a popup
};

struct TMenuModel {
  std::vector<TMenuItem> popups;
};

struct TDialogButton {
  int32_t id;
  std::string label;
};

struct TDialog {
  int32_t id = 0;
  std::string caption;
  std::vector<std::string> lines;  // one entry per static text control
  std::vector<TDialogButton> buttons;
  int32_t defaultButton = 1;  // gets the focus
};

// The keys and buttons of the engine's actions, one row per action.
struct TBindingsDialog {
  std::string caption;
  std::vector<std::string> actions;  // each row's action
  std::vector<std::string> inputs;   // each row's keys and buttons
  std::string change;                // each row's button that takes a new one
  std::string prompt;                // shown while waiting for the key or button
  std::string close;
};

// The row picked and the key (KeyDown) or gamepad button (PadDown) pressed
// for it; row -1 when the dialog was closed.
struct TBindingChoice {
  int32_t row = -1;
  TEvent input;
};

}  // namespace platform
