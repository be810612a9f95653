/*
 * Checks the parser that turns hint text into a table addressed by page (0 to 3) and row (0 to 4),
 * and its refusal of malformed input.
 */
#include "screens/hinttable.h"

#include <gtest/gtest.h>

#include "qelib/codepage.h"

namespace {

using screens::ParseHintTable;
using screens::THintTable;

TEST(HintTable, EntriesAreReadByPageAndRowWithTheirLines) {
  THintTable table;
  std::string error;
  // The doubled backslash puts a literal \n into the text, which splits one hint into lines, while
  // | separates hints. The expected values also show that a CRLF ending leaves no trace.
  ASSERT_TRUE(ParseHintTable("# comment\r\n\n2 1 駅へ\\n行く|港|丘\r\n0 4 一つ\n", table, error)) << error;
  const auto& entry = table.Entry(2, 1);
  ASSERT_EQ(entry.size(), 3u);
  EXPECT_EQ(entry[0], (THintTable::THint{qelib::Utf8ToCp932("駅へ"), qelib::Utf8ToCp932("行く")}));
  EXPECT_EQ(entry[2], THintTable::THint{qelib::Utf8ToCp932("丘")});
  EXPECT_EQ(table.Entry(0, 4).size(), 1u);
  EXPECT_TRUE(table.Entry(1, 1).empty());
  // Out of the table: clamped to its last page and row.
  EXPECT_EQ(table.Entry(99, 99).size(), table.Entry(3, 4).size());
}

TEST(HintTable, AMalformedLineNamesItselfAndKeepsTheTable) {
  for (const char* text : {"0 0 a\nx 0 b\n", "0 0 a\n4 0 b\n", "0 0 a\n0 5 b\n", "0 0 a\n0 0 a|b|c|d\n",
                           "0 0 a\n1 1\n", "0 0 a\n-1 0 b\n"}) {
    THintTable table;
    table.entries[0] = {{"kept"}};
    std::string error;
    EXPECT_FALSE(ParseHintTable(text, table, error)) << text;
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
    // Parsing is all or nothing: the valid first line must not replace the old entry either.
    EXPECT_EQ(table.entries[0], (std::vector<THintTable::THint>{{"kept"}})) << text;
  }
}

}  // namespace
