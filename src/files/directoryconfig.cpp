/*
 * Turns the directory-alias text into a TDirectoryConfig in one pass over string views, copying
 * only the fields it keeps. ReadDirectoryConfig loads the file in binary mode and hands the text
 * to ParseDirectoryConfig, so the parser itself strips carriage returns and a leading byte order
 * mark. Lines it cannot use are skipped without an error.
 */
#include "files/directoryconfig.h"

#include <fstream>
#include <iterator>

#include "files/names.h"
#include "qelib/codepage.h"

namespace {

// Names and values of 1024 bytes or more are
// skipped, as the registry read they replace would skip them.
constexpr size_t kMaxField = 1023;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

TDirectoryConfig ParseDirectoryConfig(std::string_view text) {
  TDirectoryConfig config;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    // The npos case is kept apart because npos + 1 wraps to 0 and would hand back the same text
    // for ever.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line.front() == '#' || line.front() == ';' || line.front() == '[') continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view name = Trim(line.substr(0, equals));
    std::string_view value = Trim(line.substr(equals + 1));
    // A lone quote is both front and back, so the length test leaves it as it stands. Spaces
    // inside a pair survive, since trimming came first.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (name.size() > kMaxField || value.size() > kMaxField) continue;
    if (name.starts_with("Directory_")) {
      const std::string aliasName(name.substr(10));
      config.aliases.push_back({files::FoldUpper(qelib::Utf8ToCp932(aliasName)), std::string(value)});
    } else if (name.size() == 8 && name.starts_with("Medium_") && name[7] >= '0' && name[7] <= '9') {
      // A repeated digit overwrites its slot, while repeated aliases pile up in file order.
      config.mediumFolders[static_cast<size_t>(name[7] - '0')] = std::filesystem::path(std::string(value));
    }
  }
  return config;
}

TDirectoryConfig ReadDirectoryConfig(const std::filesystem::path& file) {
  if (file.empty()) return {};
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParseDirectoryConfig(text);
}
