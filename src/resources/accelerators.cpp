/*
 * Maps a key press to a menu command id by exact match against a constant table. All three
 * modifiers must agree as well as the key, so Ctrl+C (capture) and Ctrl+Shift+C (copy the page)
 * are separate rows, and Ctrl+Alt+S finds nothing.
 */
#include "resources/accelerators.h"

#include <array>

#include "resources/commandids.h"

namespace {

struct TAccelerator {
  uint32_t key;
  bool ctrl;
  bool alt;
  int32_t command;
  bool shift = false;
};

constexpr std::array kAccelerators = {
    TAccelerator{'a', true, false, cmd::kAutoMode},
    TAccelerator{'c', true, false, cmd::kCapture},
    TAccelerator{'e', true, false, cmd::kLogMode},
    TAccelerator{'l', true, false, cmd::kQuickLoadFirst},
    TAccelerator{'q', true, false, cmd::kSkip},
    TAccelerator{'s', true, false, cmd::kQuickSave},
    TAccelerator{'\r', false, true, cmd::kFullScreen},
    TAccelerator{'w', true, false, cmd::kTextWindow},
    TAccelerator{'c', true, false, cmd::kCopyPage, true},
    TAccelerator{'v', false, false, cmd::kSelfVoicing},
};

}  // namespace

int32_t AcceleratorCommand(uint32_t key, bool ctrl, bool alt, bool shift) {
  for (const TAccelerator& accelerator : kAccelerators) {
    if (accelerator.key == key && accelerator.ctrl == ctrl && accelerator.alt == alt &&
        accelerator.shift == shift)
      return accelerator.command;
  }
  // 0 can stand for no match because no row of the table carries command 0.
  return 0;
}
