#pragma once
// Every text a player reads, found by walking a module's instructions (the
// messages with their speakers and links, the choice rows with their
// previews) and the hint board's table, each with its identity and its
// readable original.
#include <cstdint>
#include <string>
#include <vector>

#include "screens/hinttable.h"
#include "script/instruction.h"
#include "script/moduleimage.h"
#include "text/framedtext.h"
#include "translate/textkey.h"

namespace translate {

struct TScriptText {
  TTextKey key;
  std::string original;  // readable, as SourceText gives it
  std::string speaker;   // the speaker's name of a page or preview; empty otherwise
};

// The link records of a message command that follow the count in operand
// countOperand (-1: none): as many as the count says, never more than the
// instruction holds.
std::vector<TTextSpan> LinksOf(const script::TInstruction& in, int32_t countOperand);

// The texts of one module in code order; an empty text is left out.
std::vector<TScriptText> ModuleTexts(const std::string& module, const script::TModuleImage& image);

std::vector<TScriptText> HintTexts(const screens::THintTable& table);

}  // namespace translate
