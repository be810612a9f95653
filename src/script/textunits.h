#pragma once
// Text units of the text pools: 16-bit cells. Low byte 0xFF: a control unit
// whose high byte is the code; low byte 0: a one-byte character (the high
// byte); otherwise a two-byte code page 932 character (lead = low byte,
// trail = high byte). A unit of 0 ends a string.
#include <cstdint>
#include <span>
#include <vector>

#include "qelib/tstring.h"

namespace script {

using TTextUnits = std::vector<uint16_t>;

constexpr uint16_t kControlMark = 0xFF;
constexpr uint16_t kLineBreakUpper = 0x4EFF;  // "N"
constexpr uint16_t kLineBreak = 0x6EFF;       // "n"
constexpr uint16_t kSpaceUpper = 0x53FF;      // "S"
constexpr uint16_t kSpace = 0x73FF;           // "s"

constexpr bool IsControlUnit(uint16_t unit) { return (unit & 0xFF) == kControlMark; }

// The string starting at a byte offset of the pool, up to its terminator or
// the end of the pool; empty for an offset outside the pool.
TTextUnits TextAt(std::span<const uint8_t> pool, uint32_t offset);

// The zero-terminated byte string at an offset of a name pool, cut at the end
// of the pool; nothing (false) for an offset outside it.
bool NameAt(std::span<const uint8_t> pool, uint32_t offset, qelib::TString& name);

// The message as plain code page 932 bytes: line breaks become 10, spaces
// 32, other control units vanish.
qelib::TString PlainText(std::span<const uint16_t> units);

}  // namespace script
