#pragma once
// The window procedure: turns the platform's messages into the input record,
// asks before closing, runs menu commands and forwards the 50 ms timer.
#include <functional>

#include "config/inputstate.h"
#include "config/settings.h"
#include "platform/platform.h"
#include "shell/shellstate.h"

class TWindowProc {
public:
  struct THooks {
    std::function<void()> timer;                   // every 50 ms: the sound system's tick
    std::function<void(int32_t id)> menuCommand;   // a menu command or accelerator
    std::function<void(bool active)> activation;   // the window gained or lost the focus
    std::function<void(uint32_t code)> mciNotify;  // a CD play with "notify" ended
    std::function<void()> pressed;                 // a click in the game, or Enter or Space
  };

  TWindowProc(TShellState& state, TSettings& settings, TInputState& input, platform::TEventQueue& events,
              platform::TDialogs& dialogs, THooks hooks);

  void Handle(const platform::TEvent& event);

  // Posts a close request; without confirmation no exit question is asked for
  // this or any later close.
  void CloseProgram(bool confirm);

private:
  void MouseMove(int32_t x, int32_t y);
  void ButtonDown(const platform::TEvent& event);
  void ButtonUp(platform::TButton button);
  void KeyDown(const platform::TEvent& event);
  void KeyUp(platform::TKey key);
  void Close();

  TShellState& state;
  TSettings& settings;
  TInputState& input;
  platform::TEventQueue& events;
  platform::TDialogs& dialogs;
  THooks hooks;
};
