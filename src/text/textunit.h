#pragma once
// The 16-bit character cell of message text. A two-byte character keeps its
// lead byte in the low byte and its trail byte in the high byte, so the
// cells read as the Shift-JIS bytes in memory order; a one-byte character b
// is b << 8. Cells whose low byte is 0xFF are escapes. 0 ends a text.
#include <cstdint>

#include "qelib/tstring.h"

using TTextUnit = uint16_t;

constexpr TTextUnit kUnitEnd = 0;
constexpr TTextUnit kEscapeMark = 0xFF;
constexpr TTextUnit kUnitLineBreak = 0x6EFF;      // "n"
constexpr TTextUnit kUnitYenEscape = 0x5CFF;      // "\"
constexpr TTextUnit kUnitSpaceEscape = 0x73FF;    // "s"
constexpr TTextUnit kUnitVariableFirst = 0x30FF;  // "0": string variable 0
constexpr TTextUnit kUnitVariableLast = 0x39FF;   // "9"
constexpr TTextUnit kUnitFullWidthYen = 0x8F81;
constexpr TTextUnit kUnitFullWidthSpace = 0x4081;
constexpr TTextUnit kUnitHalfWidthSpace = 0x2000;

constexpr bool IsOneByteUnit(TTextUnit unit) { return (unit & 0xFF) == 0; }
constexpr TTextUnit OneByteUnit(uint8_t byte) { return TTextUnit(byte << 8); }
constexpr TTextUnit TwoByteUnit(uint8_t lead, uint8_t trail) { return TTextUnit(lead | (trail << 8)); }

// Appends the bytes a cell shows as: one for a one-byte character, lead and
// trail for everything else.
inline void AppendUnitBytes(TTextUnit unit, qelib::TString& out) {
  if (IsOneByteUnit(unit)) {
    out.push_back(char(unit >> 8));
  } else {
    out.push_back(char(unit & 0xFF));
    out.push_back(char(unit >> 8));
  }
}
