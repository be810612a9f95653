#pragma once
// What every system screen (save and load, configuration, confirmation,
// backlog, title, galleries, page screens) is given for one step, and the
// one thing it must do with it: draw the whole picture and answer the input.
#include <cstdint>

class VOveruv;
class TSoundSystem;
class TSettings;
class TInputState;

namespace screens {

class TButtonFocus;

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
