/*
 * Collects the translatable texts of a script module and of the hint table, each paired with its
 * key. For a module, Run steps through the code from offset 0 and Take picks the handler by
 * opcode. Message and Choice then turn text offsets into readable strings and append them through
 * Add. LinksOf supplies the link spans that put link markers into a message's body. HintTexts
 * needs no walk and fills its list straight from the table.
 */
#include "translate/scripttexts.h"

#include <algorithm>

#include "qelib/codepage.h"
#include "script/opcodetable.h"
#include "script/textunits.h"
#include "translate/sourcetext.h"

namespace translate {

namespace {

using script::TInstruction;

// A link record: the two character positions in one word, the target in
// the next.
constexpr int32_t kLinkRecordWords = 2;
constexpr uint32_t kHalfMask = 0xFFFF;
// Also stands in for a row count that is negative or too large; the operands present then limit
// the rows.
constexpr int32_t kMaxChoiceRows = 8;
constexpr int32_t kPlainRowWords = 2;
constexpr int32_t kRichRowWords = 6;

class TModuleWalk {
public:
  TModuleWalk(const std::string& module, const script::TModuleImage& image) : module(module), image(image) {}

  std::vector<TScriptText> Run() {
    TInstruction in;
    // Each step adds the length of the instruction just read, so one wrong length would misread
    // all that follows; the walk ends when ReadInstruction returns false.
    for (int32_t at = 0; script::ReadInstruction(image.code, at, in); at += in.length) Take(in);
    // The list is a member, so it needs the explicit move to avoid a copy; this leaves the walker
    // fit for a single Run.
    return std::move(texts);
  }

private:
  // The default word means no text and gives an empty string, which Add then drops.
  std::string Readable(uint32_t offset, std::span<const TTextSpan> links = {}) const {
    if (offset == script::kDefaultWord) return {};
    return SourceText(script::TextAt(image.text, offset), links);
  }

  void Add(TTextKey key, std::string original, std::string speaker = {}) {
    if (!original.empty()) texts.push_back({std::move(key), std::move(original), std::move(speaker)});
  }

  // Operand 0 is the message number. Without a name the body is operand 1; with one, the name is
  // operand 1 and the body operand 2. Take passes the link count's operand to match: 2 or 4, or -1
  // for none.
  void Message(const TInstruction& in, bool named, int32_t linkCountOperand) {
    const int32_t number = in.Int(0);
    const std::string speaker = named ? Readable(in.Word(1)) : std::string();
    const std::vector<TTextSpan> links = LinksOf(in, linkCountOperand);
    if (named) Add(MessageKey(module, image.unique, number, TTextField::Name), speaker);
    Add(MessageKey(module, image.unique, number, TTextField::Body), Readable(in.Word(named ? 2 : 1), links),
        speaker);
  }

  void Choice(const TInstruction& in, int32_t rowWords) {
    const int32_t set = in.Int(0);
    int32_t count = in.Int(1);
    if (count < 0 || count > kMaxChoiceRows) count = kMaxChoiceRows;
    // A row is read only when all its words are present. With six-word rows and 14 operands, row 0
    // ends at 8 and row 1 at 14, while row 2 would need 20, so two rows are read.
    for (int32_t row = 0; row < count && 2 + rowWords * (row + 1) <= in.operandCount; ++row) {
      const int32_t first = 2 + rowWords * row;
      Add(ChoiceKey(module, image.unique, set, row, TTextField::Label), Readable(in.Word(first)));
      if (rowWords != kRichRowWords) continue;
      // Within a rich row, word 0 is the label, word 3 the preview's speaker and word 4 its body.
      const std::string speaker = Readable(in.Word(first + 3));
      Add(ChoiceKey(module, image.unique, set, row, TTextField::PreviewName), speaker);
      Add(ChoiceKey(module, image.unique, set, row, TTextField::PreviewBody), Readable(in.Word(first + 4)),
          speaker);
    }
  }

  void Take(const TInstruction& in) {
    switch (in.opcode) {
      case script::op::kMessage:
        return Message(in, false, -1);
      case script::op::kMessageLinks:
        return Message(in, false, 2);
      case script::op::kSay:
        return Message(in, true, -1);
      case script::op::kSayLinks:
        return Message(in, true, 4);
      case script::op::kChoice:
        return Choice(in, kPlainRowWords);
      case script::op::kChoiceEx:
        return Choice(in, kRichRowWords);
      default:
        return;
    }
  }

  // Held by reference, so the module name and image must outlive the walker; ModuleTexts uses it
  // up within one expression.
  const std::string& module;
  const script::TModuleImage& image;
  std::vector<TScriptText> texts;
};

}  // namespace

std::vector<TTextSpan> LinksOf(const TInstruction& in, int32_t countOperand) {
  std::vector<TTextSpan> links;
  if (countOperand < 0) return links;
  // With the count in operand 2 and 7 operands in all, (7 - 2 - 1) / 2 leaves two records, so a
  // stated count of 5 becomes 2. The floor of 0 keeps the clamp's upper bound from falling below
  // its lower one.
  const int32_t present = std::max(0, (in.operandCount - countOperand - 1) / kLinkRecordWords);
  const int32_t count = std::clamp(in.Int(countOperand), 0, present);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t first = countOperand + 1 + i * kLinkRecordWords;
    const uint32_t characters = in.Word(first);
    // The low half comes first: 0x00030005 gives 5, then 3.
    links.push_back({int32_t(characters & kHalfMask), int32_t(characters >> 16), in.Int(first + 1)});
  }
  return links;
}

std::vector<TScriptText> ModuleTexts(const std::string& module, const script::TModuleImage& image) {
  return TModuleWalk(module, image).Run();
}

std::vector<TScriptText> HintTexts(const screens::THintTable& table) {
  std::vector<TScriptText> texts;
  for (int32_t page = 0; page < screens::THintTable::kPages; ++page) {
    for (int32_t row = 0; row < screens::THintTable::kRows; ++row) {
      const auto& hints = table.Entry(page, row);
      for (size_t index = 0; index < hints.size(); ++index) {
        std::string lines;
        for (size_t line = 0; line < hints[index].size(); ++line)
          lines += (line ? "\n" : "") + qelib::Cp932ToUtf8(hints[index][line]);
        // Added without the emptiness check that module texts go through, so a hint with no lines
        // still gets an entry.
        texts.push_back({HintKey(page, row, static_cast<int32_t>(index)), lines, {}});
      }
    }
  }
  return texts;
}

}  // namespace translate
