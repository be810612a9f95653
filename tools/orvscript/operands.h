#pragma once
// Operands of the script text form: the parsed shapes, the opcode layouts
// they are checked against, and the small vocabularies (operators, section
// names) that the assembler and the disassembler share.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orvscript/lexer.h"
#include "script/moduleimage.h"

namespace orvscript {

struct TNode {
  enum class TKind : uint8_t { Number, String, Label, Raw, Var, Pair, Record, Operator, Default, Word };
  TKind kind;
  std::string text;          // number text, string body, label, bank name, operator, word
  std::vector<TNode> items;  // a variable's index, a pair's halves, a record's operands
  size_t column;
};

// The comma-separated operands from tokens[from] to the end of the line.
bool ParseOperandList(const std::vector<TToken>& tokens, size_t from, std::vector<TNode>& out,
                      std::string& error, size_t& column);

// An opcode's layout split into its fixed words and its counted records.
struct TLayout {
  std::string fixed;
  std::string record;
  bool counted = false;
  bool inert = false;  // any number of int words
};
TLayout SplitLayout(std::string_view layout);

// Checks the operands against the layout; words receives the instruction's
// operand word count. A leading message number may be left out.
bool CheckShape(const TLayout& layout, const std::vector<TNode>& operands, bool& explicitNumber,
                int32_t& words, std::string& error, size_t& column);

// A mnemonic or an opcode number; 0 when neither.
uint16_t ResolveOpcode(const std::string& head);

// Assignment ('a') and comparison ('c') operators and their codes.
std::optional<int32_t> OperatorCode(char kind, std::string_view text);
std::optional<std::string_view> OperatorText(char kind, int32_t code);

std::optional<script::TSectionKind> SectionKind(std::string_view name);
std::string_view SectionName(script::TSectionKind kind);

// Decimal or 0x hexadecimal, with an optional sign.
bool ParseInteger(std::string_view text, int64_t& value);
bool ParseFloat(std::string_view text, float& value);

}  // namespace orvscript
