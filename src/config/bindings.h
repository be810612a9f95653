#pragma once
// Which key or gamepad button does what. Each action sends the engine the
// event its default key sends (Enter, Escape, an arrow, a wheel notch) or a
// menu command; any number of keys and buttons may be bound to one action,
// each key or button to one action. The bindings file holds one
// "ACTION = INPUT" line per binding ("advance = enter", "advance = pad:a",
// "quick-save = ctrl+s"); "#" starts a comment line.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/events.h"

enum class TAction : uint8_t {
  Advance,
  Cancel,
  HideWindow,
  Backlog,
  Configuration,
  MenuBar,
  Skip,
  Auto,
  ScrollBack,
  ScrollForward,
  FocusUp,
  FocusDown,
  FocusLeft,
  FocusRight,
  QuickSave,
  QuickLoad,
  Capture,
  FullScreen,
  CopyPage,
  SelfVoicing,
};
constexpr int32_t kActionCount = static_cast<int32_t>(TAction::SelfVoicing) + 1;

// The name in the bindings file ("quick-save") and the dialog's label.
std::string_view ActionName(TAction action);
std::string_view ActionLabel(TAction action);

// The event the action sends when its key or button goes down; a key or a
// wheel notch repeats while held, a command does not.
platform::TEvent ActionEvent(TAction action);
bool ActionRepeats(TAction action);

// One key with its modifiers, or one gamepad button.
struct TInput {
  bool pad = false;
  platform::TPadButton button = platform::TPadButton::A;
  platform::TKey key = platform::TKey::Other;
  uint32_t character = 0;  // lower case, for TKey::Other
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool operator==(const TInput&) const = default;
};

// "pad:a", "ctrl+s", "escape"…; false for anything else. Ctrl alone is no
// input: it is the modifier and the hold-to-skip key.
bool ParseInput(std::string_view text, TInput& input);
std::string InputName(const TInput& input);
// The input a KeyDown or PadDown event presses; nothing for other events and
// for keys without a name.
std::optional<TInput> InputOf(const platform::TEvent& event);

struct TBindingError {
  int32_t line = 0;
  std::string message;
};

class TBindings {
public:
  static TBindings Defaults();
  // Every good line binds; a bad line (no "=", an unknown action or input,
  // an input bound before) is reported with its line number and skipped.
  static TBindings Parse(std::string_view text, std::vector<TBindingError>& errors);
  // The file: a comment naming the actions and inputs, then one line per
  // binding, grouped by action.
  std::string Text() const;

  std::optional<TAction> ActionOf(const TInput& input) const;
  std::vector<TInput> InputsOf(TAction action) const;
  // Binds the input to the action in place of the action's inputs of its
  // kind (keys or pad buttons), taking it from any other action.
  void Rebind(TAction action, const TInput& input);

private:
  struct TEntry {
    TAction action;
    TInput input;
  };
  std::vector<TEntry> entries;
};
