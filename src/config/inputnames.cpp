/*
 * Translates between written input names and platform key or button values by searching small
 * constant tables. Both directions share the same tables, so a name that is written out can be
 * read back. For keys, modifiers are peeled off the front when parsing and put back in a fixed
 * order when naming.
 */
#include "config/inputnames.h"

#include <array>
#include <cctype>
#include <utility>

namespace {

using platform::TEvent;
using platform::TKey;
using platform::TPadButton;

constexpr std::array<std::pair<std::string_view, TKey>, 10> kKeyNames = {{{"enter", TKey::Enter},
                                                                          {"space", TKey::Space},
                                                                          {"escape", TKey::Escape},
                                                                          {"up", TKey::Up},
                                                                          {"down", TKey::Down},
                                                                          {"left", TKey::Left},
                                                                          {"right", TKey::Right},
                                                                          {"pageup", TKey::PageUp},
                                                                          {"pagedown", TKey::PageDown},
                                                                          {"ctrl", TKey::Control}}};

constexpr std::array<std::pair<std::string_view, TPadButton>, 14> kPadNames = {
    {{"a", TPadButton::A},
     {"b", TPadButton::B},
     {"x", TPadButton::X},
     {"y", TPadButton::Y},
     {"back", TPadButton::Back},
     {"start", TPadButton::Start},
     {"l1", TPadButton::L1},
     {"r1", TPadButton::R1},
     {"l2", TPadButton::L2},
     {"r2", TPadButton::R2},
     {"up", TPadButton::Up},
     {"down", TPadButton::Down},
     {"left", TPadButton::Left},
     {"right", TPadButton::Right}}};

// Pairs a prefix with the TEvent flag it stands for, so parsing sets and naming tests the flag
// through one member pointer.
struct TModifier {
  std::string_view prefix;
  bool TEvent::*flag;
};
constexpr std::array<TModifier, 3> kModifiers = {
    {{"ctrl+", &TEvent::ctrl}, {"alt+", &TEvent::alt}, {"shift+", &TEvent::shift}}};

}  // namespace

// Flags are only ever set here, and they stay set even when the rest of the name is unknown, so
// the caller should pass an event whose modifiers are clear.
bool ParseKeyChord(std::string_view name, TEvent& event) {
  // Passes repeat until one finds no prefix, which allows the modifiers in any order:
  // "shift+ctrl+c" loses "shift+" in the first pass and "ctrl+" in the second, leaving "c".
  for (bool more = true; more;) {
    more = false;
    for (const TModifier& modifier : kModifiers) {
      if (name.starts_with(modifier.prefix)) {
        event.*modifier.flag = more = true;
        name.remove_prefix(modifier.prefix.size());
      }
    }
  }
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
    event.key = TKey::Other;
    event.character = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(name[0])));
    return true;
  }
  for (const auto& [text, key] : kKeyNames) {
    if (text != name) continue;
    event.key = key;
    event.character = key == TKey::Enter ? '\r' : 0;
    return true;
  }
  return false;
}

std::string KeyChordName(const TEvent& event) {
  std::string name;
  if (event.key == TKey::Other) {
    // The range test must come first, because isalnum is defined only for unsigned char values and
    // EOF.
    if (event.character >= 0x80 || !std::isalnum(static_cast<int>(event.character))) return {};
    name = static_cast<char>(std::tolower(static_cast<int>(event.character)));
  } else {
    for (const auto& [text, key] : kKeyNames) {
      if (key == event.key) name = text;
    }
  }
  // Going backwards while prepending gives the table's order: with ctrl and shift held, "c"
  // becomes "shift+c" and then "ctrl+shift+c".
  for (auto it = kModifiers.rbegin(); it != kModifiers.rend(); ++it) {
    if (event.*it->flag) name = std::string(it->prefix) + name;
  }
  return name;
}

bool ParsePadButton(std::string_view name, TPadButton& button) {
  for (const auto& [text, value] : kPadNames) {
    if (text != name) continue;
    button = value;
    return true;
  }
  return false;
}

// Returns a view of a literal in the constant table, so it stays valid for the whole run; a button
// outside the table gives an empty view.
std::string_view PadButtonName(TPadButton button) {
  for (const auto& [text, value] : kPadNames) {
    if (value == button) return text;
  }
  return {};
}
