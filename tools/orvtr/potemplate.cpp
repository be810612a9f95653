/*
 * Renders a list of texts as a gettext template. PoTemplate writes the header entry and then one
 * entry per text in the order given, with an empty translation. Strings from the texts pass
 * through Quoted, either directly for the context or through PoString, which spreads longer
 * originals over several lines.
 */
#include "orvtr/potemplate.h"

namespace orvtr {

namespace {

// Works byte by byte, which suits UTF-8: the bytes of a multi-byte character are all 0x80 or above
// and never match an escaped one.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

}  // namespace

std::string PoString(const std::string& text) {
  const size_t firstBreak = text.find('\n');
  // A text without a break, or whose only break is its last character, stays on one line; this
  // also covers the empty text, so the loop below has at least one character.
  if (firstBreak == std::string::npos || firstBreak + 1 == text.size()) return Quoted(text);
  std::string out = "\"\"";
  for (size_t start = 0; start < text.size();) {
    // Each piece keeps its line break. After the last break find returns npos, and the minimum
    // turns that into the end of the text: "a\nb" gives pieces ending at 2 and 3.
    const size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
    out += "\n" + Quoted(text.substr(start, end - start));
    start = end;
  }
  return out;
}

// The entry with the empty msgid is the header in gettext's format, and its fuzzy mark says that
// the fields still have to be filled in.
std::string PoTemplate(const std::vector<translate::TScriptText>& texts, const std::string& project) {
  std::string out = "# Translation template of " + project +
                    ".\n"
                    "#, fuzzy\n"
                    "msgid \"\"\n"
                    "msgstr \"\"\n"
                    "\"Project-Id-Version: " +
                    project +
                    "\\n\"\n"
                    "\"PO-Revision-Date: YEAR-MO-DA HO:MI+ZONE\\n\"\n"
                    "\"Last-Translator: FULL NAME <EMAIL@ADDRESS>\\n\"\n"
                    "\"Language-Team: LANGUAGE <LL@li.org>\\n\"\n"
                    "\"Language: \\n\"\n"
                    "\"MIME-Version: 1.0\\n\"\n"
                    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                    "\"Content-Transfer-Encoding: 8bit\\n\"\n";
  for (const translate::TScriptText& text : texts) {
    // The leading line break makes the blank line that separates entries.
    out += "\n#. Module: " + text.key.module + "\n";
    if (!text.speaker.empty()) out += "#. Speaker: " + text.speaker + "\n";
    out += "msgctxt " + Quoted(text.key.Context()) + "\n";
    out += "msgid " + PoString(text.original) + "\n";
    out += "msgstr \"\"\n";
  }
  return out;
}

}  // namespace orvtr
