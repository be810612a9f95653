/*
 * Tells whether a character may begin or end a row by testing its unit's bit in a set, which is
 * built from a UTF-8 list converted to code page 932 when first asked for.
 */
#include "text/linebreaktables.h"

#include <bitset>
#include <string_view>

#include "qelib/codepage.h"

namespace {

constexpr std::string_view kNotAtLineStart =
    "ぁぃぅぇぉっゃゅょァィゥェォッャュョ、。，．？！」』）〕｝〉］》】＞≫ー～";
constexpr std::string_view kNotAtLineEnd = "「『【（〔［｛〈《＜≪￥";

using TUnitSet = std::bitset<0x10000>;

// Only the two-byte characters of the table go in; the tables hold nothing
// else.
TUnitSet MakeSet(std::string_view utf8) {
  TUnitSet set;
  const qelib::TString bytes = qelib::Utf8ToCp932(utf8);
  // Steps by byte pairs, so one single-byte character in a list would misalign all pairs after it.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    set.set(TwoByteUnit(uint8_t(bytes[i]), uint8_t(bytes[i + 1])));
  }
  return set;
}

const TUnitSet& NotAtLineStartSet() {
  static const TUnitSet set = MakeSet(kNotAtLineStart);
  return set;
}

const TUnitSet& NotAtLineEndSet() {
  static const TUnitSet set = MakeSet(kNotAtLineEnd);
  return set;
}

}  // namespace

bool IsNotAtLineStart(TTextUnit unit) { return NotAtLineStartSet().test(unit); }
bool IsNotAtLineEnd(TTextUnit unit) { return NotAtLineEndSet().test(unit); }
