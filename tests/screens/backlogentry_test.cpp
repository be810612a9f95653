// The text of backlog entries fetched from a module of the catalogue:
// messages with and without a speaker, links and choices, and records that
// point at what the module does not have.
#include "screens/backlogentry.h"

#include <gtest/gtest.h>

#include <string>

#include "../script/modulebuilder.h"
#include "qelib/codepage.h"
#include "script/catalogue.h"
#include "script/opcodetable.h"

namespace {

namespace op = script::op;
using scripttest::TModuleBuilder;

constexpr uint32_t kUnique = 7;

// A text of the module's pool from UTF-8 (two-byte characters only).
uint32_t Text(TModuleBuilder& module, const std::string& utf8) {
  std::vector<uint8_t>& pool = module.Image().text;
  const auto at = uint32_t(pool.size());
  const qelib::TString bytes = qelib::Utf8ToCp932(utf8);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    pool.push_back(uint8_t(bytes[i]));
    pool.push_back(uint8_t(bytes[i + 1]));
  }
  pool.push_back(0);
  pool.push_back(0);
  return at;
}

std::string Shown(const TFormattedText& text) {
  return text.LinesUsed() > 0 ? qelib::Cp932ToUtf8(text.DisplayLine(0)) : "";
}

// Message 0 plain, 1 named with a voice, 2 with one link (characters 2 to
// 3), 3 a choice of two.
struct TCatalogue {
  TCatalogue() {
    TModuleBuilder module(kUnique);
    const uint32_t body = Text(module, "ほしのえき");
    const int32_t plain = module.Op(op::kMessage, {0, body});
    const int32_t named = module.Op(op::kSay, {1, Text(module, "ミナ"), body, module.AddName("mi_0001")});
    const int32_t link = module.Op(op::kMessageLinks, {2, body, 1, 2u | 2u << 16, 0});
    const int32_t choice = module.Op(op::kChoice, {3, 2, Text(module, "みぎ"), 0, Text(module, "ひだり"), 0});
    module.Messages({uint32_t(plain), uint32_t(named), uint32_t(link), uint32_t(choice)});
    script::TMemoryModuleSource source;
    source.Add("scene.ocb", module.Build());
    script::TScriptDiagnostics diagnostics;
    catalogue.Build(source, diagnostics);
  }
  screens::TEntryFill Fill(int32_t unique, int32_t message, int32_t sub) {
    return screens::FillBacklogEntry(
        catalogue, {unique, message, sub}, 36, [](const qelib::TString& voice) { return voice == "mi_0001"; },
        entry);
  }
  script::TScriptCatalogue catalogue;
  screens::TBacklogEntry entry;
};

TEST(BacklogEntry, EachKindOfRecordShowsItsText) {
  struct TCase {
    int32_t message, sub;
    const char *name, *body, *mark;
    bool voice;
  };
  const TCase cases[] = {
      {0, 0, "", "ほしのえき", "", false},
      {1, 0, "ミナ", "ほしのえき」", "", true},
      {2, 0, "", "ほしのえき", "", false},
      {2, 1, "", "のえ", "●", false},
      // A link index beyond the instruction's records shows nothing.
      {2, 2, "", "", "", false},
      {2, 15, "", "", "", false},
      {3, 0, "", "みぎ", "★", false},
      {3, 1, "", "ひだり", "★", false},
      {3, 2, "", "キャンセル", "★", false},
      {3, 3, "", "", "★", false},
      // A message the module's table does not have.
      {9, 0, "", "", "", false},
  };
  TCatalogue c;
  for (const TCase& t : cases) {
    EXPECT_EQ(c.Fill(kUnique, t.message, t.sub), screens::TEntryFill::Filled);
    const std::string what = std::to_string(t.message) + "/" + std::to_string(t.sub);
    EXPECT_EQ(Shown(c.entry.name), t.name) << what;
    EXPECT_EQ(Shown(c.entry.body), t.body) << what;
    EXPECT_EQ(Shown(c.entry.mark), t.mark) << what;
    EXPECT_EQ(c.entry.hasVoice, t.voice) << what;
  }
}

// A module that is not in the catalogue ends the older entries; the empty
// record (UNIQUE 0) only leaves its rows blank.
TEST(BacklogEntry, AnUnknownModuleStopsTheWalk) {
  TCatalogue c;
  EXPECT_EQ(c.Fill(kUnique + 1, 0, 0), screens::TEntryFill::Stop);
  EXPECT_EQ(c.Fill(0, 0, 0), screens::TEntryFill::Filled);
  EXPECT_EQ(Shown(c.entry.body), "");
}

}  // namespace
