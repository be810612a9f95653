#pragma once
// Character indices of the glyph caches. A byte below 0x80 is a half-width
// character indexed by itself; a byte of 0x80 or more starts a full-width
// two-byte character whose index packs the lead and trail bytes below 0x4000.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr int32_t kGlyphIndexCount = 0x4000;
// A character that has no place in the code map and is never drawn.
constexpr int32_t kNoGlyph = -1;

struct TGlyphChar {
  int32_t index = kNoGlyph;
  int32_t length = 0;  // bytes taken from the string; 0 at its end
  bool wide = false;   // occupies a whole cell rather than half of one
};

// Reads the character at pos. Bytes 0xA0-0xDF are not text: the pair they
// start has no index. A lead byte at the very end has no index either and
// takes only itself.
inline TGlyphChar ReadGlyphChar(std::string_view text, size_t pos) {
  if (pos >= text.size()) return {};
  const uint32_t lead = uint8_t(text[pos]);
  if (lead < 0x80) return {int32_t(lead), 1, false};
  if (pos + 1 >= text.size()) return {kNoGlyph, 1, true};
  if (lead >= 0xA0 && lead <= 0xDF) return {kNoGlyph, 2, true};
  const uint32_t trail = uint8_t(text[pos + 1]);
  const uint32_t high = lead - (lead > 0x9F ? 0xC0 : 0x80);
  return {int32_t(trail | (high << 8)), 2, true};
}

// The one or two bytes of an index below kGlyphIndexCount.
std::string GlyphBytes(int32_t index);

// The Unicode character for an index, or 0 when it has none.
char32_t GlyphCharacter(int32_t index);

// The string up to its first zero byte.
inline std::string_view UntilZero(std::string_view text) { return text.substr(0, text.find('\0')); }
