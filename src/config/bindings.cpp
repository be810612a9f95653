/*
 * Maps keys and pad buttons to actions, and actions to the events they send. The action table
 * supplies names, labels, events and default inputs, while a TBindings holds the action and input
 * pairs in force. File lines and live events both pass through ParseInput, so they compare equal
 * in ActionOf. Text writes what Parse reads back.
 */
#include "config/bindings.h"

#include <array>
#include <string>

#include "config/inputnames.h"
#include "resources/commandids.h"

namespace {

using platform::TEvent;
using platform::TKey;

constexpr std::string_view kPadPrefix = "pad:";
constexpr int32_t kWheelNotch = 120;

// Each row fills one of key, command and wheelDelta; ActionEvent tests them in that order and
// treats a row with neither key nor command as a wheel row.
struct TActionRow {
  std::string_view name;
  std::string_view label;
  TKey key;            // the key it sends, or Other
  int32_t command;     // the command it sends, or 0
  int32_t wheelDelta;  // the wheel notch it sends, or 0
  // Its default inputs, as the file writes them.
  std::array<std::string_view, 2> defaults;
};

// Row and ActionNamed convert between TAction and the index here, so the rows must stand in the
// order of the enum's values. A row with one default leaves the second text empty, which Defaults
// skips.
constexpr std::array<TActionRow, kActionCount> kActions = {{
    {"advance", "進む・決定", TKey::Enter, 0, 0, {"enter", "pad:a"}},
    {"cancel", "取り消し（右クリック）", TKey::Escape, 0, 0, {"escape", "pad:b"}},
    {"hide-window", "ウィンドウを消す", TKey::Other, cmd::kTextWindow, 0, {"ctrl+w", "pad:x"}},
    {"backlog", "バックログ", TKey::Other, cmd::kLogMode, 0, {"ctrl+e", "pad:y"}},
    {"configuration", "設定画面", TKey::Other, cmd::kOpenConfiguration, 0, {"pad:start"}},
    {"menu-bar", "メニューバー", TKey::Other, cmd::kOpenMenuBar, 0, {"pad:back"}},
    {"skip", "スキップ", TKey::Other, cmd::kSkip, 0, {"ctrl+q", "pad:l1"}},
    {"auto", "オートモード", TKey::Other, cmd::kAutoMode, 0, {"ctrl+a", "pad:r1"}},
    {"scroll-back", "バックログを遡る", TKey::Other, 0, kWheelNotch, {"pad:l2"}},
    {"scroll-forward", "バックログを進む", TKey::Other, 0, -kWheelNotch, {"pad:r2"}},
    {"focus-up", "フォーカス上", TKey::Up, 0, 0, {"up", "pad:up"}},
    {"focus-down", "フォーカス下", TKey::Down, 0, 0, {"down", "pad:down"}},
    {"focus-left", "フォーカス左", TKey::Left, 0, 0, {"left", "pad:left"}},
    {"focus-right", "フォーカス右", TKey::Right, 0, 0, {"right", "pad:right"}},
    {"quick-save", "クイックセーブ", TKey::Other, cmd::kQuickSave, 0, {"ctrl+s"}},
    {"quick-load", "クイックロード", TKey::Other, cmd::kQuickLoadFirst, 0, {"ctrl+l"}},
    {"capture", "画面キャプチャ", TKey::Other, cmd::kCapture, 0, {"ctrl+c"}},
    {"full-screen", "フルスクリーン", TKey::Other, cmd::kFullScreen, 0, {"alt+enter"}},
    {"copy-page", "テキストをコピー", TKey::Other, cmd::kCopyPage, 0, {"ctrl+shift+c"}},
    {"self-voicing", "テキストを読み上げる", TKey::Other, cmd::kSelfVoicing, 0, {"v"}},
}};

const TActionRow& Row(TAction action) { return kActions[static_cast<size_t>(action)]; }

std::optional<TAction> ActionNamed(std::string_view name) {
  for (size_t i = 0; i < kActions.size(); ++i) {
    if (kActions[i].name == name) return static_cast<TAction>(i);
  }
  return std::nullopt;
}

// Dropping the carriage return as well lets files with Windows line ends parse the same way.
std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

constexpr std::string_view kFileHeader =
    "# Keys and gamepad buttons, one binding per line: ACTION = KEY or ACTION = pad:BUTTON.\n"
    "# An action may have several lines; a key or button does one action. Lines the\n"
    "# program cannot read are reported and skipped; delete this file to get the defaults.\n"
    "#\n"
    "# Keys: enter, space, escape, up, down, left, right, pageup, pagedown, a letter or a\n"
    "# digit, each optionally after ctrl+, alt+ and shift+ (ctrl+shift+c).\n"
    "# Pad buttons: a, b, x, y, back, start, l1, r1, l2, r2 (the triggers), up, down, left,\n"
    "# right (the d-pad; the left stick moves as the d-pad does, the right stick moves the\n"
    "# pointer).\n";

}  // namespace

std::string_view ActionName(TAction action) { return Row(action).name; }
std::string_view ActionLabel(TAction action) { return Row(action).label; }

TEvent ActionEvent(TAction action) {
  const TActionRow& row = Row(action);
  TEvent event;
  if (row.key != TKey::Other) {
    event.kind = TEvent::TKind::KeyDown;
    event.key = row.key;
    event.character = row.key == TKey::Enter ? '\r' : 0;
  } else if (row.command != 0) {
    event.kind = TEvent::TKind::Command;
    event.command = row.command;
  } else {
    event.kind = TEvent::TKind::Wheel;
    event.wheelDelta = row.wheelDelta;
  }
  return event;
}

// True for the rows that send a key or the wheel, such as focus-down and scroll-back, and false
// for commands such as quick-save.
bool ActionRepeats(TAction action) { return Row(action).command == 0; }

// Overwrites input even when it fails: a bad pad name leaves pad set, so the result is only usable
// after true.
bool ParseInput(std::string_view text, TInput& input) {
  input = TInput{};
  if (text.starts_with(kPadPrefix)) {
    input.pad = true;
    return ParsePadButton(text.substr(kPadPrefix.size()), input.button);
  }
  TEvent event;
  // Control alone is refused because it serves as a modifier of other keys.
  if (!ParseKeyChord(text, event) || event.key == TKey::Control) return false;
  input.key = event.key;
  // A named key drops its character, so Enter gives the same input whether or not its event
  // carried a carriage return.
  input.character = event.key == TKey::Other ? event.character : 0;
  input.ctrl = event.ctrl;
  input.alt = event.alt;
  input.shift = event.shift;
  return true;
}

// The reverse of ParseInput: the pad prefix or the key chord is put back, so the name can be
// written to the file and read again.
std::string InputName(const TInput& input) {
  if (input.pad) return std::string(kPadPrefix) + std::string(PadButtonName(input.button));
  TEvent event;
  event.key = input.key;
  event.character = input.character;
  event.ctrl = input.ctrl;
  event.alt = input.alt;
  event.shift = input.shift;
  return KeyChordName(event);
}

// Gives nothing for events that cannot be bound: anything but a key or pad press, Control alone,
// or a key without a name.
std::optional<TInput> InputOf(const TEvent& event) {
  TInput input;
  if (event.kind == TEvent::TKind::PadDown) {
    input.pad = true;
    input.button = event.pad;
    return input;
  }
  if (event.kind != TEvent::TKind::KeyDown || event.key == TKey::Control) return std::nullopt;
  // The trip through the name and back brings a live key press into the very form a file line
  // gets, which the comparison in ActionOf relies on.
  const std::string name = KeyChordName(event);
  if (name.empty() || !ParseInput(name, input)) return std::nullopt;
  return input;
}

// Unlike Parse, this does not look for duplicates, so the table must not give one input to two
// actions: ActionOf would find only the earlier one.
TBindings TBindings::Defaults() {
  TBindings bindings;
  for (size_t i = 0; i < kActions.size(); ++i) {
    for (std::string_view text : kActions[i].defaults) {
      TInput input;
      if (!text.empty() && ParseInput(text, input))
        bindings.entries.push_back({static_cast<TAction>(i), input});
    }
  }
  return bindings;
}

// A bad line adds an error and is passed over, so the result holds every line that could be read.
// Actions the text does not mention stay unbound; no defaults are filled in.
TBindings TBindings::Parse(std::string_view text, std::vector<TBindingError>& errors) {
  TBindings bindings;
  int32_t number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    // A last line without a line break leaves the text empty, which ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Counted before blank and comment lines are skipped, so errors carry the line number an
    // editor shows.
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      errors.push_back({number, "no \"=\" between the action and its key or button"});
      continue;
    }
    const std::string_view name = Trim(line.substr(0, equals));
    const std::string_view inputText = Trim(line.substr(equals + 1));
    const std::optional<TAction> action = ActionNamed(name);
    TInput input;
    if (!action) {
      errors.push_back({number, "unknown action \"" + std::string(name) + "\""});
    } else if (!ParseInput(inputText, input)) {
      errors.push_back({number, "unknown key or button \"" + std::string(inputText) + "\""});
    } else if (const std::optional<TAction> bound = bindings.ActionOf(input)) {
      // The first line wins: after "skip = ctrl+q", a line "auto = ctrl+q" is reported as already
      // bound to skip and adds nothing. Repeating a line for the same action is reported too.
      errors.push_back({number, "\"" + std::string(inputText) + "\" is already bound to " +
                                    std::string(ActionName(*bound))});
    } else {
      bindings.entries.push_back({*action, input});
    }
  }
  return bindings;
}

// Writes the actions in table order, not in the order they were bound. One without inputs still
// gets its label, as a comment line that Parse skips.
std::string TBindings::Text() const {
  std::string text(kFileHeader);
  for (size_t i = 0; i < kActions.size(); ++i) {
    const TAction action = static_cast<TAction>(i);
    text += "\n# " + std::string(ActionLabel(action)) + "\n";
    for (const TInput& input : InputsOf(action))
      text += std::string(ActionName(action)) + " = " + InputName(input) + "\n";
  }
  return text;
}

std::optional<TAction> TBindings::ActionOf(const TInput& input) const {
  for (const TEntry& entry : entries) {
    if (entry.input == input) return entry.action;
  }
  return std::nullopt;
}

std::vector<TInput> TBindings::InputsOf(TAction action) const {
  std::vector<TInput> inputs;
  for (const TEntry& entry : entries) {
    if (entry.action == action) inputs.push_back(entry.input);
  }
  return inputs;
}

// Replaces the action's inputs of the same kind, keyboard or pad, and takes the input away from
// any other action. From the defaults, binding skip to "v" removes its ctrl+q, keeps pad:l1 and
// leaves self-voicing with no input. Erasing first keeps each input with a single action.
void TBindings::Rebind(TAction action, const TInput& input) {
  std::erase_if(entries, [&](const TEntry& entry) {
    return entry.input == input || (entry.action == action && entry.input.pad == input.pad);
  });
  entries.push_back({action, input});
}
