/*
 * Writes a module as source text that assembles back to the same bytes. The code is cut into
 * pieces first; a walk over their operands then collects label targets and pool offsets, from
 * which each pool's written form is decided. Header, pools and code are printed only after that,
 * since all three depend on those choices. The output mirrors the assembler's numbering, operand
 * order and table rules, so a change on either side needs its match on the other. Disassemble
 * checks the result by assembling it again.
 */
#include "orvscript/disassembler.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "orvscript/assembler.h"
#include "orvscript/operands.h"
#include "orvscript/pool.h"
#include "orvscript/textcodec.h"
#include "script/instruction.h"
#include "script/opcodetable.h"
#include "script/scriptsystem.h"
#include "script/textunits.h"

namespace orvscript {

namespace {

using script::TInstruction;
using script::TModuleImage;

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// Four digits are the minimum, not a limit: 0x12 gives L_0012 and 0x12345 gives L_12345.
std::string Label(uint32_t offset) {
  char text[16];
  std::snprintf(text, sizeof text, "L_%04X", offset);
  return text;
}

// One unit of the code: an instruction to decode, or bytes that are not one.
struct TPiece {
  int32_t offset;
  int32_t length;
  bool instruction;  // decodes by its opcode's layout
  bool readable;     // has a sound header, so it can at least be written raw
  TInstruction in;
};

// Decides how each pool operand is written. Inline: the assembler's layout
// of the strings, in the order they are used, gives the pool back exactly.
// Otherwise the pool is listed up front and an operand is a string only where
// it starts the first listed string with its content.
class TPoolPlan {
public:
  // Keeps a reference to the pool, which must outlive the plan.
  TPoolPlan(const std::vector<uint8_t>& pool, size_t unitSize) : pool(pool), unitSize(unitSize) {}

  // Calls must come in the order in which the assembler will encode the operands, because Decide
  // replays them to predict the offsets.
  void Use(uint32_t offset) { used.push_back(offset); }
  void Decide();
  bool Listed() const { return !inlineStrings; }
  // The string content at an offset when the operand may be written as one.
  std::optional<std::vector<uint8_t>> Literal(uint32_t offset) const;
  // The listing: strings, then the tail that is no whole string.
  std::vector<std::vector<uint8_t>> strings;
  std::vector<uint8_t> tail;

private:
  std::optional<std::vector<uint8_t>> StringAt(uint32_t offset) const;

  const std::vector<uint8_t>& pool;
  size_t unitSize;
  std::vector<uint32_t> used;
  bool inlineStrings = false;
  std::map<uint32_t, bool> firstOfContent;  // listed string starts -> first with its content
};

// Reads whole units from the offset up to the first unit that is all zero and returns what lies
// before it. With 2-byte units, 41 00 00 00 gives 41 00, since the single zero byte ends nothing.
// An offset at or past the end of the pool gives no string.
std::optional<std::vector<uint8_t>> TPoolPlan::StringAt(uint32_t offset) const {
  for (size_t at = offset; at + unitSize <= pool.size(); at += unitSize) {
    bool zero = true;
    for (size_t k = 0; k < unitSize; ++k) zero = zero && pool[at + k] == 0;
    if (zero)
      return std::vector<uint8_t>(pool.begin() + offset, pool.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return std::nullopt;  // not terminated inside the pool
}

void TPoolPlan::Decide() {
  TPool trial(unitSize);
  bool ok = true;
  for (const uint32_t offset : used) {
    const std::optional<std::vector<uint8_t>> content = StringAt(offset);
    // Replays the assembler's interning. For names "a" at 0 and "b" at 2, use in that order
    // matches, while using "b" first would place it at 0 and so forces a listing.
    if (!content || trial.Intern(*content) != offset) {
      ok = false;
      break;
    }
  }
  // Matching offsets are not enough: a string that no operand uses, or stray bytes at the end,
  // would be lost without the comparison of the whole pool.
  if (ok && trial.Bytes() == pool) {
    inlineStrings = true;
    return;
  }
  std::set<std::vector<uint8_t>> seen;
  size_t at = 0;
  while (at < pool.size()) {
    const std::optional<std::vector<uint8_t>> content = StringAt(static_cast<uint32_t>(at));
    if (!content) break;
    // insert reports whether the content is new, so only the first of several equal strings is
    // marked as usable for a literal.
    firstOfContent[static_cast<uint32_t>(at)] = seen.insert(*content).second;
    strings.push_back(*content);
    // Steps over the terminator as well, which the content does not include.
    at += content->size() + unitSize;
  }
  // Empty when the pool ends right after a terminator; otherwise it holds the bytes of the
  // unterminated end.
  tail.assign(pool.begin() + static_cast<std::ptrdiff_t>(at), pool.end());
}

std::optional<std::vector<uint8_t>> TPoolPlan::Literal(uint32_t offset) const {
  if (inlineStrings) return StringAt(offset);
  const auto found = firstOfContent.find(offset);
  // An offset inside a string or at a repeated one must stay a number. In the listed names "ab",
  // "ab", offset 0 may be written as a string, while 1 and 3 may not, because a literal leads to
  // the first copy.
  if (found == firstOfContent.end() || !found->second) return std::nullopt;
  return StringAt(offset);
}

class TDisassembler {
public:
  TDisassembler(const TModuleImage& image, const std::string& name) : image(image), name(name) {}
  std::string Run();

private:
  void Split();
  void CollectUses();
  bool Decodes(const TInstruction& in) const;
  std::string Operand(char kind, uint32_t word) const;
  std::string Instruction(const TInstruction& in, int32_t messageIndex) const;
  std::string TextLiteral(uint32_t offset) const;
  std::string NameLiteral(uint32_t offset) const;
  void Header(std::string& out) const;
  void Pools(std::string& out) const;
  // Whether the message table is the one the assembler would generate from
  // the message instructions, so the text can leave it out.
  bool TableIsGenerated() const;

  // Must stay declared above the two plans, whose initializers take their pools from it.
  const TModuleImage& image;
  std::string name;
  std::vector<TPiece> pieces;
  // Offsets at which a piece begins, the only places where the output can define a label.
  std::set<uint32_t> starts;
  // The starts that an operand or a message entry refers to; Run prints a label line for these
  // alone.
  std::set<uint32_t> labels;
  TPoolPlan textPlan{image.text, 2};
  TPoolPlan namePlan{image.names, 1};
};

void TDisassembler::Split() {
  int32_t at = 0;
  const int32_t size = static_cast<int32_t>(image.code.size());
  while (at < size) {
    TInstruction in;
    if (!script::ReadInstruction(image.code, at, in)) {
      // Without a readable header there is no length to find the next instruction by, so the rest
      // of the code becomes one piece of plain bytes.
      pieces.push_back({at, size - at, false, false, {}});
      starts.insert(static_cast<uint32_t>(at));
      break;
    }
    // Instructions and .raw both take 4 bytes plus whole words, so a length such as 10 can only be
    // written as bytes. Splitting still goes on behind it.
    const bool whole = in.length % 4 == 0;
    pieces.push_back({at, in.length, whole && Decodes(in), whole, in});
    starts.insert(static_cast<uint32_t>(at));
    at += in.length;
  }
}

// True when the instruction's words fit its opcode's layout exactly.
bool TDisassembler::Decodes(const TInstruction& in) const {
  const script::TOpcodeInfo* info = script::OpcodeInfo(in.opcode);
  if (info == nullptr) return false;
  const TLayout layout = SplitLayout(info->layout);
  if (layout.inert) return true;
  const int32_t fixed = static_cast<int32_t>(layout.fixed.size());
  if (!layout.counted) return in.operandCount == fixed;
  // A counted layout needs at least the count word after its fixed words, so the count may be read
  // only after this test.
  if (in.operandCount < fixed + 1) return false;
  const int64_t count = in.Int(fixed);
  // The product is computed in 64 bits because the count comes from the file and may be huge. With
  // two fixed words, three fields and a count of 2, exactly 2 + 1 + 6 = 9 words are required.
  return count >= 0 && fixed + 1 + count * static_cast<int64_t>(layout.record.size()) == in.operandCount;
}

// Visits the words in the order in which EmitInstruction encodes them, which the pool plans need.
// Pieces written raw or as bytes are passed over, as their words are printed as numbers and put no
// strings into the pools.
void TDisassembler::CollectUses() {
  for (const TPiece& piece : pieces) {
    if (!piece.instruction) continue;
    const TLayout layout = SplitLayout(script::OpcodeInfo(piece.in.opcode)->layout);
    auto use = [&](char kind, uint32_t word) {
      // The default word refers to nothing, so it must not be taken for an offset.
      if (word == script::kDefaultWord) return;
      if (kind == 't') textPlan.Use(word);
      if (kind == 'n') namePlan.Use(word);
      if (kind == 'j') {
        if (word < script::kModuleTargetBase) {
          // A target in the middle of a piece gets no label; Operand then prints it as a number.
          if (starts.count(word)) labels.insert(word);
        } else if ((word & ~script::kNameOffsetMask) == script::kModuleTargetBase) {
          namePlan.Use(word & script::kNameOffsetMask);
        }
      }
    };
    int32_t w = 0;
    for (const char kind : layout.fixed) use(kind, piece.in.Word(w++));
    if (layout.counted) {
      // Decodes has already checked this count against the instruction's length, so the loop stays
      // within its words.
      const int32_t count = piece.in.Int(w++);
      for (int32_t r = 0; r < count; ++r) {
        for (const char kind : layout.record) use(kind, piece.in.Word(w++));
      }
    }
  }
  for (const uint32_t entry : image.messages) {
    // A zero entry that only fills a gap in the table also labels offset 0, if there is any code.
    if (starts.count(entry)) labels.insert(entry);
  }
  // The plans can decide only once the last use is known.
  textPlan.Decide();
  namePlan.Decide();
}

std::string TDisassembler::TextLiteral(uint32_t offset) const {
  const std::optional<std::vector<uint8_t>> bytes = textPlan.Literal(offset);
  // The raw form keeps the exact offset where a string would lead elsewhere.
  if (!bytes) return "#" + std::to_string(offset);
  std::vector<uint16_t> units(bytes->size() / 2);
  for (size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<uint16_t>((*bytes)[2 * i] | (*bytes)[2 * i + 1] << 8);
  return "\"" + FormatTextLiteral(units) + "\"";
}

std::string TDisassembler::NameLiteral(uint32_t offset) const {
  const std::optional<std::vector<uint8_t>> bytes = namePlan.Literal(offset);
  // An empty result means that no literal is possible. It cannot be confused with an empty name,
  // which comes back as a pair of quotes, and it lets each caller choose its own raw form.
  if (!bytes) return "";
  return "\"" + FormatNameLiteral(std::string(bytes->begin(), bytes->end())) + "\"";
}

std::string FloatText(uint32_t word) {
  // Tested before the bits are read as a float, so that the default word is not printed as a raw
  // number.
  if (word == script::kDefaultWord) return "default";
  const float value = std::bit_cast<float>(word);
  // Infinities, NaNs and subnormals keep their exact bits.
  if (!std::isnormal(value) && value != 0.0f) return "#" + Hex(word);
  char text[32];
  // Without a precision, to_chars gives the shortest text that reads back as the same float, so
  // 0.1f is written as 0.1.
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end);
}

// The inverse of TAssembler::Encode: each text returned must encode to the same word under the
// same kind. Where no readable form does so, the word is written raw with "#".
std::string TDisassembler::Operand(char kind, uint32_t word) const {
  const auto asInt = static_cast<int32_t>(word);
  switch (kind) {
    case 'a':
    case 'c':
      if (const std::optional<std::string_view> text = OperatorText(kind, asInt)) return std::string(*text);
      return std::to_string(asInt);
    case 'f':
    case 's':
      return FloatText(word);
    case 't':
      return word == script::kDefaultWord ? "-1" : TextLiteral(word);
    case 'n': {
      if (word == script::kDefaultWord) return "-1";
      const std::string literal = NameLiteral(word);
      return literal.empty() ? "#" + std::to_string(word) : literal;
    }
    case 'j': {
      if (word == script::kDefaultWord) return "-1";
      if (word < script::kModuleTargetBase)
        return labels.count(word) ? "@" + Label(word) : std::to_string(word);
      if ((word & ~script::kNameOffsetMask) == script::kModuleTargetBase) {
        const std::string literal = NameLiteral(word & script::kNameOffsetMask);
        if (!literal.empty()) return literal;
      }
      // Reached for a name that cannot be a literal and for words outside the module target range;
      // the whole word is kept, not just the name offset.
      return "#" + Hex(word);
    }
    case 'v': {
      const char bank[3] = {static_cast<char>(word), static_cast<char>(word >> 8),
                            static_cast<char>(word >> 16)};
      // Only letters, digits and underscores may form a bank name, and not with a leading digit;
      // other bytes would not read back as one word. 0x014F4C47 passes and becomes GLO[1].
      bool plain = true;
      for (const char c : bank) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
      plain = plain && !std::isdigit(static_cast<unsigned char>(bank[0]));
      if (!plain) return "#" + Hex(word);
      return std::string(bank, 3) + "[" + std::to_string(word >> 24) + "]";
    }
    case 'p':
      // The low half is shown unsigned here and signed for 'q': 0xFFFEFFFF is (65535, -2) as 'p'
      // and (-1, -2) as 'q'. Encode accepts both and gives the same bits.
      return "(" + std::to_string(word & 0xFFFF) + ", " + std::to_string(static_cast<int16_t>(word >> 16)) +
             ")";
    case 'q':
      return "(" + std::to_string(static_cast<int16_t>(word)) + ", " +
             std::to_string(static_cast<int16_t>(word >> 16)) + ")";
    default:
      return std::to_string(asInt);
  }
}

// Only for pieces that passed Decodes, as the opcode's info and the word counts are used without
// another check.
std::string TDisassembler::Instruction(const TInstruction& in, int32_t messageIndex) const {
  const script::TOpcodeInfo* info = script::OpcodeInfo(in.opcode);
  const TLayout layout = SplitLayout(info->layout);
  std::vector<std::string> parts;
  int32_t w = 0;
  if (layout.inert) {
    for (; w < in.operandCount; ++w) parts.push_back(std::to_string(in.Int(w)));
  }
  for (const char kind : layout.fixed) {
    const uint32_t word = in.Word(w++);
    if (kind == 'm') {
      // A number equal to the running index is left out, because the assembler supplies the same
      // one.
      if (static_cast<int32_t>(word) != messageIndex)
        parts.push_back(std::to_string(static_cast<int32_t>(word)));
      continue;
    }
    parts.push_back(Operand(kind, word));
  }
  if (layout.counted) {
    // The count is not printed; the assembler gets it back by counting the records in braces.
    const int32_t count = in.Int(w++);
    for (int32_t r = 0; r < count; ++r) {
      std::string record = "{";
      for (size_t k = 0; k < layout.record.size(); ++k)
        record += (k ? ", " : "") + Operand(layout.record[k], in.Word(w++));
      parts.push_back(record + "}");
    }
  }
  std::string line = "  " + std::string(info->name);
  for (size_t i = 0; i < parts.size(); ++i) line += (i ? ", " : " ") + parts[i];
  return line + "\n";
}

bool TDisassembler::TableIsGenerated() const {
  std::map<int32_t, int32_t> generated;
  for (const TPiece& piece : pieces) {
    if (!piece.instruction) continue;
    const std::string_view layout = script::OpcodeInfo(piece.in.opcode)->layout;
    // Keeps the first offset for a repeated number, as the assembler does; a different choice
    // would make the comparison below fail for such modules.
    if (!layout.empty() && layout[0] == 'm') generated.emplace(piece.in.Int(0), piece.offset);
  }
  // In these cases the assembler makes no table, so only an empty one can be left out.
  if (generated.empty() || generated.rbegin()->first < 0) return image.messages.empty();
  if (generated.rbegin()->first > kMaxGeneratedMessage ||
      image.messages.size() != static_cast<size_t>(generated.rbegin()->first) + 1) {
    return false;
  }
  // Entry by entry, within the table the file holds: a large message number
  // alone never makes a table of its size.
  for (size_t i = 0; i < image.messages.size(); ++i) {
    // Numbers without a message must hold 0, the value the assembler leaves in the gaps.
    const auto found = generated.find(static_cast<int32_t>(i));
    if (image.messages[i] != (found == generated.end() ? 0u : static_cast<uint32_t>(found->second)))
      return false;
  }
  return true;
}

void TDisassembler::Header(std::string& out) const {
  out += "; module " + FormatNameLiteral(name) + "\n";
  out += ".unique " + std::to_string(image.unique) + "\n";
  out += ".keys " + Hex(image.textKey) + ", " + Hex(image.namesKey) + ", " + Hex(image.codeKey) + "\n";
  out += ".order";
  for (size_t i = 0; i < image.order.size(); ++i)
    out += (i ? ", " : " ") + std::string(SectionName(image.order[i]));
  out += "\n";
  // When messages exist but the table is empty, this prints a bare .msgtable, which keeps the
  // assembler from generating one.
  if (!TableIsGenerated()) {
    out += ".msgtable";
    for (size_t i = 0; i < image.messages.size(); ++i) {
      const uint32_t entry = image.messages[i];
      out += (i ? ", " : " ") + (labels.count(entry) ? "@" + Label(entry) : std::to_string(entry));
    }
    out += "\n";
  }
}

void AppendBytes(std::string& out, const char* directive, const std::vector<uint8_t>& bytes) {
  // Sixteen bytes go on a line, so 40 bytes give lines of 16, 16 and 8; an empty list adds
  // nothing.
  for (size_t i = 0; i < bytes.size(); i += 16) {
    out += directive;
    for (size_t k = i; k < std::min(bytes.size(), i + 16); ++k)
      out += (k > i ? ", " : " ") + std::to_string(bytes[k]);
    out += "\n";
  }
}

// Listings go before the code so that the strings take their old offsets before an operand is
// encoded. The two pools are decided separately, and one may be listed while the other is inline.
void TDisassembler::Pools(std::string& out) const {
  if (textPlan.Listed()) {
    for (const std::vector<uint8_t>& s : textPlan.strings) {
      std::vector<uint16_t> units(s.size() / 2);
      for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<uint16_t>(s[2 * i] | s[2 * i + 1] << 8);
      out += ".text \"" + FormatTextLiteral(units) + "\"\n";
    }
    AppendBytes(out, ".textbytes", textPlan.tail);
  }
  if (namePlan.Listed()) {
    for (const std::vector<uint8_t>& s : namePlan.strings) {
      out += ".name \"" + FormatNameLiteral(std::string(s.begin(), s.end())) + "\"\n";
    }
    AppendBytes(out, ".namebytes", namePlan.tail);
  }
}

std::string TDisassembler::Run() {
  Split();
  CollectUses();
  std::string out;
  Header(out);
  Pools(out);
  // Must follow the assembler's counter exactly: it grows after each decoded message instruction,
  // whatever its number, and not for messages written as .raw.
  int32_t messageIndex = 0;
  for (const TPiece& piece : pieces) {
    if (labels.count(static_cast<uint32_t>(piece.offset)))
      out += Label(static_cast<uint32_t>(piece.offset)) + ":\n";
    if (!piece.instruction) {
      if (piece.readable) {
        // An instruction whose words do not fit its layout.
        std::string line = "  .raw " + std::to_string(piece.in.opcode);
        for (int32_t w = 0; w < piece.in.operandCount; ++w) line += ", " + std::to_string(piece.in.Int(w));
        out += line + "\n";
      } else {
        std::vector<uint8_t> bytes(image.code.begin() + piece.offset,
                                   image.code.begin() + piece.offset + piece.length);
        // The short lines also keep a long unreadable stretch below the assembler's size limit for
        // one statement.
        AppendBytes(out, "  .bytes", bytes);
      }
      continue;
    }
    out += Instruction(piece.in, messageIndex);
    const std::string_view layout = script::OpcodeInfo(piece.in.opcode)->layout;
    if (!layout.empty() && layout[0] == 'm') ++messageIndex;
  }
  return out;
}

}  // namespace

std::string Disassemble(std::span<const uint8_t> file, const std::string& moduleName) {
  const TModuleImage image = script::ParseModule(file);
  // Rebuilding straight from the image shows whether it holds everything in the file, before text
  // is made from it. The comparison takes both ends, so a difference in length counts too.
  const std::vector<uint8_t> rebuilt = script::BuildModule(image);
  if (!std::equal(rebuilt.begin(), rebuilt.end(), file.begin(), file.end())) {
    throw TDisError(
        "the file's layout (wrong magic, unknown or repeated sections, odd header sizes or bytes "
        "beyond the sections) cannot be written in the text form");
  }
  const std::string text = TDisassembler(image, moduleName).Run();
  // The text must give back the same bytes; anything else is a bug here,
  // and is reported rather than written.
  std::vector<uint8_t> again;
  try {
    // The added ".txt" only forms the file name used in the assembler's messages; no file is
    // opened here.
    again = script::BuildModule(Assemble(text, moduleName + ".txt"));
  } catch (const TAsmError& e) {
    throw TDisError(std::string("internal error: the text form does not assemble: ") + e.what());
  }
  if (again != rebuilt)
    throw TDisError("internal error: the text form does not reassemble to the same bytes");
  return text;
}

}  // namespace orvscript
