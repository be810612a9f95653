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
// Opcodes the interpreter refers to by name.
constexpr uint16_t kMessage = 1;
constexpr uint16_t kNamedMessage = 2;
constexpr uint16_t kChoice = 9;
constexpr uint16_t kJump = 10;
constexpr uint16_t kCall = 11;
constexpr uint16_t kReturn = 12;
constexpr uint16_t kJumpIf = 13;
constexpr uint16_t kCallIf = 14;
constexpr uint16_t kReturnIf = 15;
constexpr uint16_t kWait = 16;
constexpr uint16_t kSet = 20;
constexpr uint16_t kWaitHard = 28;
constexpr uint16_t kJumpIfVar = 33;
constexpr uint16_t kCallIfVar = 34;
constexpr uint16_t kReturnIfVar = 35;
constexpr uint16_t kNoInterrupt = 37;
constexpr uint16_t kCurrentMessage = 47;
constexpr uint16_t kSetVar = 48;
constexpr uint16_t kTitleReset = 67;
constexpr uint16_t kRecordOff = 53;
constexpr uint16_t kLinkMessage = 132;
constexpr uint16_t kLinkNamedMessage = 133;
constexpr uint16_t kRandom = 139;
constexpr uint16_t kMarking = 154;
}  // namespace op

}  // namespace script
