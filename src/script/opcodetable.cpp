/*
 * Expands the shared opcode list into a table at compile time and answers lookups by number and by
 * readable name from it.
 */
#include "script/opcodetable.h"

#include <array>

namespace script {

namespace {

constexpr std::string_view kInert = "~";

// Indexed by opcode; entry 0 is unused.
constexpr std::array<TOpcodeInfo, kLastOpcode + 1> kOpcodes = [] {
  // Entries start out empty, so a number the list leaves out has an empty name and layout.
  std::array<TOpcodeInfo, kLastOpcode + 1> table{};
#define ORV_OPCODE_INFO(number, constant, name, layout) table[number] = {name, layout};
  ORV_OPCODES(ORV_OPCODE_INFO)
#undef ORV_OPCODE_INFO
  return table;
}();

}  // namespace

const TOpcodeInfo* OpcodeInfo(uint16_t opcode) {
  if (opcode < kFirstOpcode || opcode > kLastOpcode) return nullptr;
  return &kOpcodes[opcode];
}

// Searches linearly; 0 can mean not found because opcodes start at 1.
uint16_t OpcodeByName(std::string_view name) {
  for (uint16_t opcode = kFirstOpcode; opcode <= kLastOpcode; ++opcode) {
    if (kOpcodes[opcode].name == name) return opcode;
  }
  return 0;
}

bool IsInertOpcode(uint16_t opcode) {
  const TOpcodeInfo* info = OpcodeInfo(opcode);
  return info && info->layout == kInert;
}

}  // namespace script
