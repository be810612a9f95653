#pragma once
// The hint board's table, game data: for each of its 4 pages and 5 rows, up
// to 3 hints, each a text of one or more lines telling how to obtain it. A
// game keeps it in the text file kHintFile (UTF-8), one entry per line:
//
//   PAGE ROW TEXT|TEXT|TEXT
//
// with PAGE 0-3 and ROW 0-4; "\n" inside a text starts a new line of it.
// Blank lines and lines starting with "#" are skipped. An entry that is not
// given has no hints.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace screens {

constexpr const char* kHintFile = "misc/hints.txt";

struct THintTable {
  static constexpr int32_t kPages = 4;
  static constexpr int32_t kRows = 5;
  static constexpr int32_t kHintsPerEntry = 3;
  static constexpr int32_t kEntries = kPages * kRows;

  // An entry's hints, each as its lines in code page 932.
  using THint = std::vector<std::string>;
  std::array<std::vector<THint>, kEntries> entries;

  // The hints of a page's row (page and row are clamped into the table).
  const std::vector<THint>& Entry(int32_t page, int32_t row) const;
};

// Parses the file's text; on a malformed line returns false, says which
// line and why in error, and leaves the table as it was.
bool ParseHintTable(std::string_view text, THintTable& table, std::string& error);

}  // namespace screens
