#include "resources/accelerators.h"

#include <array>

namespace {

struct TAccelerator {
  uint32_t key;
  bool ctrl;
  bool alt;
  int32_t command;
};

constexpr std::array kAccelerators = {
    TAccelerator{'a', true, false, 40070},  TAccelerator{'c', true, false, 40194},
    TAccelerator{'e', true, false, 40072},  TAccelerator{'l', true, false, 40141},
    TAccelerator{'q', true, false, 40071},  TAccelerator{'s', true, false, 40033},
    TAccelerator{'\r', false, true, 40004}, TAccelerator{'w', true, false, 40069},
};

}  // namespace

int32_t AcceleratorCommand(uint32_t key, bool ctrl, bool alt) {
  for (const TAccelerator& accelerator : kAccelerators) {
    if (accelerator.key == key && accelerator.ctrl == ctrl && accelerator.alt == alt)
      return accelerator.command;
  }
  return 0;
}
