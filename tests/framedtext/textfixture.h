#pragma once
// Builds message text from readable UTF-8 and reads it back, so tests state
// their cases in Japanese rather than in code page bytes.
#include <string>
#include <string_view>
#include <vector>

#include "qelib/codepage.h"
#include "text/formattedtext.h"
#include "text/textunit.h"

namespace fixtures {

// "\n" becomes a line break unit, "$0".."$9" a string variable escape and
// "~" the full-width space escape; everything else is a character.
inline std::vector<TTextUnit> Units(std::string_view utf8) {
  const std::string bytes = qelib::Utf8ToCp932(utf8);
  std::vector<TTextUnit> units;
  for (size_t i = 0; i < bytes.size();) {
    const uint8_t b = uint8_t(bytes[i]);
    if (b == '\n') {
      units.push_back(kUnitLineBreak);
      ++i;
    } else if (b == '$' && i + 1 < bytes.size()) {
      units.push_back(TTextUnit(kEscapeMark | uint8_t(bytes[i + 1]) << 8));
      i += 2;
    } else if (b == '~') {
      units.push_back(kUnitSpaceEscape);
      ++i;
    } else if (qelib::IsSjisLeadByte(b) && i + 1 < bytes.size()) {
      units.push_back(TwoByteUnit(b, uint8_t(bytes[i + 1])));
      i += 2;
    } else {
      units.push_back(OneByteUnit(b));
      ++i;
    }
  }
  return units;
}

inline TTextUnit Unit(std::string_view utf8) { return Units(utf8).at(0); }

// Every row of the laid-out text (fully revealed) as UTF-8.
inline std::vector<std::string> Rows(TFormattedText& text) {
  text.Reveal(TFormattedText::kRevealAll);
  std::vector<std::string> rows;
  for (int32_t i = 0; i < text.LinesUsed(); ++i) rows.push_back(qelib::Cp932ToUtf8(text.DisplayLine(i)));
  return rows;
}

inline std::vector<std::string> LayOut(std::string_view utf8, int32_t width, int32_t lines) {
  TFormattedText text;
  text.Create(width, lines);
  text.SetText(Units(utf8));
  text.Layout(nullptr);
  return Rows(text);
}

}  // namespace fixtures
