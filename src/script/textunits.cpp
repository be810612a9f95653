/*
 * Decodes strings and names out of raw byte pools, stopping at a terminator or the pool's end, and
 * flattens text units to plain bytes.
 */
#include "script/textunits.h"

namespace script {

TTextUnits TextAt(std::span<const uint8_t> pool, uint32_t offset) {
  TTextUnits units;
  for (size_t at = offset; at + 2 <= pool.size(); at += 2) {
    // The low byte comes first: bytes FF 6E give 0x6EFF, a line break. An odd last byte is never
    // read.
    const uint16_t unit = static_cast<uint16_t>(pool[at] | pool[at + 1] << 8);
    if (unit == 0) break;
    units.push_back(unit);
  }
  return units;
}

bool NameAt(std::span<const uint8_t> pool, uint32_t offset, qelib::TString& name) {
  name.clear();
  // An offset on a zero byte still succeeds, with an empty name; failure also leaves the name
  // empty.
  if (offset >= pool.size()) return false;
  for (size_t at = offset; at < pool.size() && pool[at] != 0; ++at)
    name.push_back(static_cast<char>(pool[at]));
  return true;
}

qelib::TString PlainText(std::span<const uint16_t> units) {
  qelib::TString text;
  for (const uint16_t unit : units) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    if (IsControlUnit(unit)) {
      if (unit == kLineBreak || unit == kLineBreakUpper) text.push_back('\n');
      if (unit == kSpace || unit == kSpaceUpper) text.push_back(' ');
    } else if (low == 0) {
      text.push_back(high);
    } else {
      text.push_back(low);
      text.push_back(high);
    }
  }
  return text;
}

}  // namespace script
