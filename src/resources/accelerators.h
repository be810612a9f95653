#pragma once
// The keyboard shortcuts of the menu commands.
#include <cstdint>

// The command of a key pressed with or without Ctrl, Alt and Shift, or 0
// when it is none. key is the key's character in lower case ('\r' for
// Enter).
int32_t AcceleratorCommand(uint32_t key, bool ctrl, bool alt, bool shift = false);
