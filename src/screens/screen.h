#pragma once
// What every system screen (save and load, configuration, confirmation,
// backlog, title, galleries, page screens) is given for one step, and the
// one thing it must do with it: draw the whole picture and answer the input.
#include <cstdint>
#include <string_view>

class VOveruv;
class TSoundSystem;
class TSettings;
class TInputState;

namespace screens {

class TButtonFocus;

// Told of each button the pointer or the keyboard focus reaches, with what
// it says (UTF-8), so that it can be read aloud.
class TRolloverListener {
public:
  virtual ~TRolloverListener() = default;
  virtual void RolledOver(std::string_view label) = 0;
};

struct TScreenContext {
  VOveruv* renderer;    // null where a test draws nothing
  TSoundSystem* sound;  // null where a test plays nothing
  TSettings& settings;
  TInputState& input;
  // Set by actions that write or read save files: the save menus are rebuilt.
  bool& menusChanged;
  // The keyboard's focus over the buttons; null where the keys only do
  // what their flags do (tests of a single screen).
  TButtonFocus* focus = nullptr;
  TRolloverListener* rollover = nullptr;  // null: nobody listens
};

class TScreen {
public:
  virtual ~TScreen() = default;
  // The screen was opened (again): its first run does its one-time set-up.
  virtual void Open() {}
  // One step while the screen is on top: draw everything, act on the input.
  virtual void Run(TScreenContext& context) = 0;
};

}  // namespace screens
