#include "app/automation.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "app/pngfile.h"
#include "config/settings.h"
#include "game/game.h"
#include "shell/frameloop.h"

namespace {

using platform::TButton;
using platform::TEvent;
using platform::TKey;
using TAction = TAutomation::TAction;

constexpr int32_t kWheelDelta = 120;  // per notch
// Notches whose wheel delta still fits the event's 32 bits.
constexpr int32_t kMaxWheelNotches = std::numeric_limits<int32_t>::max() / kWheelDelta;

bool ButtonNamed(const std::string& name, TButton& button) {
  static const std::map<std::string, TButton> names = {{"left", TButton::Left},
                                                       {"right", TButton::Right},
                                                       {"middle", TButton::Middle},
                                                       {"x1", TButton::X1},
                                                       {"x2", TButton::X2}};
  const auto it = names.find(name.empty() ? "left" : name);
  if (it == names.end()) return false;
  button = it->second;
  return true;
}

bool KeyNamed(const std::string& name, TKey& key) {
  static const std::map<std::string, TKey> names = {{"enter", TKey::Enter},   {"space", TKey::Space},
                                                    {"escape", TKey::Escape}, {"up", TKey::Up},
                                                    {"down", TKey::Down},     {"left", TKey::Left},
                                                    {"right", TKey::Right},   {"pageup", TKey::PageUp},
                                                    {"ctrl", TKey::Control},  {"pagedown", TKey::PageDown}};
  const auto it = names.find(name);
  if (it == names.end()) return false;
  key = it->second;
  return true;
}

TAction EventAction(TEvent::TKind kind) {
  TAction action;
  action.event.kind = kind;
  return action;
}

bool ParseMouse(std::istringstream& in, const std::string& verb, std::vector<TAction>& out) {
  TAction action = EventAction(TEvent::TKind::MouseMove);
  std::string button;
  if (!(in >> action.event.x >> action.event.y)) return false;
  in >> button;
  if (!ButtonNamed(button, action.event.button)) return false;
  if (verb == "move") {
    out.push_back(action);
    return true;
  }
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

// A key name, optionally after "ctrl+" and "alt+"; a single letter or digit
// is that character's key.
bool ParseKeyName(std::string name, TEvent& event) {
  for (bool more = true; more;) {
    more = false;
    if (name.starts_with("ctrl+")) {
      event.ctrl = more = true;
      name.erase(0, 5);
    } else if (name.starts_with("alt+")) {
      event.alt = more = true;
      name.erase(0, 4);
    }
  }
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
    event.key = TKey::Other;
    event.character = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(name[0])));
    return true;
  }
  if (!KeyNamed(name, event.key)) return false;
  if (event.key == TKey::Enter) event.character = '\r';
  return true;
}

bool ParseKey(std::istringstream& in, const std::string& verb, std::vector<TAction>& out) {
  TAction action = EventAction(TEvent::TKind::KeyDown);
  std::string name;
  if (!(in >> name) || !ParseKeyName(name, action.event)) return false;
  if (verb == "key" || verb == "keydown") out.push_back(action);
  if (verb == "key" || verb == "keyup") {
    action.event.kind = TEvent::TKind::KeyUp;
    out.push_back(action);
  }
  return true;
}

bool ParseVerb(std::istringstream& in, const std::string& verb, std::vector<TAction>& out) {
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
    if (!(in >> notches) || notches < -kMaxWheelNotches || notches > kMaxWheelNotches) return false;
    action.event.wheelDelta = notches * kWheelDelta;
  } else if (verb == "char") {
    action = EventAction(TEvent::TKind::Char);
    std::string text;
    if (!(in >> text) || text.size() != 1) return false;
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

void ParseFrameArgument(const std::string& argument, std::multimap<int32_t, std::filesystem::path>& into) {
  const size_t colon = argument.find(':');
  int32_t frame = 0;
  if (colon == std::string::npos || colon + 1 >= argument.size() ||
      !ParseFrameNumber(argument.substr(0, colon), 0, frame)) {
    throw std::runtime_error("expected FRAME:FILE, got \"" + argument + "\"");
  }
  into.emplace(frame, argument.substr(colon + 1));
}

// Throws when the latest shot or dump would come after the last frame.
void CheckWithin(const std::multimap<int32_t, std::filesystem::path>& outputs, int32_t frames,
                 const char* what) {
  if (outputs.empty() || outputs.rbegin()->first < frames) return;
  const auto& [frame, file] = *outputs.rbegin();
  throw std::runtime_error(std::string(what) + " " + std::to_string(frame) + ":" + file.string() +
                           " comes after the last frame (" + std::to_string(frames - 1) +
                           "); run more frames with --frames");
}

}  // namespace

bool ParseAutomationLine(const std::string& line, int32_t& frame, std::vector<TAction>& out) {
  std::istringstream in(line);
  std::string verb;
  if (!(in >> verb) || verb[0] == '#') return true;
  try {
    frame = std::stoi(verb);
  } catch (const std::exception&) {
    return false;
  }
  if (frame < 0 || !(in >> verb) || !ParseVerb(in, verb, out)) return false;
  std::string trailing;
  return !(in >> trailing);
}

void TAutomation::LoadInput(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error(file.string() + ": cannot open the input script");
  std::string line;
  for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
    int32_t at = 0;
    std::vector<TAction> parsed;
    if (!ParseAutomationLine(line, at, parsed)) {
      throw std::runtime_error(file.string() + ":" + std::to_string(lineNumber) + ": cannot read \"" + line +
                               "\"");
    }
    for (const TAction& action : parsed) actions.emplace(at, action);
  }
}

bool ParseFrameNumber(std::string_view text, int32_t lowest, int32_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size() && value >= lowest;
}

void TAutomation::SetFrames(std::string_view text) {
  if (!ParseFrameNumber(text, 1, frames)) {
    throw std::runtime_error("--frames takes a count from 1 to 2147483647, not \"" + std::string(text) +
                             "\"");
  }
}

void TAutomation::CheckOutputFrames() const {
  CheckWithin(shots, frames, "--shot");
  CheckWithin(dumps, frames, "--dump");
}

void TAutomation::AddShot(const std::string& argument) { ParseFrameArgument(argument, shots); }

void TAutomation::AddDump(const std::string& argument) { ParseFrameArgument(argument, dumps); }

void TAutomation::BeforeFrame(platform::THeadlessPlatform& platform) {
  if (queuedFrame == frame) return;
  queuedFrame = frame;
  const auto [first, last] = actions.equal_range(frame);
  for (auto it = first; it != last; ++it) {
    const TAction& action = it->second;
    switch (action.kind) {
      case TAction::TKind::Event:
        platform.events.Post(action.event);
        break;
      case TAction::TKind::Answer:
        platform.dialogs.Answer(action.value);
        break;
      case TAction::TKind::Stall:
        platform.clock.Advance(static_cast<uint32_t>(action.value));
        break;
    }
  }
}

bool TAutomation::AfterFrame(const platform::TPicture& picture, const TFrameLoop& loop,
                             const TSettings& settings, TGame& story,
                             const platform::THeadlessPlatform& platform) {
  const auto [shotFirst, shotLast] = shots.equal_range(frame);
  for (auto it = shotFirst; it != shotLast; ++it) {
    if (!WritePng(it->second, picture.pixels, picture.width, picture.height, picture.pitch)) {
      throw std::runtime_error(it->second.string() + ": cannot write the screenshot");
    }
  }
  const auto [dumpFirst, dumpLast] = dumps.equal_range(frame);
  for (auto it = dumpFirst; it != dumpLast; ++it) {
    std::ofstream out(it->second, std::ios::trunc);
    out << "[frame]\nframe=" << frame << "\nsteps=" << loop.lastStepCount << "\nlag=" << loop.lag
        << "\nactive=" << loop.active << "\nfullscreen=" << platform.display.fullScreen << "\n"
        << story.Dump() << "[menu]\n[settings]\n"
        << settings.Describe();
    if (!out.flush()) throw std::runtime_error(it->second.string() + ": cannot write the state dump");
  }
  ++frame;
  return frame < frames;
}
