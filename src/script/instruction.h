#pragma once
// One instruction of a code section: uint16 opcode, uint16 total length
// (header included), then 32-bit operand words, all little-endian.
#include <bit>
#include <cstdint>
#include <span>

namespace script {

constexpr int32_t kInstructionHeaderSize = 4;
constexpr uint32_t kDefaultWord = 0xFFFFFFFFu;

struct TInstruction {
  uint16_t opcode = 0;
  uint16_t length = 0;
  int32_t offset = 0;  // where it starts in the code
  const uint8_t* operands = nullptr;
  int32_t operandCount = 0;

  // Operand words beyond the instruction's own length read as all bits set,
  // the "default" value of every operand kind, so a short instruction never
  // makes a command read past it.
  uint32_t Word(int32_t i) const {
    if (i < 0 || i >= operandCount) return kDefaultWord;
    const uint8_t* p = operands + 4 * i;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  }
  int32_t Int(int32_t i) const { return static_cast<int32_t>(Word(i)); }
  float Float(int32_t i) const { return std::bit_cast<float>(Word(i)); }
};

// Reads the instruction at offset. False when its header or its length runs
// past the code, or the length is shorter than the header (such a length
// would never move execution forward).
inline bool ReadInstruction(std::span<const uint8_t> code, int32_t offset, TInstruction& out) {
  if (offset < 0 || static_cast<size_t>(offset) + kInstructionHeaderSize > code.size()) return false;
  const uint8_t* p = code.data() + offset;
  const uint16_t length = static_cast<uint16_t>(p[2] | p[3] << 8);
  if (length < kInstructionHeaderSize || static_cast<size_t>(offset) + length > code.size()) return false;
  out.opcode = static_cast<uint16_t>(p[0] | p[1] << 8);
  out.length = length;
  out.offset = offset;
  out.operands = p + kInstructionHeaderSize;
  out.operandCount = (length - kInstructionHeaderSize) / 4;
  return true;
}

}  // namespace script
