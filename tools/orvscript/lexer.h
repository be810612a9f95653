#pragma once
// Splits one line of the script text form into tokens.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvscript {

struct TToken {
  enum class TKind : uint8_t { Word, Number, String, Label, Raw, Punct, Operator };
  TKind kind;
  std::string text;  // a string's body without its quotes; a label or raw word without its sigil
  size_t column;     // 1-based
};

// What went wrong and where; the assembler adds the file and the line.
struct TLexError {
  std::string message;
  size_t column;
};

// The tokens of a line up to a ";" comment. Returns false and fills error on
// an unterminated string or an unexpected character.
bool Tokenize(std::string_view line, std::vector<TToken>& tokens, TLexError& error);

}  // namespace orvscript
