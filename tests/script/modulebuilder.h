#pragma once
// Builds small modules in memory for the script tests: instructions with
// operand words, a text pool, a name pool, a message table and a UNIQUE
// number, written out as a scrambled module file.
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "script/moduleimage.h"
#include "script/scriptsystem.h"

namespace scripttest {

class TModuleBuilder {
public:
  explicit TModuleBuilder(uint32_t unique = 1) { image.unique = unique; }

  // Appends an instruction; returns its offset.
  int32_t Op(uint16_t opcode, std::initializer_list<uint32_t> words = {}) {
    return Op(opcode, std::vector<uint32_t>(words));
  }
  int32_t Op(uint16_t opcode, const std::vector<uint32_t>& words) {
    const int32_t at = static_cast<int32_t>(image.code.size());
    const uint16_t length = static_cast<uint16_t>(4 + 4 * words.size());
    Put16(opcode);
    Put16(length);
    for (const uint32_t w : words) {
      for (int i = 0; i < 4; ++i) image.code.push_back(static_cast<uint8_t>(w >> (8 * i)));
    }
    return at;
  }
  int32_t Here() const { return static_cast<int32_t>(image.code.size()); }
  // Rewrites operand word i of the instruction at offset (for forward jumps).
  void Patch(int32_t at, int32_t i, uint32_t word) {
    for (int b = 0; b < 4; ++b)
      image.code[static_cast<size_t>(at + 4 + 4 * i + b)] = static_cast<uint8_t>(word >> (8 * b));
  }
  // Adds a name to the name pool; returns the jump operand naming that module.
  uint32_t ModuleTarget(const std::string& name) { return script::kModuleTargetBase + AddName(name); }
  uint32_t AddName(const std::string& name) {
    const uint32_t at = static_cast<uint32_t>(image.names.size());
    for (const char c : name) image.names.push_back(static_cast<uint8_t>(c));
    image.names.push_back(0);
    return at;
  }
  // Adds a string of units (terminator appended); returns its byte offset.
  uint32_t AddText(std::initializer_list<uint16_t> units) {
    const uint32_t at = static_cast<uint32_t>(image.text.size());
    for (const uint16_t u : units) {
      image.text.push_back(static_cast<uint8_t>(u));
      image.text.push_back(static_cast<uint8_t>(u >> 8));
    }
    image.text.push_back(0);
    image.text.push_back(0);
    return at;
  }
  void Messages(std::vector<uint32_t> table) { image.messages = std::move(table); }
  script::TModuleImage& Image() { return image; }
  std::vector<uint8_t> Build() {
    image.textKey = 0x12345678u;
    image.namesKey = 0x9ABCDEF0u;
    image.codeKey = 0x0F1E2D3Cu;
    return script::BuildModule(image);
  }

private:
  void Put16(uint16_t v) {
    image.code.push_back(static_cast<uint8_t>(v));
    image.code.push_back(static_cast<uint8_t>(v >> 8));
  }
  script::TModuleImage image;
};

inline uint32_t F(float value) { return std::bit_cast<uint32_t>(value); }

}  // namespace scripttest
