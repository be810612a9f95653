// The translation played: page overlays with their fallbacks, an edited file
// taking effect at the next page, and which language a start picks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "qelib/codepage.h"
#include "text/textvariables.h"
#include "translate/languages.h"
#include "translate/translator.h"

namespace translate {
namespace {

// Turns a readable literal into script units by way of code page 932. The lead byte is copied out
// before the increment moves on to the trail byte, so the order of evaluation within the call
// doesn't matter.
std::vector<TTextUnit> Units(const std::string& utf8) {
  std::vector<TTextUnit> units;
  const std::string cp932 = qelib::Utf8ToCp932(utf8);
  for (size_t i = 0; i < cp932.size(); ++i) {
    const auto lead = static_cast<uint8_t>(cp932[i]);
    units.push_back(qelib::IsSjisLeadByte(lead) ? TwoByteUnit(lead, static_cast<uint8_t>(cp932[++i]))
                                                : OneByteUnit(lead));
  }
  return units;
}

// Gives just variable 1 a text, so a filled {1} is recognisable in the result.
class TNamedVariables final : public TTextVariables {
public:
  float Temporary(int32_t) const override { return 0; }
  qelib::TString StringVariable(int32_t number) const override { return number == 1 ? "Rin" : ""; }
};

// Nothing is escaped, so the arguments must not hold quotes or stray backslashes. The closing
// blank line lets entries be joined with +.
std::string Entry(const std::string& context, const std::string& id, const std::string& text) {
  return "msgctxt \"" + context + "\"\nmsgid \"" + id + "\"\nmsgstr \"" + text + "\"\n\n";
}

// Replaces the whole file, header included, so a second call leaves none of the earlier entries.
void Write(const std::filesystem::path& path, const std::string& entries) {
  std::ofstream(path, std::ios::binary)
      << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
      << entries;
}

class TranslatorTest : public ::testing::Test {
protected:
  // The same file for every test of this fixture, so a test writes it before calling Make.
  std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "en.po";
  std::vector<std::string> reports;
  // The callback holds a pointer to the fixture, so the translator must not outlive the test.
  // Whatever it reports is gathered in reports.
  TTranslator Make() {
    return TTranslator("en", path, [this](const std::string& text) { reports.push_back(text); });
  }
};

TEST_F(TranslatorTest, PageOverlayFallsBackPerField) {
  Write(path, Entry("s:2:m1:body", "こんばんは、{1}。", "Good evening, {1}.") +
                  Entry("s:2:m2:name", "ミナ", "Mina") + Entry("s:2:m3:body", "[[星]]だ", "a star"));
  const TTranslator translator = Make();
  const TNamedVariables variables;
  const auto name = Units("ミナ");
  const auto greeting = Units("こんばんは、");
  // Together these units spell the msgid of the m1 entry, こんばんは、{1}。, since an entry applies only
  // if its original matches. Variable numbers go up in steps of 0x100, so adding 0x100 means {1}.
  std::vector<TTextUnit> body = greeting;
  body.push_back(kUnitVariableFirst + 0x100);
  body.push_back(Units("。")[0]);

  // Only the body of m1 has an entry, so the name stays in the original. The key names the body
  // field, yet the name is looked up as well, as the m2 case below shows.
  const auto both =
      translator.PageOverlay(MessageKey("s", 2, 1, TTextField::Body), {name, body, {}}, &variables);
  ASSERT_TRUE(both);
  EXPECT_EQ(*both, (TTextOverlay{"ミナ", "Good evening, Rin.", "en"}));
  const auto nameOnly =
      translator.PageOverlay(MessageKey("s", 2, 2, TTextField::Body), {name, greeting, {}}, nullptr);
  ASSERT_TRUE(nameOnly);
  EXPECT_EQ(*nameOnly, (TTextOverlay{"Mina", "こんばんは、", "en"}));
  // With no entry for either field there is no overlay at all, rather than one filled with
  // originals.
  EXPECT_FALSE(translator.PageOverlay(MessageKey("s", 2, 4, TTextField::Body), {{}, greeting, {}}, nullptr));
  // Links are part of the original: the entry's format check refuses it.
  const auto star = Units("星だ");
  // Covers the first unit, which makes the original [[星]]だ. That equals the msgid of m3, but "a
  // star" has no link markers.
  const TTextSpan link{0, 1, 3};
  EXPECT_FALSE(translator.PageOverlay(MessageKey("s", 2, 3, TTextField::Body),
                                      {{}, star, std::span(&link, 1)}, nullptr));
  // Of all the entries and lookups so far, just the refused one is reported; missing translations
  // are not.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("s:2:m3:body"), std::string::npos);

  // A page restored from a save finds its translation by its original.
  const auto restored = translator.RestoredOverlay({name, body, {}}, &variables);
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->body, "Good evening, Rin.");
}

// An edit must show after Refresh, without making a new translator.
TEST_F(TranslatorTest, EditedFileTakesEffectAtRefresh) {
  Write(path, Entry("s:2:m1:body", "星", "Star"));
  TTranslator translator = Make();
  const std::string* before = translator.Find(MessageKey("s", 2, 1, TTextField::Body), "星");
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(*before, "Star");

  Write(path, Entry("s:2:m1:body", "星", "The star"));
  // Two writes in quick succession could carry the same file time, so the second is moved two
  // seconds ahead to make the change visible.
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
  translator.Refresh();
  EXPECT_EQ(*translator.Find(MessageKey("s", 2, 1, TTextField::Body), "星"), "The star");

  // A file gone for a moment (an editor saving) keeps the last translation.
  std::filesystem::remove(path);
  translator.Refresh();
  EXPECT_NE(translator.Find(MessageKey("s", 2, 1, TTextField::Body), "星"), nullptr);
}

// The command line wins even with a language that isn't available. Otherwise the list is tried in
// order: fr is not there, and de_AT falls back to de. Encoding and modifier are dropped from the
// last setting, so en_GB.UTF-8@x ends at en. An empty result means no translation.
TEST(Languages, ChoiceOfLanguage) {
  const std::vector<std::string> available = {"de", "en", "pt_BR"};
  const struct {
    const char* commandLine;
    const char* language;
    const char* messages;
    const char* chosen;
  } cases[] = {
      {"fr", "en", "", "fr"},
      {"", "fr:de_AT:en", "", "de"},
      {"", "", "pt_BR.UTF-8", "pt_BR"},
      {"", "", "en_GB.UTF-8@x", "en"},
      {"", "", "C", ""},
      {"", "ja", "ja_JP.UTF-8", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooseLanguage(c.commandLine, c.language, c.messages, available), c.chosen)
        << c.language << c.messages;
}

// The language en lies in both folders: it is listed once, and the earlier root supplies its file.
// The result is sorted, and notes.txt doesn't count as a language.
TEST(Languages, FilesInEitherFolder) {
  const auto base = std::filesystem::path(::testing::TempDir()) / "languages";
  // The test folder can outlive a run, and files left in it would change the list.
  std::filesystem::remove_all(base);
  for (const char* file : {"game/translations/en.po", "game/translations/notes.txt",
                           "user/translations/de.po", "user/translations/en.po"}) {
    std::filesystem::create_directories((base / file).parent_path());
    std::ofstream(base / file) << "";
  }
  const std::vector<std::filesystem::path> roots = {base / "game", base / "user"};
  EXPECT_EQ(FindLanguages(roots), (std::vector<std::string>{"de", "en"}));
  EXPECT_EQ(TranslationFile(roots, "en"), base / "game/translations/en.po");
  EXPECT_EQ(TranslationFile(roots, "de"), base / "user/translations/de.po");
  EXPECT_FALSE(TranslationFile(roots, "fr"));
}

}  // namespace
}  // namespace translate
