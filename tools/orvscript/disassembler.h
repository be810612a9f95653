#pragma once
// The disassembler: a module file in, its text form out. The text assembles
// back to the very same bytes; a file whose layout the text form cannot
// express (unknown or repeated sections, bytes beyond the sections) is
// refused with TDisError rather than written wrongly.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace orvscript {

class TDisError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

std::string Disassemble(std::span<const uint8_t> file, const std::string& moduleName);

}  // namespace orvscript
