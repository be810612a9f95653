#pragma once
// The operand layout and readable name of every opcode, shared by the
// interpreter's dispatch and the assembler and disassembler.
//
// A layout is a string of operand kinds, one letter per word:
//   i int, f float, s seconds, t text, n name, j target, v variable,
//   p pair (low half unsigned), q pair of two signed halves, m message number (an int the assembler can
//   number itself), a assignment operator code, c comparison operator code (both ints).
// "*[...]" is an int count followed by that many records of the bracketed
// kinds; "~" (an inert opcode) takes any number of int words.
#include <cstdint>
#include <string_view>

#include "script/opcodelist.h"

namespace script {

constexpr uint16_t kFirstOpcode = 1;
constexpr uint16_t kLastOpcode = 158;

struct TOpcodeInfo {
  std::string_view name;
  std::string_view layout;
};

// The entry for an opcode from 1 to 158; null outside.
const TOpcodeInfo* OpcodeInfo(uint16_t opcode);
// The opcode with this readable name, or 0.
uint16_t OpcodeByName(std::string_view name);
// True for the opcodes that do nothing but take their length.
bool IsInertOpcode(uint16_t opcode);

namespace op {
// The opcodes by name, e.g. op::kJump; from the one list in opcodelist.h.
#define ORV_OPCODE_CONSTANT(number, constant, name, layout) constexpr uint16_t constant = number;
ORV_OPCODES(ORV_OPCODE_CONSTANT)
#undef ORV_OPCODE_CONSTANT
}  // namespace op

}  // namespace script
