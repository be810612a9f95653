/*
 * Turns one line of the input script into the actions to play at a frame. ParseAutomationLine
 * reads the frame number and the verb, ParseVerb picks the reader for that verb, and the readers
 * take their arguments from the same stream and append to the same list. One line can give several
 * actions, and their order in the list matters. A false result from a reader makes the whole line
 * malformed.
 */
#include "app/automationscript.h"

#include "config/inputnames.h"

#include <charconv>
#include <exception>
#include <limits>
#include <map>
#include <sstream>

namespace {

using platform::TButton;
using platform::TEvent;
using TAction = TAutomationAction;

constexpr int32_t kWheelDelta = 120;  // per notch
// Notches whose wheel delta still fits the event's 32 bits.
constexpr int32_t kMaxWheelNotches = std::numeric_limits<int32_t>::max() / kWheelDelta;

bool ButtonNamed(const std::string& name, TButton& button) {
  static const std::map<std::string, TButton> names = {{"left", TButton::Left},
                                                       {"right", TButton::Right},
                                                       {"middle", TButton::Middle},
                                                       {"x1", TButton::X1},
                                                       {"x2", TButton::X2}};
  // A missing button name arrives as an empty string and means the left button, so "click 40 60"
  // is a left click.
  const auto it = names.find(name.empty() ? "left" : name);
  if (it == names.end()) return false;
  button = it->second;
  return true;
}

TAction EventAction(TEvent::TKind kind) {
  TAction action;
  action.event.kind = kind;
  return action;
}

// "click" gives three actions (move, press, release), "down" and "up" give two, and "move" gives
// one. The same action is changed and appended again, so the position and button stay equal in all
// of them.
bool ParseMouse(std::istringstream& in, const std::string& verb, std::vector<TAction>& out) {
  TAction action = EventAction(TEvent::TKind::MouseMove);
  std::string button;
  if (!(in >> action.event.x >> action.event.y)) return false;
  in >> button;
  if (!ButtonNamed(button, action.event.button)) return false;
  // The pointer goes there first, as a real pointer does before it presses:
  // what lies under it (a bar button) sees the press.
  out.push_back(action);
  if (verb == "click" || verb == "down") {
    action.event.kind = TEvent::TKind::ButtonDown;
    out.push_back(action);
  }
  if (verb == "click" || verb == "up") {
    action.event.kind = TEvent::TKind::ButtonUp;
    out.push_back(action);
  }
  return true;
}

bool ParseKey(std::istringstream& in, const std::string& verb, std::vector<TAction>& out) {
  TAction action = EventAction(TEvent::TKind::KeyDown);
  std::string name;
  if (!(in >> name) || !ParseKeyChord(name, action.event)) return false;
  if (verb == "key" || verb == "keydown") out.push_back(action);
  if (verb == "key" || verb == "keyup") {
    action.event.kind = TEvent::TKind::KeyUp;
    out.push_back(action);
  }
  return true;
}

// A gamepad button pressed and released.
bool ParsePad(std::istringstream& in, std::vector<TAction>& out) {
  TAction action = EventAction(TEvent::TKind::PadDown);
  std::string name;
  if (!(in >> name) || !ParsePadButton(name, action.event.pad)) return false;
  out.push_back(action);
  action.event.kind = TEvent::TKind::PadUp;
  out.push_back(action);
  return true;
}

// A stick held at X Y per cent of its deflection (right and down positive)
// until the next stick action; the left stick unless "right" follows.
bool ParseStick(std::istringstream& in, std::vector<TAction>& out) {
  constexpr int32_t kFull = 100;
  TAction action = EventAction(TEvent::TKind::PadStick);
  int32_t x = 0, y = 0;
  // The limit on both values also bounds the products below. A value of 50 becomes kStickMax / 2,
  // and the integer division drops fractions toward zero.
  if (!(in >> x >> y) || x < -kFull || x > kFull || y < -kFull || y > kFull) return false;
  std::string stick;
  in >> stick;
  if (!stick.empty() && stick != "left" && stick != "right") return false;
  action.event.stick = stick == "right" ? platform::TStick::Right : platform::TStick::Left;
  action.event.x = x * platform::kStickMax / kFull;
  action.event.y = y * platform::kStickMax / kFull;
  out.push_back(action);
  return true;
}

// Verbs with a reader of their own, "close" and "focus" append their actions and return at once.
// The rest fill in one action and share the append at the end.
bool ParseVerb(std::istringstream& in, const std::string& verb, std::vector<TAction>& out) {
  if (verb == "pad") return ParsePad(in, out);
  if (verb == "stick") return ParseStick(in, out);
  if (verb == "move" || verb == "click" || verb == "down" || verb == "up") return ParseMouse(in, verb, out);
  if (verb == "key" || verb == "keydown" || verb == "keyup") return ParseKey(in, verb, out);
  if (verb == "close") {
    out.push_back(EventAction(TEvent::TKind::Close));
    return true;
  }
  if (verb == "focus") {
    std::string direction;
    if (!(in >> direction) || (direction != "in" && direction != "out")) return false;
    out.push_back(EventAction(direction == "in" ? TEvent::TKind::Activate : TEvent::TKind::Deactivate));
    return true;
  }
  TAction action;
  if (verb == "wheel") {
    action = EventAction(TEvent::TKind::Wheel);
    int32_t notches = 0;
    // The limit is 2147483647 / 120 = 17895697 notches, whose delta of 2147483640 still fits. The
    // check has to precede the multiplication, which would overflow a signed value. "wheel -2"
    // gives a delta of -240.
    if (!(in >> notches) || notches < -kMaxWheelNotches || notches > kMaxWheelNotches) return false;
    action.event.wheelDelta = notches * kWheelDelta;
  } else if (verb == "char") {
    action = EventAction(TEvent::TKind::Char);
    std::string text;
    // Exactly one byte is taken, so a character of several UTF-8 bytes is refused. Reading skips
    // white space, so a space cannot be given this way.
    if (!(in >> text) || text.size() != 1) return false;
    // Going through unsigned char keeps bytes above 127 positive where char is signed: 0xE9 gives
    // 233.
    action.event.character = static_cast<unsigned char>(text[0]);
  } else if (verb == "command") {
    action = EventAction(TEvent::TKind::Command);
    if (!(in >> action.event.command)) return false;
  } else if (verb == "answer" || verb == "stall") {
    action.kind = verb == "answer" ? TAction::TKind::Answer : TAction::TKind::Stall;
    if (!(in >> action.value) || action.value < 0) return false;
  } else {
    return false;
  }
  out.push_back(action);
  return true;
}

}  // namespace

// On false, the frame may already be set and some actions appended, as with "12 close now", where
// the extra word is found last. The caller must then drop both, as LoadInput does by throwing.
bool ParseAutomationLine(const std::string& line, int32_t& frame, std::vector<TAction>& out) {
  std::istringstream in(line);
  std::string verb;
  if (!(in >> verb) || verb[0] == '#') return true;
  try {
    // Throws for a word that does not start with a number and for one too large for an int; both
    // count as a malformed line.
    frame = std::stoi(verb);
  } catch (const std::exception&) {
    return false;
  }
  if (frame < 0 || !(in >> verb) || !ParseVerb(in, verb, out)) return false;
  std::string trailing;
  // When an optional last word was absent, the stream has already failed, so this read fails too
  // and the line is accepted.
  return !(in >> trailing);
}

// The whole text must be used up, so "10x" is refused, and so are leading spaces and a plus sign.
// The value may be changed even when the result is false: "0" with lowest 1 leaves 0 there.
bool ParseFrameNumber(std::string_view text, int32_t lowest, int32_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size() && value >= lowest;
}
