#include "text/glyphcode.h"

#include "qelib/codepage.h"

std::string GlyphBytes(int32_t index) {
  if (index < 0x80) return std::string(1, char(index));
  const int32_t lead = (index >> 8) + (index < 0x2000 ? 0x80 : 0xC0);
  return {char(lead), char(index & 0xFF)};
}

namespace {

// Decodes the first character of a UTF-8 string; 0 when it is malformed.
char32_t FirstCodePoint(const std::string& utf8) {
  if (utf8.empty()) return 0;
  const uint32_t b0 = uint8_t(utf8[0]);
  int32_t extra = b0 < 0x80 ? 0 : (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : -1;
  if (extra < 0 || utf8.size() < size_t(extra) + 1) return 0;
  char32_t code = extra == 0 ? b0 : b0 & (0x3Fu >> extra);
  for (int32_t i = 1; i <= extra; ++i) {
    const uint32_t b = uint8_t(utf8[size_t(i)]);
    if ((b & 0xC0) != 0x80) return 0;
    code = (code << 6) | (b & 0x3F);
  }
  return code;
}

}  // namespace

char32_t GlyphCharacter(int32_t index) {
  if (index < 0 || index >= kGlyphIndexCount) return 0;
  const std::string bytes = GlyphBytes(index);
  const std::string utf8 = qelib::Cp932ToUtf8(bytes);
  // The converter writes "?" for what it cannot convert; such a character
  // is left blank rather than drawn as a question mark.
  if (!utf8.empty() && utf8[0] == '?' && bytes != "?") return 0;
  return FirstCodePoint(utf8);
}
