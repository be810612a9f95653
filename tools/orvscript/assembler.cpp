/*
 * Turns source text into a module image by parsing it into a list of statements and walking that
 * list twice. The first walk fixes the size and code offset of each statement and records the
 * labels; the second encodes operands into the space already reserved, so a label may be used
 * before it is defined. Strings enter the text and name pools during the second walk, which makes
 * their offsets depend on statement order. The message table and the section check come last,
 * because they need the finished code and pools.
 */
#include "orvscript/assembler.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <map>
#include <optional>

#include "orvscript/lexer.h"
#include "orvscript/operands.h"
#include "orvscript/pool.h"
#include "orvscript/textcodec.h"
#include "script/instruction.h"
#include "script/opcodetable.h"
#include "script/scriptsystem.h"

namespace orvscript {

namespace {

using script::TModuleImage;

constexpr uint32_t kDefaultTextKey = 0x5A3C96E1u;
constexpr uint32_t kDefaultNamesKey = 0x1F2E3D4Cu;
constexpr uint32_t kDefaultCodeKey = 0xC3A55A3Cu;

// One parsed source line: an instruction or a directive with its operands.
struct TStatement {
  size_t line = 0;
  size_t column = 0;
  std::string head;  // mnemonic, opcode number or directive
  std::vector<TNode> operands;
  // Filled by Measure for instructions; 0 stands for no opcode, which is why Measure rejects that
  // value.
  uint16_t opcode = 0;
  TLayout layout;
  // Set through CheckShape when a message instruction gives its own number; EmitInstruction then
  // takes an operand for the 'm' word instead of the running index.
  bool explicitNumber = false;
  // Valid only after Measure, and only for statements that add code; it stays 0 for labels and the
  // other directives.
  int32_t offset = 0;  // in the code
  int32_t size = 0;    // bytes it adds to the code
};

// Holds the state of one assembly. Run is meant for a single call per object, since the
// statements, labels and pools are not cleared between calls.
class TAssembler {
public:
  TAssembler(std::string_view source, const std::string& fileName) : source(source), fileName(fileName) {}
  TModuleImage Run();

private:
  [[noreturn]] void Fail(size_t line, size_t column, const std::string& message) const {
    throw TAsmError(fileName + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message);
  }
  [[noreturn]] void Fail(const TStatement& s, const TNode& node, const std::string& message) const {
    Fail(s.line, node.column, message);
  }
  void ParseLines();
  void CheckOrderKeepsEverything() const;
  void Measure(TStatement& s);
  void Emit(TStatement& s);
  void Directive(TStatement& s);
  void EmitInstruction(TStatement& s);
  void EmitWord(uint32_t w);
  uint32_t Encode(const TStatement& s, const TNode& node, char kind);
  uint32_t Target(const TStatement& s, const TNode& node);
  uint32_t TextOffset(const TStatement& s, const TNode& node);
  uint32_t NameOffset(const TStatement& s, const TNode& node);
  int64_t Integer(const TStatement& s, const TNode& node, int64_t low, int64_t high);
  std::vector<uint8_t> ByteList(const TStatement& s, size_t from);
  uint32_t LabelOffset(const TStatement& s, const TNode& node);

  // A view of the caller's text, which must stay alive until Run has returned.
  std::string_view source;
  std::string fileName;
  std::vector<TStatement> statements;
  std::map<std::string, int32_t> labels;
  TModuleImage image;
  // The number is the unit size in bytes: text is kept as 16-bit units, names as single bytes.
  TPool text{2};
  TPool names{1};
  // Tells a missing .unique, which is an error, from .unique 0, which is allowed.
  bool haveUnique = false;
  size_t orderLine = 0;  // of the .order directive, 0 without one
  bool haveTable = false;
  std::vector<uint32_t> table;
  std::map<int32_t, int32_t> generated;  // message number -> offset
  // Counts the message instructions emitted so far, including those that carry an explicit number.
  int32_t messageIndex = 0;
};

void TAssembler::ParseLines() {
  size_t lineNo = 0;
  size_t start = 0;
  // The test is <= so that a last line without a newline is still read. For "a\n" the loop sees
  // "a", then an empty line at position 2, and stops when start becomes 3; an empty source counts
  // as one empty line.
  while (start <= source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    const std::string_view line = source.substr(start, end - start);
    ++lineNo;
    start = end + 1;
    std::vector<TToken> tokens;
    TLexError lexError;
    if (!Tokenize(line, tokens, lexError)) Fail(lineNo, lexError.column, lexError.message);
    size_t at = 0;
    // Any number of "label:" prefixes.
    while (at + 1 < tokens.size() && tokens[at].kind == TToken::TKind::Word && tokens[at + 1].text == ":" &&
           tokens[at + 1].kind == TToken::TKind::Punct) {
      // A label becomes a statement of its own, so Measure meets it in source order and gives it
      // the offset of the code that follows. The head ":" cannot clash with an instruction, whose
      // head must be a word or a number.
      TStatement label;
      label.line = lineNo;
      label.column = tokens[at].column;
      label.head = ":";
      label.operands.push_back(TNode{TNode::TKind::Label, tokens[at].text, {}, tokens[at].column});
      statements.push_back(std::move(label));
      at += 2;
    }
    // Nothing is left on a blank line or on one that holds only labels.
    if (at >= tokens.size()) continue;
    const TToken& head = tokens[at];
    if (head.kind != TToken::TKind::Word && head.kind != TToken::TKind::Number) {
      Fail(lineNo, head.column, "expected an instruction or a directive");
    }
    TStatement s;
    s.line = lineNo;
    s.column = head.column;
    s.head = head.text;
    std::string error;
    size_t errorColumn = 0;
    if (!ParseOperandList(tokens, at + 1, s.operands, error, errorColumn)) Fail(lineNo, errorColumn, error);
    statements.push_back(std::move(s));
  }
}

std::vector<uint8_t> TAssembler::ByteList(const TStatement& s, size_t from) {
  std::vector<uint8_t> bytes;
  for (size_t i = from; i < s.operands.size(); ++i) {
    bytes.push_back(static_cast<uint8_t>(Integer(s, s.operands[i], 0, 255)));
  }
  return bytes;
}

// First pass: reserves space for one statement at the end of image.code without encoding it. Calls
// must follow source order, because the current code size is the offset given to the next label or
// instruction. A label after the last instruction gets the size of the whole code.
void TAssembler::Measure(TStatement& s) {
  if (s.head == ":") {
    const std::string& name = s.operands[0].text;
    if (!labels.emplace(name, static_cast<int32_t>(image.code.size())).second) {
      Fail(s, s.operands[0], "label " + name + " defined twice");
    }
    return;
  }
  if (s.head == ".bytes") {
    s.size = static_cast<int32_t>(s.operands.size());
  } else if (s.head == ".raw") {
    if (s.operands.empty()) Fail(s.line, s.column, ".raw needs an opcode");
    // The header takes 4 bytes and each operand after the opcode one word: ".raw 5, 1, 2" has
    // three operands and takes 4 + 4 * 2 = 12 bytes.
    s.size = 4 + 4 * static_cast<int32_t>(s.operands.size() - 1);
  } else if (s.head[0] == '.') {
    // Other directives add no code. An unknown one also passes here and is reported by Directive
    // in the second pass.
    return;
  } else {
    s.opcode = ResolveOpcode(s.head);
    if (s.opcode == 0) Fail(s.line, s.column, "unknown instruction \"" + s.head + "\"");
    s.layout = SplitLayout(script::OpcodeInfo(s.opcode)->layout);
    std::string error;
    size_t column = s.column;
    int32_t words = 0;
    if (!CheckShape(s.layout, s.operands, s.explicitNumber, words, error, column))
      Fail(s.line, column, error);
    // EmitInstruction writes one 4-byte word per entry without looking at this size again, so the
    // count from CheckShape must equal the number of words it builds.
    s.size = 4 + 4 * words;
  }
  // The length is stored in a 16-bit header field. As instruction sizes are multiples of four, the
  // largest that fits is 65,532 bytes, or 16,382 words. The limit holds for one .bytes line as
  // well.
  if (s.size > 0xFFFF) Fail(s.line, s.column, "instruction longer than 65,535 bytes");
  // The offset has to be taken before the resize, which moves the end of the code past this
  // statement. The new bytes are zero until the second pass fills them.
  s.offset = static_cast<int32_t>(image.code.size());
  image.code.resize(image.code.size() + static_cast<size_t>(s.size));
}

// Both bounds are inclusive. Callers that encode a full word pass INT32_MIN to UINT32_MAX, so it
// may be written signed or unsigned: -1 and 4294967295 give the same 0xFFFFFFFF.
int64_t TAssembler::Integer(const TStatement& s, const TNode& node, int64_t low, int64_t high) {
  int64_t value = 0;
  if ((node.kind != TNode::TKind::Number && node.kind != TNode::TKind::Raw) ||
      !ParseInteger(node.text, value)) {
    Fail(s, node, "expected an integer");
  }
  if (value < low || value > high) Fail(s, node, "value " + node.text + " out of range");
  return value;
}

// Only for the second pass: before Measure has seen all statements, a label further down would
// look unknown.
uint32_t TAssembler::LabelOffset(const TStatement& s, const TNode& node) {
  const auto found = labels.find(node.text);
  if (found == labels.end()) Fail(s, node, "unknown label " + node.text);
  return static_cast<uint32_t>(found->second);
}

uint32_t TAssembler::TextOffset(const TStatement& s, const TNode& node) {
  try {
    const std::vector<uint16_t> units = ParseTextLiteral(node.text);
    std::vector<uint8_t> bytes;
    for (const uint16_t u : units) {
      // Each unit is stored low byte first, so 0x3042 becomes the bytes 42 30.
      bytes.push_back(static_cast<uint8_t>(u));
      bytes.push_back(static_cast<uint8_t>(u >> 8));
    }
    return text.Intern(bytes);
  } catch (const TLiteralError& e) {
    // The literal's offset counts from inside the quotes, so the 1 steps over the opening quote:
    // column 10 and offset 3 are reported as column 14.
    Fail(s.line, node.column + 1 + e.offset, e.what());
  }
}

uint32_t TAssembler::NameOffset(const TStatement& s, const TNode& node) {
  try {
    const std::string name = ParseNameLiteral(node.text);
    return names.Intern(std::vector<uint8_t>(name.begin(), name.end()));
  } catch (const TLiteralError& e) {
    Fail(s.line, node.column + 1 + e.offset, e.what());
  }
}

// Encodes a jump target. A label gives a code offset, a string gives a name offset raised by
// kModuleTargetBase to mark another module, and a number is taken as the finished word.
uint32_t TAssembler::Target(const TStatement& s, const TNode& node) {
  switch (node.kind) {
    case TNode::TKind::Label:
      return LabelOffset(s, node);
    case TNode::TKind::String:
      return script::kModuleTargetBase + NameOffset(s, node);
    default:
      return static_cast<uint32_t>(Integer(s, node, INT32_MIN, UINT32_MAX));
  }
}

uint32_t TAssembler::Encode(const TStatement& s, const TNode& node, char kind) {
  // Raw and default operands are handled before the kind is looked at, so they are accepted for
  // every kind. The disassembler relies on this when a word has no readable form.
  if (node.kind == TNode::TKind::Raw) return static_cast<uint32_t>(Integer(s, node, INT32_MIN, UINT32_MAX));
  if (node.kind == TNode::TKind::Default) return script::kDefaultWord;
  switch (kind) {
    case 'i':
    case 'm':
      return static_cast<uint32_t>(Integer(s, node, INT32_MIN, UINT32_MAX));
    case 'a':
    case 'c': {
      if (node.kind == TNode::TKind::Operator) {
        // The kind takes part in the lookup, so an operator known for 'a' need not be one for 'c'.
        // A plain number is accepted for both.
        const std::optional<int32_t> code = OperatorCode(kind, node.text);
        if (!code) Fail(s, node, "\"" + node.text + "\" is not an operator here");
        return static_cast<uint32_t>(*code);
      }
      return static_cast<uint32_t>(Integer(s, node, INT32_MIN, UINT32_MAX));
    }
    case 'f':
    case 's': {
      float value = 0.0f;
      if (node.kind != TNode::TKind::Number || !ParseFloat(node.text, value))
        Fail(s, node, "expected a number");
      // The word holds the float's bits, not a converted integer: 1.0 is stored as 0x3F800000.
      return std::bit_cast<uint32_t>(value);
    }
    case 't':
      if (node.kind == TNode::TKind::String) return TextOffset(s, node);
      // With both bounds at -1, the only plain number accepted is -1; a pool offset has to be
      // given as a raw operand.
      return static_cast<uint32_t>(Integer(s, node, -1, -1));
    case 'n':
      if (node.kind == TNode::TKind::String) return NameOffset(s, node);
      return static_cast<uint32_t>(Integer(s, node, -1, -1));
    case 'j':
      return Target(s, node);
    case 'v': {
      if (node.kind != TNode::TKind::Var) Fail(s, node, "expected a variable such as GLO[1]");
      if (node.text.size() != 3) Fail(s, node, "a bank name has three characters");
      const int64_t index = Integer(s, node.items[0], 0, 255);
      // The three characters fill the low bytes in reading order and the index takes the top byte:
      // GLO[1] becomes 0x014F4C47.
      return static_cast<uint32_t>(static_cast<uint8_t>(node.text[0])) |
             static_cast<uint32_t>(static_cast<uint8_t>(node.text[1])) << 8 |
             static_cast<uint32_t>(static_cast<uint8_t>(node.text[2])) << 16 |
             static_cast<uint32_t>(index) << 24;
    }
    case 'p':
    case 'q': {
      if (node.kind != TNode::TKind::Pair) Fail(s, node, "expected a pair such as (1, -2)");
      // Either half may be written signed or unsigned; some commands read the
      // low half as a slot, others as a signed coordinate.
      const int64_t low = Integer(s, node.items[0], -0x8000, 0xFFFF);
      const int64_t high = Integer(s, node.items[1], -0x8000, 0xFFFF);
      // The casts to 16 bits keep a negative half from spilling into the other one: (1, -2)
      // becomes 0xFFFE0001.
      return static_cast<uint32_t>(static_cast<uint16_t>(low)) |
             static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16;
    }
    default:
      Fail(s, node, "bad operand kind");
  }
}

// Builds the operand words in layout order, then writes them after a 4-byte header at the offset
// Measure chose. The order in which operands are encoded is also the order in which their strings
// enter the pools, and the disassembler counts on it.
void TAssembler::EmitInstruction(TStatement& s) {
  std::vector<uint32_t> words;
  size_t next = 0;
  for (const char kind : s.layout.fixed) {
    if (kind == 'm') {
      int32_t number = messageIndex;
      if (s.explicitNumber) number = static_cast<int32_t>(Encode(s, s.operands[next++], 'i'));
      // The index advances even when the number is explicit, so three messages with only the
      // second numbered 10 get 0, 10 and 2.
      ++messageIndex;
      // emplace keeps the first offset when a number occurs twice, so the generated table points
      // at the first such message.
      generated.emplace(number, s.offset);
      words.push_back(static_cast<uint32_t>(number));
      continue;
    }
    words.push_back(Encode(s, s.operands[next++], kind));
  }
  if (s.layout.inert) {
    for (; next < s.operands.size(); ++next) words.push_back(Encode(s, s.operands[next], 'i'));
  }
  if (s.layout.counted) {
    // The count word is never written in the source; it is the number of record operands left. Two
    // records of three fields give the count 2 and six more words.
    words.push_back(static_cast<uint32_t>(s.operands.size() - next));
    for (; next < s.operands.size(); ++next) {
      const TNode& record = s.operands[next];
      for (size_t k = 0; k < s.layout.record.size(); ++k)
        words.push_back(Encode(s, record.items[k], s.layout.record[k]));
    }
  }
  // The code has its final size by now, so this pointer stays valid while the words are written.
  uint8_t* p = image.code.data() + s.offset;
  const auto length = static_cast<uint16_t>(s.size);
  // Opcode and total length, header included, are stored low byte first: opcode 0x0012 with two
  // words starts with 12 00 0C 00.
  p[0] = static_cast<uint8_t>(s.opcode);
  p[1] = static_cast<uint8_t>(s.opcode >> 8);
  p[2] = static_cast<uint8_t>(length);
  p[3] = static_cast<uint8_t>(length >> 8);
  for (size_t i = 0; i < words.size(); ++i) {
    for (int b = 0; b < 4; ++b)
      p[4 + 4 * i + static_cast<size_t>(b)] = static_cast<uint8_t>(words[i] >> (8 * b));
  }
}

void TAssembler::Directive(TStatement& s) {
  const std::string& d = s.head;
  auto need = [&](size_t n) {
    if (s.operands.size() != n) Fail(s.line, s.column, d + " takes " + std::to_string(n) + " operand(s)");
  };
  auto string = [&](size_t i) -> const TNode& {
    if (s.operands[i].kind != TNode::TKind::String) Fail(s, s.operands[i], "expected a string");
    return s.operands[i];
  };
  if (d == ".unique") {
    need(1);
    image.unique = static_cast<uint32_t>(Integer(s, s.operands[0], 0, UINT32_MAX));
    haveUnique = true;
  } else if (d == ".keys") {
    need(3);
    image.textKey = static_cast<uint32_t>(Integer(s, s.operands[0], 0, UINT32_MAX));
    image.namesKey = static_cast<uint32_t>(Integer(s, s.operands[1], 0, UINT32_MAX));
    image.codeKey = static_cast<uint32_t>(Integer(s, s.operands[2], 0, UINT32_MAX));
  } else if (d == ".order") {
    // A later .order replaces an earlier one instead of adding to it.
    image.order.clear();
    orderLine = s.line;
    for (const TNode& node : s.operands) {
      const std::optional<script::TSectionKind> kind = SectionKind(node.text);
      if (node.kind != TNode::TKind::Word || !kind) Fail(s, node, "expected text, names or code");
      if (std::find(image.order.begin(), image.order.end(), *kind) != image.order.end()) {
        Fail(s, node, "section " + node.text + " named twice");
      }
      image.order.push_back(*kind);
    }
  } else if (d == ".text") {
    need(1);
    try {
      std::vector<uint8_t> bytes;
      for (const uint16_t u : ParseTextLiteral(string(0).text)) {
        bytes.push_back(static_cast<uint8_t>(u));
        bytes.push_back(static_cast<uint8_t>(u >> 8));
      }
      text.Append(bytes);
    } catch (const TLiteralError& e) {
      Fail(s.line, s.operands[0].column + 1 + e.offset, e.what());
    }
  } else if (d == ".name") {
    need(1);
    try {
      const std::string name = ParseNameLiteral(string(0).text);
      names.Append(std::vector<uint8_t>(name.begin(), name.end()));
    } catch (const TLiteralError& e) {
      Fail(s.line, s.operands[0].column + 1 + e.offset, e.what());
    }
  } else if (d == ".textbytes") {
    text.AppendRaw(ByteList(s, 0));
  } else if (d == ".namebytes") {
    names.AppendRaw(ByteList(s, 0));
  } else if (d == ".msgtable") {
    // Set even when no operands follow, so a bare .msgtable asks for an empty table and turns off
    // the generated one. Repeated directives append to the same table.
    haveTable = true;
    for (const TNode& node : s.operands) {
      table.push_back(node.kind == TNode::TKind::Label
                          ? LabelOffset(s, node)
                          : static_cast<uint32_t>(Integer(s, node, 0, UINT32_MAX)));
    }
  } else if (d == ".bytes") {
    const std::vector<uint8_t> bytes = ByteList(s, 0);
    // Measure reserved one byte per operand, so the copy fills its space exactly.
    std::copy(bytes.begin(), bytes.end(), image.code.begin() + s.offset);
  } else if (d == ".raw") {
    // The opcode comes first and is not an operand word.
    TStatement raw = s;
    // Works on a copy whose first operand is removed, as the size from Measure already leaves the
    // opcode out: ".raw 300, 7" writes opcode 300, length 8 and the word 7.
    raw.opcode = static_cast<uint16_t>(Integer(s, s.operands[0], 0, 0xFFFF));
    raw.operands.erase(raw.operands.begin());
    raw.layout = TLayout{};
    // An inert layout without fixed kinds makes EmitInstruction write all remaining operands as
    // plain words and leaves the message counter alone.
    raw.layout.inert = true;
    EmitInstruction(raw);
  } else {
    Fail(s.line, s.column, "unknown directive " + d);
  }
}

void TAssembler::Emit(TStatement& s) {
  if (s.head == ":") return;
  if (s.head[0] == '.') {
    Directive(s);
  } else {
    EmitInstruction(s);
  }
}

TModuleImage TAssembler::Run() {
  // Keys for sources that name none; any value works, these merely make the
  // sections look scrambled as the game's own modules are.
  image.textKey = kDefaultTextKey;
  image.namesKey = kDefaultNamesKey;
  image.codeKey = kDefaultCodeKey;
  ParseLines();
  // All statements must be measured before the first is emitted: labels have to be complete and
  // image.code must not be resized any more.
  for (TStatement& s : statements) Measure(s);
  for (TStatement& s : statements) Emit(s);
  if (!haveUnique) throw TAsmError(fileName + ": missing .unique (the module's UNIQUE number)");
  // Emit adds strings while it encodes operands, so the pools can be read only now.
  image.text = text.Bytes();
  image.names = names.Bytes();
  if (haveTable) {
    image.messages = table;
  } else if (!generated.empty() && generated.rbegin()->first >= 0) {
    // One large number would otherwise set the size of the whole table; with this limit it has at
    // most 1,048,577 entries.
    if (generated.rbegin()->first > kMaxGeneratedMessage) {
      throw TAsmError(fileName + ": message number " + std::to_string(generated.rbegin()->first) +
                      " is too large for a generated table; give the table with .msgtable");
    }
    // Numbers without a message keep the entry 0: messages 0 and 3 give four entries, with 1 and 2
    // left at zero. Negative numbers get no entry.
    image.messages.assign(static_cast<size_t>(generated.rbegin()->first) + 1, 0);
    for (const auto& [number, offset] : generated) {
      if (number >= 0) image.messages[static_cast<size_t>(number)] = static_cast<uint32_t>(offset);
    }
  }
  CheckOrderKeepsEverything();
  return image;
}

// A module may lack a section, but only an empty one: a section with
// contents that .order leaves out would silently vanish from the module.
void TAssembler::CheckOrderKeepsEverything() const {
  if (image.order.empty()) return;
  const auto listed = [&](script::TSectionKind kind) {
    return std::find(image.order.begin(), image.order.end(), kind) != image.order.end();
  };
  // The message table and the unique number count as code contents, so a non-zero .unique alone
  // makes the code section necessary.
  const bool codeHasContents = !image.code.empty() || !image.messages.empty() || image.unique != 0;
  // Only the first loss found is reported, in the order code, text, names.
  const char* lost = !listed(script::TSectionKind::Code) && codeHasContents         ? "code"
                     : !listed(script::TSectionKind::Text) && !image.text.empty()   ? "text"
                     : !listed(script::TSectionKind::Names) && !image.names.empty() ? "names"
                                                                                    : nullptr;
  if (lost) Fail(orderLine, 1, std::string(".order leaves out the ") + lost + " section, which is not empty");
}

}  // namespace

TModuleImage Assemble(std::string_view source, const std::string& fileName) {
  return TAssembler(source, fileName).Run();
}

}  // namespace orvscript
