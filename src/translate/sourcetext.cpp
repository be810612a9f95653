/*
 * Converts script text units into the readable UTF-8 form and that form into what is shown.
 * SourceText writes the link markers and "{d}" references; Expand removes or replaces them, and
 * FormatMarks lists them for comparison. The last two both recognise a reference through
 * VariableAt, so they agree on what counts as one.
 */
#include "translate/sourcetext.h"

#include <algorithm>

#include "qelib/codepage.h"
#include "text/textvariables.h"

namespace translate {

namespace {

// An escape has its mark in the low byte and its letter in the high one; the capital letters are
// read like the usual forms.
constexpr TTextUnit kUnitLineBreakUpper = 0x4EFF;  // "N"
constexpr TTextUnit kUnitSpaceUpper = 0x53FF;      // "S"
constexpr const char* kFullWidthSpace = "\u3000";
constexpr const char* kFullWidthYen = "\uFFE5";
constexpr int32_t kVariableCount = 10;

// The escape's readable form; empty for escapes that show nothing.
std::string EscapeText(TTextUnit unit) {
  if (unit == kUnitLineBreak || unit == kUnitLineBreakUpper) return "\n";
  if (unit == kUnitSpaceEscape || unit == kUnitSpaceUpper) return kFullWidthSpace;
  if (unit == kUnitYenEscape) return kFullWidthYen;
  // The high byte is the digit's ASCII code: 0x33 gives "{3}".
  if (unit >= kUnitVariableFirst && unit <= kUnitVariableLast)
    return "{" + std::to_string((unit >> 8) - '0') + "}";
  return {};
}

// "{d}" at a position: the variable's number, or -1.
int32_t VariableAt(std::string_view text, size_t at) {
  // The length is tested first so that the indexing stays inside the text. Just one digit is
  // accepted: "{12}" gives -1 and stays ordinary text.
  if (at + 3 > text.size() || text[at] != '{' || text[at + 2] != '}') return -1;
  const char digit = text[at + 1];
  return digit >= '0' && digit <= '9' ? digit - '0' : -1;
}

}  // namespace

std::string SourceText(std::span<const TTextUnit> units, std::span<const TTextSpan> links) {
  std::string out;
  qelib::TString run;  // code page 932 characters not yet converted
  // Must run before anything is written straight to out, or the characters still waiting in run
  // would land behind it.
  const auto flush = [&] {
    out += qelib::Cp932ToUtf8(run);
    run.clear();
  };
  for (size_t i = 0; i < units.size(); ++i) {
    const auto position = static_cast<int32_t>(i);
    // Markers go before a link's first unit and after its last: start 2 with length 3 puts "[["
    // before unit 2 and "]]" after unit 4. Escapes count as units too, and a link of length 0 gets
    // no markers.
    for (const TTextSpan& link : links) {
      if (link.length > 0 && link.start == position) {
        flush();
        out += kLinkOpen;
      }
    }
    const TTextUnit unit = units[i];
    if ((unit & 0xFF) == kEscapeMark) {
      flush();
      out += EscapeText(unit);
    } else {
      AppendUnitBytes(unit, run);
    }
    for (const TTextSpan& link : links) {
      if (link.length > 0 && link.start + link.length - 1 == position) {
        flush();
        out += kLinkClose;
      }
    }
  }
  flush();
  return out;
}

std::string Expand(std::string_view text, const TTextVariables* variables) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text.substr(i, kLinkOpen.size()) == kLinkOpen || text.substr(i, kLinkClose.size()) == kLinkClose) {
      // Both markers have the same length, so the opening one's serves for either.
      i += kLinkOpen.size();
      continue;
    }
    const int32_t variable = VariableAt(text, i);
    if (variable >= 0 && variable < kVariableCount) {
      // The contents go directly to the output and are not scanned again, so brackets or braces
      // inside a variable's value are shown as they are.
      if (variables) out += qelib::Cp932ToUtf8(variables->StringVariable(variable));
      i += 3;
      continue;
    }
    out += text[i++];
  }
  return out;
}

TFormatMarks FormatMarks(std::string_view text) {
  TFormatMarks marks;
  for (size_t i = 0; i < text.size();) {
    if (text.substr(i, kLinkOpen.size()) == kLinkOpen) {
      marks.links += '[';
      i += kLinkOpen.size();
    } else if (text.substr(i, kLinkClose.size()) == kLinkClose) {
      marks.links += ']';
      i += kLinkClose.size();
    } else if (const int32_t variable = VariableAt(text, i); variable >= 0) {
      marks.variables.push_back(variable);
      i += 3;
    } else {
      ++i;
    }
  }
  // Sorting lets a translation reorder its variables, but repeats still count: "{0}{0}" does not
  // match "{0}". The link markers keep their order.
  std::ranges::sort(marks.variables);
  return marks;
}

}  // namespace translate
