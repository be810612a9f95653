#pragma once
// The caption the title thread gives the program's window: the old caption
// with the credit suffix appended, cut to fit the title buffer. Captions are
// counted in UTF-16 units, as the buffer holds them.
#include <cstddef>
#include <string>
#include <string_view>

namespace quartzwind {

// The buffer holds this many units including the terminating zero.
constexpr size_t kTitleBufferUnits = 512;
constexpr size_t kTitleMaxUnits = kTitleBufferUnits - 1;
constexpr std::u16string_view kTitleSuffix = u" - by Quartzwind 免费分享";

// The caption (at most kTitleMaxUnits units are kept) followed by as much of
// the suffix as fits in kTitleMaxUnits. A cut never leaves half of a
// surrogate pair behind.
std::u16string SuffixedTitle(std::u16string_view caption);

// UTF-8 and UTF-16 conversions for captions read from and written to the
// window; malformed UTF-8 sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace quartzwind
