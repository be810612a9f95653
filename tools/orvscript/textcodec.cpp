/*
 * Translates the bodies of quoted strings to and from their stored form, with one pair of
 * functions for text and one for names. Text becomes 16-bit units: a double-byte character keeps
 * its first byte in the low half, a single-byte one sits in the high half over a zero low half,
 * and the letter and digit escapes have 0xFF there. Names stay plain code page 932 bytes.
 * Formatting writes a character readably when it converts back to the same bytes and escapes the
 * rest.
 */
#include "orvscript/textcodec.h"

#include <cstdio>

#include "qelib/codepage.h"

namespace orvscript {

namespace {

struct TEscape {
  char letter;
  uint16_t unit;
};

// The unit for \n is the letter's code 0x6E over 0xFF. The backslash and the quote are ordinary
// single-byte characters, listed because they would otherwise start an escape or end the string.
constexpr TEscape kTextEscapes[] = {
    {'n', 0x6EFF}, {'N', 0x4EFF}, {'s', 0x73FF}, {'S', 0x53FF}, {'y', 0x5CFF}, {'\\', 0x5C00}, {'"', 0x2200},
};

// The length of the UTF-8 sequence that starts with this byte.
size_t Utf8Length(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 1;
}

// One UTF-8 character as code page 932 bytes; throws when it has none.
std::string ToCp932(std::string_view utf8, size_t offset) {
  const std::string bytes = qelib::Utf8ToCp932(utf8);
  // A "?" may be a substitute for a character without a mapping, so it is accepted just for a real
  // "?". The round trip catches characters that map to a different one.
  if (bytes.empty() || bytes.size() > 2 || (bytes == "?" && utf8 != "?") ||
      qelib::Cp932ToUtf8(bytes) != utf8) {
    throw TLiteralError("character \"" + std::string(utf8) + "\" has no code page 932 form", offset);
  }
  return bytes;
}

// "A" (0x41) gives 0x4100; the byte pair 0x82 0xA0 gives 0xA082.
uint16_t UnitOf(const std::string& cp932) {
  const auto b0 = static_cast<uint8_t>(cp932[0]);
  if (cp932.size() == 1) return static_cast<uint16_t>(b0 << 8);
  return static_cast<uint16_t>(b0 | static_cast<uint8_t>(cp932[1]) << 8);
}

uint32_t ParseHex(std::string_view digits, size_t offset) {
  if (digits.empty() || digits.size() > 8) throw TLiteralError("bad hexadecimal escape", offset);
  uint32_t value = 0;
  for (const char c : digits) {
    const int d = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
    if (d < 0) throw TLiteralError("bad hexadecimal escape", offset);
    value = value << 4 | static_cast<uint32_t>(d);
  }
  return value;
}

// The readable form of a unit, or empty when it must be escaped.
std::string Readable(uint16_t unit) {
  const auto low = static_cast<uint8_t>(unit);
  const auto high = static_cast<uint8_t>(unit >> 8);
  std::string bytes;
  if (low == 0) {
    if (high < 0x20 || high == 0x7F) return {};
    bytes.push_back(static_cast<char>(high));
  } else {
    if (!qelib::IsSjisLeadByte(low)) return {};
    bytes = {static_cast<char>(low), static_cast<char>(high)};
  }
  const std::string utf8 = qelib::Cp932ToUtf8(bytes);
  if (utf8.empty() || (utf8 == "?" && bytes != "?")) return {};
  // Bytes that convert to a character but come back different must be escaped, or reassembly would
  // change the module.
  if (qelib::Utf8ToCp932(utf8) != bytes) return {};
  return utf8;
}

}  // namespace

std::vector<uint16_t> ParseTextLiteral(std::string_view body) {
  std::vector<uint16_t> units;
  for (size_t i = 0; i < body.size();) {
    if (body[i] != '\\') {
      const size_t length = std::min(Utf8Length(static_cast<unsigned char>(body[i])), body.size() - i);
      units.push_back(UnitOf(ToCp932(body.substr(i, length), i)));
      i += length;
      continue;
    }
    if (i + 1 >= body.size()) throw TLiteralError("escape at the end of a string", i);
    const char letter = body[i + 1];
    if (letter >= '0' && letter <= '9') {
      // \3 gives 0x33FF, the digit's character code over 0xFF.
      units.push_back(static_cast<uint16_t>((letter << 8) | 0xFF));
      i += 2;
      continue;
    }
    if (letter == 'x') {
      const size_t close = body.find('}', i);
      if (i + 2 >= body.size() || body[i + 2] != '{' || close == std::string_view::npos) {
        throw TLiteralError("expected \\x{HHHH}", i);
      }
      const uint32_t value = ParseHex(body.substr(i + 3, close - i - 3), i);
      // A zero unit ends a string in a text pool, so it cannot appear inside one.
      if (value == 0 || value > 0xFFFF) throw TLiteralError("a text unit is 1 to FFFF", i);
      units.push_back(static_cast<uint16_t>(value));
      i = close + 1;
      continue;
    }
    bool known = false;
    for (const TEscape& e : kTextEscapes) {
      if (e.letter == letter) {
        units.push_back(e.unit);
        known = true;
      }
    }
    if (!known) throw TLiteralError(std::string("unknown escape \\") + letter, i);
    i += 2;
  }
  return units;
}

// The escape table is tried first because 0x5C00 and 0x2200 would also pass as readable, and a
// bare quote would end the literal. A unit with 0xFF in its low half that matches no escape goes
// straight to hex: 0x41FF becomes \x{41FF}.
std::string FormatTextLiteral(std::span<const uint16_t> units) {
  std::string out;
  for (const uint16_t unit : units) {
    bool escaped = false;
    for (const TEscape& e : kTextEscapes) {
      if (e.unit == unit) {
        out += '\\';
        out += e.letter;
        escaped = true;
      }
    }
    if (escaped) continue;
    if ((unit & 0xFF) == 0xFF && (unit >> 8) >= '0' && (unit >> 8) <= '9') {
      out += '\\';
      out += static_cast<char>(unit >> 8);
      continue;
    }
    const std::string readable = (unit & 0xFF) == 0xFF ? std::string() : Readable(unit);
    if (!readable.empty()) {
      out += readable;
    } else {
      char text[16];
      std::snprintf(text, sizeof text, "\\x{%04X}", unit);
      out += text;
    }
  }
  return out;
}

std::string ParseNameLiteral(std::string_view body) {
  std::string out;
  for (size_t i = 0; i < body.size();) {
    if (body[i] != '\\') {
      const size_t length = std::min(Utf8Length(static_cast<unsigned char>(body[i])), body.size() - i);
      out += ToCp932(body.substr(i, length), i);
      i += length;
      continue;
    }
    if (i + 1 >= body.size()) throw TLiteralError("escape at the end of a string", i);
    const char letter = body[i + 1];
    if (letter == '\\' || letter == '"') {
      out += letter;
      i += 2;
    } else if (letter == 'x' && i + 4 <= body.size()) {
      // Exactly two digits are read, so \x012 is the byte 1 followed by the character "2".
      const uint32_t value = ParseHex(body.substr(i + 2, 2), i);
      if (value == 0) throw TLiteralError("a name cannot hold a zero byte", i);
      out += static_cast<char>(value);
      i += 4;
    } else {
      throw TLiteralError(std::string("unknown escape \\") + letter, i);
    }
  }
  return out;
}

std::string FormatNameLiteral(std::string_view cp932) {
  std::string out;
  for (size_t i = 0; i < cp932.size();) {
    const auto c = static_cast<uint8_t>(cp932[i]);
    const size_t length = qelib::IsSjisLeadByte(c) && i + 1 < cp932.size() ? 2 : 1;
    const std::string bytes(cp932.substr(i, length));
    std::string readable;
    // Tests the first byte of a character; a 0x5C as the second byte of a readable pair belongs to
    // that pair and is not escaped.
    if (c == '\\' || c == '"') {
      readable = std::string("\\") + static_cast<char>(c);
    } else if (c >= 0x20 && c != 0x7F) {
      const std::string utf8 = qelib::Cp932ToUtf8(bytes);
      if (!utf8.empty() && !(utf8 == "?" && bytes != "?") && qelib::Utf8ToCp932(utf8) == bytes)
        readable = utf8;
    }
    if (!readable.empty()) {
      out += readable;
      i += length;
    } else {
      char text[8];
      std::snprintf(text, sizeof text, "\\x%02X", c);
      out += text;
      // Steps over one byte even when a pair was tried, so the second byte is judged afresh as a
      // possible start.
      i += 1;
    }
  }
  return out;
}

}  // namespace orvscript
