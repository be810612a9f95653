/*
 * Lists what a single instruction points to, without running it. ReferencesOf works in two passes:
 * a fixed table says which operands name media files, and the opcode's layout string then tells
 * which operands are targets or a message number. The passes are independent, so a new command
 * that names a file needs a row in the table even when its layout is known.
 */
#include "app/commandreferences.h"

#include <string_view>

#include "game/moviecommands.h"
#include "game/picturecommands.h"
#include "script/opcodetable.h"
#include "script/scriptsystem.h"
#include "sound/soundlocator.h"

namespace {

namespace op = script::op;

// Which operand of which command names a file, and where it is looked for.
struct TNamedFile {
  uint16_t opcode;
  int32_t operand;
  TMediaKind kind;
  const char* where;
};

constexpr const char* kMovieFolderName = "movie";

// An opcode may have several rows: kChr3 names three pictures, in operands 0, 1 and 2. The search
// in ReferencesOf therefore goes through the whole table and does not stop at the first match.
constexpr TNamedFile kNamedFiles[] = {
    {op::kBg, 0, TMediaKind::Picture, kBackgroundPack},
    {op::kBgScroll, 0, TMediaKind::Picture, kBackgroundPack},
    {op::kBgKeep, 0, TMediaKind::Picture, kBackgroundPack},
    {op::kBgAt, 0, TMediaKind::Picture, kBackgroundPack},
    {op::kBgParam, 0, TMediaKind::Picture, kBackgroundPack},
    {op::kBgKeepParam, 0, TMediaKind::Picture, kBackgroundPack},
    {op::kBgAtParam, 0, TMediaKind::Picture, kBackgroundPack},
    {op::kBgScrollParam, 0, TMediaKind::Picture, kBackgroundPack},
    {op::kBgMask, 0, TMediaKind::Picture, kBackgroundPack},
    {op::kChr, 1, TMediaKind::Picture, kCharacterPack},
    {op::kChrParam, 1, TMediaKind::Picture, kCharacterPack},
    {op::kChrSet, 1, TMediaKind::Picture, kCharacterPack},
    {op::kChr3, 0, TMediaKind::Picture, kCharacterPack},
    {op::kChr3, 1, TMediaKind::Picture, kCharacterPack},
    {op::kChr3, 2, TMediaKind::Picture, kCharacterPack},
    {op::kEff, 1, TMediaKind::Picture, kEffectLayerPack},
    {op::kSe, 0, TMediaKind::Sound, kEffectPack},
    {op::kSeBank, 1, TMediaKind::Sound, kEffectPack},
    {op::kMusic, 1, TMediaKind::Sound, kMusicPack},
    {op::kEnv, 1, TMediaKind::Sound, kEnvironmentPack},
    {op::kSay, 3, TMediaKind::Voice, kVoicePack},
    {op::kSayLinks, 3, TMediaKind::Voice, kVoicePack},
    {op::kMovie, 0, TMediaKind::Movie, kMovieFolderName},
};

// Calls visit(kind, word index) for every operand the layout describes and
// the instruction holds; a counted record list stops at the instruction's end.
template <typename TVisit>
void ForEachOperand(const script::TInstruction& in, std::string_view layout, TVisit visit) {
  // In a layout, a letter stands for one word, '~' ends the walk, and '*' stands for a count word
  // followed by a record in brackets that repeats that often. For "m*[sj]" with the words 7, 2, a,
  // b, c, d, the visits are m at 0, s at 2, j at 3, s at 4 and j at 5; the count at 1 is not
  // visited.
  int32_t word = 0;
  for (size_t i = 0; i < layout.size() && word < in.operandCount; ++i) {
    if (layout[i] == '~') return;
    if (layout[i] != '*') {
      visit(layout[i], word++);
      continue;
    }
    const size_t close = layout.find(']', i);
    const std::string_view record = layout.substr(i + 2, close - i - 2);
    const int32_t count = in.Int(word++);
    // A record is read only when it fits whole: with 5 operands in the example above, the second
    // record would need word 5 and is left out. A count of zero or less gives no records.
    for (int32_t r = 0; r < count && word + static_cast<int32_t>(record.size()) <= in.operandCount; ++r) {
      for (const char kind : record) visit(kind, word++);
    }
    i = close;
  }
}

bool IsLinkMessage(uint16_t opcode) { return opcode == op::kMessageLinks || opcode == op::kSayLinks; }

}  // namespace

bool IsMessageInstruction(uint16_t opcode) {
  return opcode == op::kMessage || opcode == op::kSay || IsLinkMessage(opcode);
}

TCommandReferences ReferencesOf(const script::TInstruction& in) {
  TCommandReferences references;
  for (const TNamedFile& named : kNamedFiles) {
    if (named.opcode != in.opcode || named.operand >= in.operandCount) continue;
    if (in.Word(named.operand) == script::kDefaultWord) continue;
    references.media.push_back({named.kind, named.where, in.Word(named.operand)});
  }
  const script::TOpcodeInfo* info = script::OpcodeInfo(in.opcode);
  // An opcode without a layout keeps the media found above but has no targets and no message
  // number.
  if (!info) return references;
  const bool links = IsLinkMessage(in.opcode);
  ForEachOperand(in, info->layout, [&](char kind, int32_t word) {
    if (kind == 'm') references.message = in.Int(word);
    if (kind != 'j' || in.Int(word) == script::kNoTarget) return;
    references.targets.push_back(in.Int(word));
    // Every target in a message with links is a link, so it goes into both lists.
    if (links) references.links.push_back(in.Int(word));
  });
  return references;
}
