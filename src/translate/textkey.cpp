/*
 * Builds the keys of messages, choice rows and hints and writes a key as its context string.
 */
#include "translate/textkey.h"

#include <array>

namespace translate {

namespace {

// Indexed by the value of TTextField, so the order must follow the enum. These words end each
// context, and changing one changes the contexts of existing entries.
constexpr std::array<const char*, 6> kFieldNames = {"body",         "name",         "label",
                                                    "preview-name", "preview-body", "hint"};

bool IsChoiceField(TTextField field) {
  return field == TTextField::Label || field == TTextField::PreviewName || field == TTextField::PreviewBody;
}

}  // namespace

// The field decides which numbers are written: a hint uses three, a choice field two, and the rest
// just the message number. A message's name and body thus differ only in the last part, as in
// "start:1:m3:name" and "start:1:m3:body".
std::string TTextKey::Context() const {
  std::string holder;
  if (field == TTextField::Hint) {
    holder = "h" + std::to_string(number) + "." + std::to_string(record) + "." + std::to_string(index);
  } else if (IsChoiceField(field)) {
    holder = "c" + std::to_string(number) + "." + std::to_string(record);
  } else {
    holder = "m" + std::to_string(number);
  }
  return module + ":" + std::to_string(unique) + ":" + holder + ":" + kFieldNames[static_cast<size_t>(field)];
}

// The parts a message does not use are set to 0, so keys for the same text compare equal.
TTextKey MessageKey(const std::string& module, uint32_t unique, int32_t message, TTextField field) {
  return {module, unique, field, message, 0, 0};
}

TTextKey ChoiceKey(const std::string& module, uint32_t unique, int32_t set, int32_t row, TTextField field) {
  return {module, unique, field, set, row, 0};
}

TTextKey HintKey(int32_t page, int32_t row, int32_t index) {
  return {kHintModule, 0, TTextField::Hint, page, row, index};
}

}  // namespace translate
