/*
 * Cuts a line into typed tokens in one left-to-right pass, with the first character of each token
 * choosing the branch. Small helpers settle what counts as a word and where a number ends. Numbers
 * and string bodies are kept as written, escapes included, so their values are worked out by later
 * stages. An error stops the pass and leaves the tokens found so far in the vector.
 */
#include "orvscript/lexer.h"

#include <cctype>

namespace orvscript {

namespace {

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

// A sign counts as part of a number when a digit or a dot follows, so "-5" is one number while
// "-=" goes on to the operator branch.
bool IsNumberStart(std::string_view line, size_t i) {
  const char c = line[i];
  if (std::isdigit(static_cast<unsigned char>(c))) return true;
  return (c == '-' || c == '+' || c == '.') && i + 1 < line.size() &&
         (std::isdigit(static_cast<unsigned char>(line[i + 1])) || line[i + 1] == '.');
}

size_t NumberEnd(std::string_view line, size_t i) {
  size_t j = i + 1;
  while (j < line.size()) {
    const char c = line[j];
    // A sign stays inside after an exponent letter, so "1.5e-3" is one token. In "0x1E+2" the E is
    // a hex digit, and the number ends before the plus.
    const bool exponentSign = (c == '-' || c == '+') && (line[j - 1] == 'e' || line[j - 1] == 'E') &&
                              !(line.size() > i + 1 && (line[i + 1] == 'x' || line[i + 1] == 'X'));
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && !exponentSign) break;
    ++j;
  }
  return j;
}

}  // namespace

bool Tokenize(std::string_view line, std::vector<TToken>& tokens, TLexError& error) {
  tokens.clear();
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ';') break;
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    const size_t column = i + 1;
    if (c == '"') {
      // A backslash skips the character after it, so \" does not close the string. A backslash at
      // the end of the line pushes j past the end, which the test below reports as unterminated.
      size_t j = i + 1;
      while (j < line.size() && line[j] != '"') j += line[j] == '\\' ? 2 : 1;
      if (j >= line.size()) {
        error = {"unterminated string", column};
        return false;
      }
      tokens.push_back({TToken::TKind::String, std::string(line.substr(i + 1, j - i - 1)), column});
      i = j + 1;
    } else if (IsNumberStart(line, i)) {
      // Must come before the word branch, since digits are word characters too.
      const size_t j = NumberEnd(line, i);
      tokens.push_back({TToken::TKind::Number, std::string(line.substr(i, j - i)), column});
      i = j;
    } else if (c == '@' || c == '#') {
      size_t j = i + 1;
      while (j < line.size() && (IsWordChar(line[j]) || (c == '#' && line[j] == '-'))) ++j;
      if (j == i + 1) {
        error = {std::string("expected a name after ") + c, column};
        return false;
      }
      tokens.push_back({c == '@' ? TToken::TKind::Label : TToken::TKind::Raw,
                        std::string(line.substr(i + 1, j - i - 1)), column});
      i = j;
    } else if (IsWordChar(c)) {
      size_t j = i;
      while (j < line.size() && IsWordChar(line[j])) ++j;
      tokens.push_back({TToken::TKind::Word, std::string(line.substr(i, j - i)), column});
      i = j;
    } else if (c == ',' || c == '(' || c == ')' || c == '{' || c == '}' || c == '[' || c == ']' || c == ':') {
      tokens.push_back({TToken::TKind::Punct, std::string(1, c), column});
      ++i;
    } else if (c == '=' || c == '+' || c == '-' || c == '*' || c == '/' || c == '<' || c == '>' || c == '!') {
      size_t j = i + 1;
      if (j < line.size() && line[j] == '=') ++j;
      tokens.push_back({TToken::TKind::Operator, std::string(line.substr(i, j - i)), column});
      i = j;
    } else {
      error = {std::string("unexpected character '") + c + "'", column};
      return false;
    }
  }
  return true;
}

}  // namespace orvscript
