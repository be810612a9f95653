#pragma once
// The stable identity of one text a player reads, written as a translation
// entry's context: the module's name and UNIQUE number, what holds the text
// (a message by number, a choice row by set and row, a hint by page, row and
// place) and which of its fields it is. The same key names the text in every
// language and in every version of a translation file.
#include <cstdint>
#include <string>

namespace translate {

enum class TTextField : uint8_t { Body, Name, Label, PreviewName, PreviewBody, Hint };

struct TTextKey {
  std::string module;
  uint32_t unique = 0;
  TTextField field = TTextField::Body;
  int32_t number = 0;  // message number, choice-set number or hint page
  int32_t record = 0;  // choice row or hint row; 0 for a message
  int32_t index = 0;   // the hint's place in its row; 0 otherwise

  // "start:1:m3:body", "choices:5:c1.2:label", "hints:0:h2.0.1:hint".
  std::string Context() const;
  bool operator==(const TTextKey&) const = default;
};

TTextKey MessageKey(const std::string& module, uint32_t unique, int32_t message, TTextField field);
TTextKey ChoiceKey(const std::string& module, uint32_t unique, int32_t set, int32_t row, TTextField field);

// The hint board's texts are game data outside the scripts; they take this
// module name and UNIQUE number 0.
constexpr const char* kHintModule = "hints";
TTextKey HintKey(int32_t page, int32_t row, int32_t index);

}  // namespace translate
