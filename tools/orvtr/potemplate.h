#pragma once
// A translation template in the GNU gettext PO form: a header, then one entry
// per text with its identity as msgctxt, its original as msgid, an empty
// msgstr, and extracted comments naming the module and the speaker.
#include <string>
#include <vector>

#include "translate/scripttexts.h"

namespace orvtr {

std::string PoTemplate(const std::vector<translate::TScriptText>& texts, const std::string& project);

// A string as a PO literal: quoted, with backslash, quote, tab and line
// breaks escaped; a text with line breaks continues on one line per line.
std::string PoString(const std::string& text);

}  // namespace orvtr
