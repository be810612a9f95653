/*
 * Turns a history record back into display text: it finds the module, decodes the message's
 * instruction and picks the operand positions by opcode. FillBacklogEntry prepares the entry, then
 * FillMessage handles messages and links, and FillChoice handles choices; other opcodes add no
 * text. Record counts come from the script data, so they are cut to what the instruction holds
 * before a record is indexed.
 */
#include "screens/backlogentry.h"

#include <algorithm>
#include <vector>

#include "qelib/codepage.h"
#include "script/catalogue.h"
#include "script/instruction.h"
#include "script/opcodetable.h"
#include "script/textunits.h"

namespace screens {

namespace {

namespace op = script::op;

constexpr int32_t kBodyLines = 24;
constexpr int32_t kMaxChoices = 8;
constexpr uint32_t kHalfMask = 0xFFFF;

// Where the operands of each message and choice opcode sit.
struct TMessageLayout {
  int32_t body;
  int32_t name;   // -1: no speaker
  int32_t voice;  // -1: no voice operand
  // Operand holding the number of links, with the link records right behind it; -1: no links.
  int32_t linkCount;
};
// Only the first word of a link or choice record is read here; the record sizes serve as the
// stride to the next one.
constexpr int32_t kLinkRecordWords = 2;
constexpr int32_t kChoiceRecordWords = 2;
constexpr int32_t kChoiceExRecordWords = 6;

const TMessageLayout* MessageLayout(uint16_t opcode) {
  static constexpr TMessageLayout kMessage{1, -1, -1, -1};
  static constexpr TMessageLayout kSay{2, 1, 3, -1};
  static constexpr TMessageLayout kMessageLinks{1, -1, -1, 2};
  static constexpr TMessageLayout kSayLinks{2, 1, 3, 4};
  switch (opcode) {
    case op::kMessage:
      return &kMessage;
    case op::kSay:
      return &kSay;
    case op::kMessageLinks:
      return &kMessageLinks;
    case op::kSayLinks:
      return &kSayLinks;
    default:
      return nullptr;
  }
}

void Show(TFormattedText& text, const std::vector<uint16_t>& units, int32_t shown) {
  text.SetText(units);
  text.Layout(nullptr);
  text.Reveal(shown);
}

// Adds to what the text already holds, where Show replaces it; FillMessage relies on this to put
// the closing bracket behind the body.
void ShowBytes(TFormattedText& text, std::string_view utf8) {
  text.AppendText(qelib::Utf8ToCp932(utf8));
  text.Layout(nullptr);
  text.Reveal(TFormattedText::kRevealAll);
}

// Link record sub (from 1) of the instruction: its start character and
// length; nothing when the instruction holds fewer records, so a damaged
// record never reads past the instruction.
bool LinkRecord(const script::TInstruction& in, int32_t countOperand, int32_t sub, int32_t& start,
                int32_t& length) {
  // With the count in operand 2 and 7 operands in all, (7 - 2 - 1) / 2 = 2 records are present, so
  // a stated count of 5 is cut to 2.
  const int32_t present = std::max(0, (in.operandCount - countOperand - 1) / kLinkRecordWords);
  const int32_t count = std::clamp(in.Int(countOperand), 0, present);
  if (sub < 1 || sub > count) return false;
  const uint32_t characters = in.Word(countOperand + 1 + (sub - 1) * kLinkRecordWords);
  // The low half is the start and the high half the length: 0x0005000A is 5 characters from
  // character 10.
  start = static_cast<int32_t>(characters & kHalfMask);
  length = static_cast<int32_t>(characters >> 16);
  return true;
}

void FillMessage(const script::TModuleImage& image, const script::TInstruction& in,
                 const TMessageLayout& layout, int32_t sub, const TVoiceCheck& voiceCheck,
                 TBacklogEntry& entry) {
  const script::TTextUnits body = script::TextAt(image.text, in.Word(layout.body));
  if (sub >= 1) {
    int32_t start = 0, length = 0;
    if (layout.linkCount < 0 || !LinkRecord(in, layout.linkCount, sub, start, length)) return;
    // A start beyond the body is moved to its end, which gives an empty text instead of an invalid
    // range.
    const auto from = std::min(body.size(), static_cast<size_t>(start));
    // The text runs on to the end of the body, but only the link's length is revealed.
    Show(entry.body, {body.begin() + static_cast<std::ptrdiff_t>(from), body.end()}, length);
    ShowBytes(entry.mark, "●");
    return;
  }
  if (layout.name < 0) {
    Show(entry.body, body, TFormattedText::kRevealAll);
    return;
  }
  Show(entry.name, script::TextAt(image.text, in.Word(layout.name)), TFormattedText::kRevealAll);
  // Not laid out yet, because ShowBytes lays out body and closing bracket together. The opening
  // bracket is drawn by TBacklogScreen::LayOutEntry.
  entry.body.SetText(body);
  ShowBytes(entry.body, "」");
  qelib::TString voice;
  if (in.Word(layout.voice) == script::kDefaultWord ||
      !script::NameAt(image.names, in.Word(layout.voice), voice))
    return;
  if (voiceCheck && voiceCheck(voice)) {
    entry.hasVoice = true;
    entry.voice = voice;
  }
}

void FillChoice(const script::TModuleImage& image, const script::TInstruction& in, int32_t recordWords,
                int32_t sub, TBacklogEntry& entry) {
  int32_t count = in.Int(1);
  // A count outside 0 to 8 is taken as 8, then cut to the records present: 8 operands with 2-word
  // records leave (8 - 2) / 2 = 3.
  if (count < 0 || count > kMaxChoices) count = kMaxChoices;
  count = std::min(count, std::max(0, (in.operandCount - 2) / recordWords));
  ShowBytes(entry.mark, "★");
  // Choices count from 0, links from 1. A sub equal to the count stands for cancelling; a larger
  // one leaves the star alone.
  if (sub < count) {
    Show(entry.body, script::TextAt(image.text, in.Word(2 + recordWords * sub)), TFormattedText::kRevealAll);
  } else if (sub == count) {
    ShowBytes(entry.body, "キャンセル");
  }
}

}  // namespace

TEntryFill FillBacklogEntry(const script::TScriptCatalogue& catalogue, const TBacklogRecord& record,
                            int32_t width, const TVoiceCheck& voiceCheck, TBacklogEntry& entry) {
  entry.name.Create(width, 1);
  entry.body.Create(width, kBodyLines);
  entry.mark.Create(width, 1);
  // The caller reuses one entry for many records, so the last record's voice must go before any of
  // the early returns.
  entry.hasVoice = false;
  entry.voice.clear();
  const script::TCatalogueEntry* module = catalogue.FindByUnique(static_cast<uint32_t>(record.unique));
  // Number 0 counts as filled, so the caller's walk goes on to older records.
  if (!module) return record.unique == 0 ? TEntryFill::Filled : TEntryFill::Stop;
  const script::TModuleImage& image = module->image;
  if (record.message < 0 || static_cast<size_t>(record.message) >= image.messages.size())
    return TEntryFill::Filled;
  script::TInstruction in;
  if (!script::ReadInstruction(image.code, static_cast<int32_t>(image.messages[size_t(record.message)]), in))
    return TEntryFill::Filled;
  if (const TMessageLayout* layout = MessageLayout(in.opcode)) {
    FillMessage(image, in, *layout, record.sub, voiceCheck, entry);
  } else if (in.opcode == op::kChoice) {
    FillChoice(image, in, kChoiceRecordWords, record.sub, entry);
  } else if (in.opcode == op::kChoiceEx) {
    FillChoice(image, in, kChoiceExRecordWords, record.sub, entry);
  }
  return TEntryFill::Filled;
}

}  // namespace screens
