/*
 * Turns the hint file's text into a table and looks entries up in it. ParseHintTable cuts the text
 * into lines and hands each one that matters to ParseEntry, which takes the two numbers off the
 * front and splits the rest into hints and their lines.
 */
#include "screens/hinttable.h"

#include <algorithm>
#include <charconv>

#include "qelib/codepage.h"

namespace screens {

namespace {

// A backslash and the letter n as typed in the file, not a newline character.
constexpr std::string_view kLineBreak = "\\n";

// Reads a whole number and the blanks after it.
bool TakeNumber(std::string_view& text, int32_t& value) {
  // Leading blanks are not skipped, so an indented entry is refused; a minus sign is read and left
  // to the caller's range check.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return false;
  text.remove_prefix(static_cast<size_t>(end - text.data()));
  const size_t next = text.find_first_not_of(" \t");
  text.remove_prefix(next == std::string_view::npos ? text.size() : next);
  return true;
}

// Always returns at least one part: empty text gives one empty string, and "a||b" split at "|"
// gives three.
std::vector<std::string> SplitAt(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  for (;;) {
    const size_t at = text.find(separator);
    parts.emplace_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + separator.size());
  }
}

bool ParseEntry(std::string_view line, THintTable& table, std::string& why) {
  int32_t page = 0, row = 0;
  if (!TakeNumber(line, page) || !TakeNumber(line, row)) {
    why = "it does not start with a page and a row";
    return false;
  }
  if (page < 0 || page >= THintTable::kPages || row < 0 || row >= THintTable::kRows) {
    why = "the page must be 0 to 3 and the row 0 to 4";
    return false;
  }
  const std::vector<std::string> texts = SplitAt(line, "|");
  // The empty test is needed because SplitAt would report one hint for it.
  if (line.empty() || texts.size() > static_cast<size_t>(THintTable::kHintsPerEntry)) {
    why = "an entry holds 1 to 3 hints";
    return false;
  }
  auto& entry = table.entries[static_cast<size_t>(page + THintTable::kPages * row)];
  // A repeated page and row replaces the earlier entry.
  entry.clear();
  for (const std::string& text : texts) {
    THintTable::THint hint;
    // Conversion comes after splitting because the second byte of a code page 932 character can
    // equal "|" or a backslash.
    for (const std::string& part : SplitAt(text, kLineBreak)) hint.push_back(qelib::Utf8ToCp932(part));
    entry.push_back(std::move(hint));
  }
  return true;
}

}  // namespace

const std::vector<THintTable::THint>& THintTable::Entry(int32_t page, int32_t row) const {
  page = std::clamp(page, 0, kPages - 1);
  row = std::clamp(row, 0, kRows - 1);
  return entries[static_cast<size_t>(page + kPages * row)];
}

bool ParseHintTable(std::string_view text, THintTable& result, std::string& error) {
  THintTable table;
  int32_t number = 0;
  for (std::string line : SplitAt(text, "\n")) {
    // Skipped lines count too, so the number in an error matches the file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    std::string why;
    if (!ParseEntry(line, table, why)) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
  }
  // Reached only when every line parsed, which keeps the caller's table intact on failure.
  result = std::move(table);
  return true;
}

}  // namespace screens
