#pragma once
// The menu model the engine publishes and the modal dialogs it asks for. The
// platform only draws them; texts are UTF-8 and keep their Windows mnemonic
// markers ("(&R)", "&1280x720"), which the platform hides when drawing.
#include <cstdint>
#include <string>
#include <vector>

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

}  // namespace platform
