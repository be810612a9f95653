/*
 * Converts text between code page 932 and UTF-8 with iconv, through one shared converter per
 * direction that is created at its first use.
 */
#include "qelib/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace qelib {

namespace {

// One converter per direction; iconv descriptors are not thread-safe, so each
// conversion holds its converter's lock.
class TConverter {
public:
  TConverter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~TConverter() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
  TConverter(const TConverter&) = delete;
  TConverter& operator=(const TConverter&) = delete;

  std::string Convert(std::string_view in) {
    std::lock_guard lock(mutex);
    std::string out;
    // When iconv offers no such conversion, the text passes through unchanged.
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    // Clears any shift state the previous conversion left in the shared descriptor.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buffer[256];
    while (srcLeft > 0) {
      char* dst = buffer;
      size_t dstLeft = sizeof buffer;
      const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
      out.append(buffer, static_cast<size_t>(dst - buffer));
      // E2BIG only means the buffer is full, so the loop goes on with the rest. Otherwise one byte
      // becomes "?": from UTF-8, "A", 0xFF, "B" gives "A?B".
      if (r == static_cast<size_t>(-1) && errno != E2BIG) {
        out.push_back('?');  // invalid or truncated sequence: skip one byte
        ++src;
        --srcLeft;
      }
    }
    return out;
  }

private:
  iconv_t cd;
  std::mutex mutex;
};

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  static TConverter converter("UTF-8", "CP932");
  return converter.Convert(cp932);
}

std::string Utf8ToCp932(std::string_view utf8) {
  static TConverter converter("CP932", "UTF-8");
  return converter.Convert(utf8);
}

}  // namespace qelib
