#pragma once
// The readable form of a script text, the form translators see as the
// original: UTF-8, line breaks as "\n", the space and yen escapes as the
// full-width characters they show, string variables as "{0}" … "{9}", and
// each link's characters between "[[" and "]]". The same form, with the
// translation's own words, is what a translation gives back; Expand turns it
// into what the page shows.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/framedtext.h"
#include "text/textunit.h"

class TTextVariables;

namespace translate {

constexpr std::string_view kLinkOpen = "[[";
constexpr std::string_view kLinkClose = "]]";

// Link spans count units of the text from its first one.
std::string SourceText(std::span<const TTextUnit> units, std::span<const TTextSpan> links = {});

// A translated text as shown: string variables replaced by their contents
// (none when variables is null) and the link markers taken out.
std::string Expand(std::string_view text, const TTextVariables* variables);

// The string-variable references of a readable text, sorted, and the link
// markers in order ('[' for an opening one, ']' for a closing one): two
// texts must have the same to stand for one another.
struct TFormatMarks {
  std::vector<int32_t> variables;
  std::string links;
  bool operator==(const TFormatMarks&) const = default;
};
TFormatMarks FormatMarks(std::string_view text);

}  // namespace translate
