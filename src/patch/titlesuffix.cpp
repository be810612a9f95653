/*
 * Builds the new window title in UTF-16 and converts captions between UTF-8 and UTF-16. Both
 * conversions size their output for the worst case, let Convert fill it and then shrink it to what
 * was written.
 */
#include "titlesuffix.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quartzwind {

namespace {

// Converts with iconv into out (capacity bytes) and returns the bytes
// written. An input sequence that does not convert is replaced by U+FFFD and
// skipped by step bytes.
size_t Convert(const char* to, const char* from, std::string_view in, void* out, size_t capacity,
               size_t step) {
  const iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return 0;
  char* source = const_cast<char*>(in.data());
  size_t sourceLeft = in.size();
  char* target = static_cast<char*>(out);
  size_t targetLeft = capacity;
  // On a bad sequence iconv stops with source at its start, so the loop writes a replacement,
  // steps over it and resumes. The UTF-8 bytes 41 FF 42 become A, U+FFFD, B. A full output ends
  // the loop.
  while (sourceLeft > 0 &&
         iconv(converter, &source, &sourceLeft, &target, &targetLeft) == static_cast<size_t>(-1)) {
    if (errno != EILSEQ && errno != EINVAL) break;
    const std::string_view replacement = std::strcmp(to, "UTF-8") == 0 ? "\xEF\xBF\xBD" : "\xFD\xFF";
    if (targetLeft < replacement.size()) break;
    std::memcpy(target, replacement.data(), replacement.size());
    target += replacement.size();
    targetLeft -= replacement.size();
    const size_t skip = std::min(step, sourceLeft);
    source += skip;
    sourceLeft -= skip;
  }
  iconv_close(converter);
  return capacity - targetLeft;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// Appends at most room units of text to out, never splitting a surrogate pair.
void AppendCut(std::u16string& out, std::u16string_view text, size_t room) {
  size_t take = std::min(room, text.size());
  if (take > 0 && take < text.size() && IsHighSurrogate(text[take - 1])) --take;
  out.append(text.substr(0, take));
}

}  // namespace

std::u16string SuffixedTitle(std::u16string_view caption) {
  std::u16string title;
  AppendCut(title, caption, kTitleMaxUnits);
  // The first cut keeps the title within the limit, so this subtraction cannot wrap. A 505-unit
  // caption leaves room for 6 units of suffix, a 511-unit one for none.
  AppendCut(title, kTitleSuffix, kTitleMaxUnits - title.size());
  return title;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out(utf8.size(), u'\0');
  const size_t units = Convert("UTF-16LE", "UTF-8", utf8, out.data(), out.size() * sizeof(char16_t), 1);
  out.resize(units / sizeof(char16_t));
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  // A UTF-16 unit needs at most 3 bytes; a surrogate pair takes 4 for its two units.
  std::string out(utf16.size() * 3, '\0');
  const std::string_view bytes(reinterpret_cast<const char*>(utf16.data()), utf16.size() * sizeof(char16_t));
  out.resize(Convert("UTF-8", "UTF-16LE", bytes, out.data(), out.size(), sizeof(char16_t)));
  return out;
}

}  // namespace quartzwind
