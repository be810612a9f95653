#pragma once
// The names of keys and gamepad buttons, as the bindings file and the
// automation scripts write them: "enter", "ctrl+s", "alt+enter",
// "ctrl+shift+c", a letter or digit; "a", "start", "l1" for the pad.
#include <string>
#include <string_view>

#include "platform/events.h"

// A key name, optionally after "ctrl+", "alt+" and "shift+"; a single letter
// or digit is that character's key (lower case). Fills the key, character
// and modifier fields of event; false for an unknown name.
bool ParseKeyChord(std::string_view name, platform::TEvent& event);
// The name ParseKeyChord reads back; empty for a key that has none.
std::string KeyChordName(const platform::TEvent& event);

bool ParsePadButton(std::string_view name, platform::TPadButton& button);
std::string_view PadButtonName(platform::TPadButton button);
