// Translation files as the catalogue takes them: which entries stand in for
// their originals, what a broken file still gives, and the readable form of
// script texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "qelib/codepage.h"
#include "translate/poreader.h"
#include "translate/sourcetext.h"

namespace translate {
namespace {

// The test folder is shared, so each test needs a file name of its own. The stream is a temporary
// that closes at the end of its statement, so the file is complete before anyone reads it.
std::filesystem::path WriteFile(const std::string& name, const std::string& text) {
  const auto path = std::filesystem::path(::testing::TempDir()) / name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

constexpr const char* kHeader = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

// Builds script text from a readable literal by way of code page 932, in which a character takes
// one or two bytes.
std::vector<TTextUnit> Units(const std::string& utf8) {
  std::vector<TTextUnit> units;
  const std::string cp932 = qelib::Utf8ToCp932(utf8);
  for (size_t i = 0; i < cp932.size(); ++i) {
    const auto lead = static_cast<uint8_t>(cp932[i]);
    if (qelib::IsSjisLeadByte(lead)) {
      // The increment consumes the trail byte, so the loop doesn't take it for a character of its
      // own.
      units.push_back(TwoByteUnit(lead, static_cast<uint8_t>(cp932[++i])));
    } else {
      units.push_back(OneByteUnit(lead));
    }
  }
  return units;
}

TEST(SourceText, EscapesVariablesAndLinksReadable) {
  std::vector<TTextUnit> units = Units("北の星");
  units.insert(units.begin() + 1, kUnitLineBreak);
  units.push_back(kUnitSpaceEscape);
  units.push_back(kUnitVariableFirst + 0x300);  // "{3}"
  units.push_back(kUnitYenEscape);
  // Starts at unit 2 and covers 2 units. The inserted line break counts as a unit, so these are の
  // and 星; the 7 doesn't show in the readable form.
  const TTextSpan link{2, 2, 7};
  EXPECT_EQ(SourceText(units, std::span(&link, 1)), "北\n[[の星]]\u3000{3}\uFFE5");
}

// Without a source of variables {1} becomes nothing, while the text around it stays.
TEST(SourceText, ExpandTakesOutMarkersAndFillsVariables) {
  EXPECT_EQ(Expand("See [[the star]], {1}!", nullptr), "See the star, !");
}

// Find returns a translation just for the Translated state. Entry "a" is stale when asked with
// another original, whereas the unknown context "z" is missing. Entry "d" drops the link markers
// of its original and is refused; "e" merely swaps its variables, which is allowed.
TEST(Catalogue, OnlyUsableEntriesStandIn) {
  const auto path =
      WriteFile("states.po", std::string(kHeader) +
                                 "msgctxt \"a\"\nmsgid \"星\"\nmsgstr \"Star\"\n\n"
                                 "msgctxt \"b\"\nmsgid \"月\"\nmsgstr \"\"\n\n"
                                 "#, fuzzy\nmsgctxt \"c\"\nmsgid \"空\"\nmsgstr \"Sky\"\n\n"
                                 "msgctxt \"d\"\nmsgid \"{0}と[[海]]\"\nmsgstr \"{0} and sea\"\n\n"
                                 "msgctxt \"e\"\nmsgid \"{0}と{1}\"\nmsgstr \"{1} and {0}\"\n");
  const TPoFile file = ReadPoFile(path);
  ASSERT_TRUE(file.opened);
  // The mismatch in "d" is not a reading error: it shows up in FormatDiagnostics below.
  EXPECT_TRUE(file.diagnostics.empty());
  const TCatalogue& catalogue = file.catalogue;
  const struct {
    const char* context;
    const char* original;
    TEntryState state;
  } cases[] = {
      {"a", "星", TEntryState::Translated},
      {"a", "星々", TEntryState::Stale},
      {"b", "月", TEntryState::Untranslated},
      {"c", "空", TEntryState::Fuzzy},
      {"d", "{0}と[[海]]", TEntryState::FormatMismatch},
      {"e", "{0}と{1}", TEntryState::Translated},
      {"z", "星", TEntryState::Missing},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(catalogue.StateOf(c.context, c.original), c.state) << c.context << " " << c.original;
    EXPECT_EQ(catalogue.Find(c.context, c.original) != nullptr, c.state == TEntryState::Translated)
        << c.context;
  }
  const auto format = catalogue.FormatDiagnostics();
  ASSERT_EQ(format.size(), 1u);
  EXPECT_NE(format[0].find(path.string() + ": entry \"d\""), std::string::npos) << format[0];
}

TEST(Catalogue, BrokenFileLoadsTheRestAndNamesTheLine) {
  const auto path = WriteFile("broken.po", std::string(kHeader) +
                                               "msgctxt \"a\"\nmsgid \"星\"\nmsgstr \"Star\"\n\n"
                                               "msgctxt \"b\"\nmsgid \"月\nmsgstr \"Moon\"\n\n"
                                               "msgctxt \"c\"\nmsgid \"空\"\nmsgstr \"Sky\"\n");
  const TPoFile file = ReadPoFile(path);
  ASSERT_FALSE(file.diagnostics.empty());
  EXPECT_EQ(file.diagnostics[0].rfind(path.string() + ":11: ", 0), 0u) << file.diagnostics[0];
  EXPECT_NE(file.catalogue.Find("a", "星"), nullptr);
  EXPECT_NE(file.catalogue.Find("c", "空"), nullptr);

  // A file that can't be opened is told apart by opened, and still gives one diagnostic to show.
  const TPoFile missing = ReadPoFile(path.parent_path() / "absent.po");
  EXPECT_FALSE(missing.opened);
  ASSERT_EQ(missing.diagnostics.size(), 1u);
}

}  // namespace
}  // namespace translate
