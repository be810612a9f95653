#include "files/names.h"

#include "qelib/codepage.h"

namespace files {

namespace {

bool IsSjisTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

}  // namespace

qelib::TString FoldUpper(std::string_view cp932) {
  qelib::TString out(cp932);
  for (size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (qelib::IsSjisLeadByte(c)) {
      ++i;  // the second byte is part of the character
    } else if (c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 'a' + 'A');
    }
  }
  return out;
}

qelib::TString FoldPackName(std::string_view cp932) {
  qelib::TString out(cp932);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string DiskName(std::string_view cp932) {
  std::string utf8 = qelib::Cp932ToUtf8(cp932);
  // UTF-8 never carries 0x5C inside a character, so every one left is a
  // Windows separator.
  for (char& c : utf8) {
    if (c == '\\') c = '/';
  }
  return utf8;
}

bool IsPlainFileName(std::string_view cp932) {
  if (cp932.empty() || cp932 == "." || cp932 == "..") return false;
  for (size_t i = 0; i < cp932.size(); ++i) {
    const auto c = static_cast<unsigned char>(cp932[i]);
    if (qelib::IsSjisLeadByte(c)) {
      // A lead byte without a proper second byte would let the byte after it
      // through the conversion on its own, so it is refused.
      if (i + 1 >= cp932.size() || !IsSjisTrailByte(static_cast<unsigned char>(cp932[i + 1]))) return false;
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

std::optional<std::filesystem::path> ContainedPath(std::string_view utf8) {
  if (utf8.empty() || utf8.front() == '/') return std::nullopt;
  std::filesystem::path result;
  size_t start = 0;
  while (start <= utf8.size()) {
    size_t end = utf8.find('/', start);
    if (end == std::string_view::npos) end = utf8.size();
    const std::string_view part = utf8.substr(start, end - start);
    if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string_view::npos) {
      return std::nullopt;
    }
    result /= std::string(part);
    start = end + 1;
  }
  return result;
}

size_t ExtensionDot(std::string_view path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return dot;
  const size_t slash = path.rfind('/');
  if (slash != std::string_view::npos && slash > dot) return std::string_view::npos;
  return dot;
}

}  // namespace files
