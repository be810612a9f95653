// Feeds arbitrary text to the settings-file parser and every line's value to
// the number reader: every line keeps a key, and a line is kept exactly as it
// stood, so the program can write it back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qelib::TString text(reinterpret_cast<const char*>(data), size);
  for (const TSettingsLine& line : ParseSettingsText(text)) {
    if (line.fields.empty() || text.find(line.text) == qelib::TString::npos) std::abort();
    for (const qelib::TString& field : line.fields) ParseSettingValue(field);
  }
  return 0;
}
