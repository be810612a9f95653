#pragma once
// The string literals of the script text form. Text operands are written in
// UTF-8 and become text units; name operands become code page 932 bytes.
// Escapes keep every unit and byte writable, so any pool survives a round
// trip:
//   text:  \n line break, \N its upper-case twin, \s space, \S its twin,
//          \y yen sign, \0 .. \9 string variables, \\ backslash, \" quote,
//          \x{HHHH} any unit as it is stored
//   names: \\ backslash, \" quote, \xHH any byte
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orvscript {

// A literal that cannot be converted; offset is the byte in the literal body.
class TLiteralError : public std::runtime_error {
public:
  TLiteralError(const std::string& message, size_t offset) : std::runtime_error(message), offset(offset) {}
  size_t offset;
};

std::vector<uint16_t> ParseTextLiteral(std::string_view body);
std::string FormatTextLiteral(std::span<const uint16_t> units);

std::string ParseNameLiteral(std::string_view body);
std::string FormatNameLiteral(std::string_view cp932);

}  // namespace orvscript
