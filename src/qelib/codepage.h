#pragma once
// Conversion between the engine's code page 932 text and UTF-8, used only
// where text leaves or enters the engine (file names, the platform's menus,
// dialogs and fonts). Bytes that cannot be converted become "?" so a damaged
// name still yields something printable.
#include <string>
#include <string_view>

namespace qelib {

std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);

// True when the byte starts a two-byte Shift-JIS character.
constexpr bool IsSjisLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

}  // namespace qelib
