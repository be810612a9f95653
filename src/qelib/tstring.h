#pragma once
// The byte string of the whole program. Text inside the engine is code page
// 932 (Shift-JIS) bytes; conversion to UTF-8 happens only where text meets the
// outside (file names, the platform's menus and dialogs), see codepage.h.
#include <string>

namespace qelib {

using TString = std::string;

}  // namespace qelib
