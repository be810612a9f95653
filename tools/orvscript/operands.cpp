/*
 * Turns the tokens of a line, from a given one on, into a tree of operand nodes and checks that
 * tree against an opcode's layout string. ParseOperandList starts a recursive descent in which
 * ParseList and ParseOne call each other for brackets; both move a shared token index forward and
 * report failure through error and column. SplitLayout prepares a layout for CheckShape, which
 * counts operands without looking at their values. The remaining functions translate opcodes,
 * operators, section names and numbers between text and code.
 */
#include "orvscript/operands.h"

#include <charconv>

#include "script/opcodetable.h"

namespace orvscript {

namespace {

using TKind = TToken::TKind;

bool IsPunct(const std::vector<TToken>& tokens, size_t at, char c) {
  return at < tokens.size() && tokens[at].kind == TKind::Punct && tokens[at].text[0] == c;
}

bool ParseOne(const std::vector<TToken>& tokens, size_t& at, TNode& out, std::string& error, size_t& column);

// A close of 0 means the list runs to the end of the line. With a real bracket the index ends up
// just past it, and an empty list such as "{}" succeeds with no items. A trailing comma fails,
// because ParseOne is then asked for another operand.
bool ParseList(const std::vector<TToken>& tokens, size_t& at, char close, std::vector<TNode>& out,
               std::string& error, size_t& column) {
  if (close != 0 && IsPunct(tokens, at, close)) {
    ++at;
    return true;
  }
  while (true) {
    TNode node;
    if (!ParseOne(tokens, at, node, error, column)) return false;
    out.push_back(std::move(node));
    if (close != 0 && IsPunct(tokens, at, close)) {
      ++at;
      return true;
    }
    if (close == 0 && at >= tokens.size()) return true;
    if (!IsPunct(tokens, at, ',')) {
      error = close != 0 ? std::string("expected ',' or '") + close + "'" : "expected ','";
      // ParseOne has consumed at least one token by now, so back() is valid even at the end of the
      // line.
      column = at < tokens.size() ? tokens[at].column : tokens.back().column + tokens.back().text.size();
      return false;
    }
    ++at;
  }
}

bool ParseOne(const std::vector<TToken>& tokens, size_t& at, TNode& out, std::string& error, size_t& column) {
  if (at >= tokens.size()) {
    error = "expected an operand";
    column = tokens.empty() ? 1 : tokens.back().column + tokens.back().text.size();
    return false;
  }
  const TToken& t = tokens[at];
  out.column = t.column;
  out.text = t.text;
  ++at;
  switch (t.kind) {
    case TKind::Number:
      out.kind = TNode::TKind::Number;
      return true;
    case TKind::String:
      out.kind = TNode::TKind::String;
      return true;
    case TKind::Label:
      out.kind = TNode::TKind::Label;
      return true;
    case TKind::Raw:
      out.kind = TNode::TKind::Raw;
      return true;
    case TKind::Operator:
      out.kind = TNode::TKind::Operator;
      return true;
    case TKind::Word:
      if (t.text == "default") {
        out.kind = TNode::TKind::Default;
        return true;
      }
      if (IsPunct(tokens, at, '[')) {
        ++at;
        out.kind = TNode::TKind::Var;
        // The comma operator sets the message and yields false in one expression. Both "w[]" and
        // "w[1, 2]" get through ParseList and are refused here by their count.
        return ParseList(tokens, at, ']', out.items, error, column) &&
               (out.items.size() == 1 || (error = "a variable has one index", column = t.column, false));
      }
      out.kind = TNode::TKind::Word;
      return true;
    case TKind::Punct:
      if (t.text == "(") {
        out.kind = TNode::TKind::Pair;
        return ParseList(tokens, at, ')', out.items, error, column) &&
               (out.items.size() == 2 || (error = "a pair has two halves", column = t.column, false));
      }
      if (t.text == "{") {
        out.kind = TNode::TKind::Record;
        // A record's length is left open here; CheckShape compares it with the layout.
        return ParseList(tokens, at, '}', out.items, error, column);
      }
      break;
  }
  error = "unexpected '" + t.text + "'";
  column = t.column;
  return false;
}

struct TOperatorName {
  char kind;
  int32_t code;
  std::string_view text;
};

constexpr TOperatorName kOperators[] = {
    {'a', 5, "="}, {'a', 6, "+="}, {'a', 7, "-="}, {'a', 8, "*="}, {'a', 9, "/="},  {'c', 0, "=="},
    {'c', 1, "<"}, {'c', 2, ">"},  {'c', 3, "<="}, {'c', 4, ">="}, {'c', 10, "!="},
};

}  // namespace

bool ParseOperandList(const std::vector<TToken>& tokens, size_t from, std::vector<TNode>& out,
                      std::string& error, size_t& column) {
  // An instruction without operands succeeds here; ParseOne would call the same line an error.
  if (from >= tokens.size()) return true;
  size_t at = from;
  return ParseList(tokens, at, 0, out, error, column);
}

TLayout SplitLayout(std::string_view layout) {
  TLayout out;
  if (layout == "~") {
    out.inert = true;
    return out;
  }
  const size_t star = layout.find('*');
  out.fixed = std::string(layout.substr(0, star));
  if (star != std::string_view::npos) {
    out.counted = true;
    // For "ab*[cd]" the star is at 2 and the size is 7, so this takes 2 characters from position
    // 4: "cd".
    out.record = std::string(layout.substr(star + 2, layout.size() - star - 3));  // inside "*[...]"
  }
  return out;
}

// Each layout character stands for one word. With fixed "mab" and record "cd", three plain
// operands and two records give 3 + 1 + 2 * 2 = 8 words; leaving out the leading number makes
// explicitNumber false and still gives 8. An inert layout leaves explicitNumber untouched, and a
// count error on an empty operand list keeps the caller's column, so the caller must set both
// beforehand.
bool CheckShape(const TLayout& layout, const std::vector<TNode>& operands, bool& explicitNumber,
                int32_t& words, std::string& error, size_t& column) {
  if (layout.inert) {
    words = static_cast<int32_t>(operands.size());
    return true;
  }
  size_t plain = 0;
  while (plain < operands.size() && operands[plain].kind != TNode::TKind::Record) ++plain;
  const bool numbered = !layout.fixed.empty() && layout.fixed[0] == 'm';
  // For an 'm' layout, a count other than the full one is taken as the short form, so the error
  // below names the shorter count.
  explicitNumber = !numbered || plain == layout.fixed.size();
  const size_t expected = layout.fixed.size() - (explicitNumber ? 0 : 1);
  if (plain != expected) {
    error = "expected " + std::to_string(expected) + " operand(s) before any record, found " +
            std::to_string(plain);
    column = plain < operands.size() ? operands[plain].column
                                     : (operands.empty() ? column : operands.back().column);
    return false;
  }
  for (size_t i = plain; i < operands.size(); ++i) {
    if (!layout.counted || operands[i].kind != TNode::TKind::Record ||
        operands[i].items.size() != layout.record.size()) {
      error = layout.counted ? "expected a record of " + std::to_string(layout.record.size()) + " operands"
                             : "this instruction takes no records";
      column = operands[i].column;
      return false;
    }
  }
  words = static_cast<int32_t>(layout.fixed.size() + (layout.counted ? 1 : 0) +
                               (operands.size() - plain) * layout.record.size());
  return true;
}

uint16_t ResolveOpcode(const std::string& head) {
  if (const uint16_t opcode = script::OpcodeByName(head)) return opcode;
  int64_t number = 0;
  if (ParseInteger(head, number) && number >= script::kFirstOpcode && number <= script::kLastOpcode) {
    return static_cast<uint16_t>(number);
  }
  return 0;
}

// An optional is needed because 0 is a real code, that of "==". The kind must match too, so 'c'
// with "+=" finds nothing.
std::optional<int32_t> OperatorCode(char kind, std::string_view text) {
  for (const TOperatorName& o : kOperators) {
    if (o.kind == kind && o.text == text) return o.code;
  }
  return std::nullopt;
}

std::optional<std::string_view> OperatorText(char kind, int32_t code) {
  for (const TOperatorName& o : kOperators) {
    if (o.kind == kind && o.code == code) return o.text;
  }
  return std::nullopt;
}

std::optional<script::TSectionKind> SectionKind(std::string_view name) {
  if (name == "text") return script::TSectionKind::Text;
  if (name == "names") return script::TSectionKind::Names;
  if (name == "code") return script::TSectionKind::Code;
  return std::nullopt;
}

std::string_view SectionName(script::TSectionKind kind) {
  switch (kind) {
    case script::TSectionKind::Text:
      return "text";
    case script::TSectionKind::Names:
      return "names";
    default:
      return "code";
  }
}

// The magnitude is limited to 0xFFFFFFFF with either sign, so "-0x10" gives -16 and "0x100000000"
// fails. The value is written on success alone.
bool ParseInteger(std::string_view text, int64_t& value) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || magnitude > 0xFFFFFFFFull) {
    return false;
  }
  value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

bool ParseFloat(std::string_view text, float& value) {
  // from_chars takes a leading minus but not a plus.
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

}  // namespace orvscript
