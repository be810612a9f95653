/*
 * Sizes, writes and reads zero-terminated texts, with one shared length rule that keeps the
 * announced size equal to the bytes written.
 */
#include "save/textimage.h"

#include <cstring>

namespace save {

namespace {

// The text that is saved: everything before the first zero byte.
size_t SavedTextLength(const qelib::TString& text) {
  const size_t zero = text.find('\0');
  return zero == qelib::TString::npos ? text.size() : zero;
}

}  // namespace

int32_t TextImageSize(const qelib::TString& text) { return static_cast<int32_t>(SavedTextLength(text) + 1); }

int32_t WriteTextImage(const qelib::TString& text, uint8_t* out) {
  const size_t size = SavedTextLength(text);
  std::memcpy(out, text.data(), size);
  out[size] = 0;
  return static_cast<int32_t>(size + 1);
}

int32_t ReadTextImage(const uint8_t* data, int32_t length, qelib::TString& text) {
  // A negative length would become a huge size_t below and send memchr past the data.
  if (length <= 0) return -1;
  const void* zero = std::memchr(data, 0, static_cast<size_t>(length));
  if (!zero) return -1;
  const auto size = static_cast<size_t>(static_cast<const uint8_t*>(zero) - data);
  text.assign(reinterpret_cast<const char*>(data), size);
  // The zero byte is consumed but not assigned: "ab" gives 2 characters and returns 3.
  return static_cast<int32_t>(size + 1);
}

}  // namespace save
