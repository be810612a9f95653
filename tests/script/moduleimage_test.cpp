/*
 * Builds small modules in memory, turns them into file bytes with BuildModule and reads them back
 * with ParseModule, first unchanged and then with header words overwritten in place. The
 * overwriting tests rely on the layout: an 8-byte file header whose second word is the total size,
 * then the text and name sections, 16 bytes each when empty, then the code section. Further tests
 * cover decoding text units, turning module names into file names, and the bit widths the
 * catalogue derives from a set of modules.
 */
#include "script/moduleimage.h"

#include <gtest/gtest.h>

#include "modulebuilder.h"
#include "qelib/scramble.h"
#include "script/catalogue.h"
#include "script/modulesource.h"
#include "script/textunits.h"

namespace {

using script::ParseModule;
using script::TModuleImage;

// Appends v low byte first, as the file's header words are stored: 12 becomes 0C 00 00 00.
void PutWord(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

TEST(ModuleImage, BuildThenParseGivesEverySectionBack) {
  scripttest::TModuleBuilder builder(77);
  builder.Op(10, {0x1234});
  builder.Op(12);
  builder.AddName("other");
  builder.AddText({0x4100, 0x4EFF, 0x8282});
  builder.Messages({0, 8});
  const std::vector<uint8_t> file = builder.Build();
  const TModuleImage parsed = ParseModule(file);
  EXPECT_EQ(parsed.unique, 77u);
  EXPECT_EQ(parsed.code, builder.Image().code);
  EXPECT_EQ(parsed.text, builder.Image().text);
  EXPECT_EQ(parsed.names, builder.Image().names);
  EXPECT_EQ(parsed.messages, (std::vector<uint32_t>{0, 8}));
  // Rebuilding the bytes also covers what the field checks above leave out, such as the keys and
  // the section order.
  EXPECT_EQ(script::BuildModule(parsed), file);
}

TEST(ModuleImage, PayloadTailIsKeptAsStored) {
  // A five-byte name pool: one whole word is scrambled, the last byte is not.
  TModuleImage image;
  image.names = {'a', 'b', 'c', 0, 'z'};
  image.namesKey = 0xDEADBEEFu;
  // With Names as the sole section, the last byte of the pool is also the last byte of the file,
  // which the check on back() depends on.
  image.order = {script::TSectionKind::Names};
  const std::vector<uint8_t> file = script::BuildModule(image);
  EXPECT_EQ(file.back(), 'z');
  EXPECT_EQ(ParseModule(file).names, image.names);
}

TEST(ModuleImage, WrongMagicGivesAnEmptyModule) {
  scripttest::TModuleBuilder builder;
  builder.Op(12);
  std::vector<uint8_t> file = builder.Build();
  // The sections stay intact, so the empty result can come from nothing but the magic.
  file[0] = 'x';
  const TModuleImage parsed = ParseModule(file);
  EXPECT_TRUE(parsed.code.empty());
  EXPECT_TRUE(parsed.order.empty());
  EXPECT_EQ(parsed.unique, 0u);
}

TEST(ModuleImage, OnlyTheFirstSectionOfATagCounts) {
  TModuleImage first;
  // One instruction: opcode 12 and a length of 4 bytes, both little-endian 16-bit values. The
  // second module's code differs in opcode and length, so a mix-up would show.
  first.code = {12, 0, 4, 0};
  first.unique = 5;
  TModuleImage second;
  second.code = {10, 0, 8, 0, 0, 0, 0, 0};
  second.unique = 9;
  std::vector<uint8_t> a = script::BuildModule(first);
  const std::vector<uint8_t> b = script::BuildModule(second);
  // Append b's code section (and an unknown one) after a's sections.
  std::vector<uint8_t> extra = {'c', 'X', 'Y', 'Z'};
  // Section size 12 and data offset 12 make a bare header without payload. The parser has to step
  // over it by its size to reach the code section that follows.
  PutWord(extra, 12);
  PutWord(extra, 12);
  a.insert(a.end(), extra.begin(), extra.end());
  const size_t bCode = 8 + 16 + 16;  // after b's text and name sections
  a.insert(a.end(), b.begin() + bCode, b.end());
  const uint32_t total = static_cast<uint32_t>(a.size());
  // Without the new total at offset 4, the appended sections would lie past the declared end and
  // the test could pass without the parser looking at them.
  for (int i = 0; i < 4; ++i) a[4 + i] = static_cast<uint8_t>(total >> (8 * i));
  const TModuleImage parsed = ParseModule(a);
  EXPECT_EQ(parsed.unique, 5u);
  EXPECT_EQ(parsed.code, first.code);
}

TEST(ModuleImage, LiesInTheHeadersNeverReadOutsideTheFile) {
  scripttest::TModuleBuilder builder;
  builder.Op(12);
  builder.Messages({0, 0, 0});
  const std::vector<uint8_t> good = builder.Build();
  // Each case changes one header word to an absurd value.
  const size_t codeSection = 8 + 16 + 16;
  // `at` is a byte offset from the start of the file, and the four bytes there are replaced by
  // `value`, low byte first.
  const struct {
    size_t at;
    uint32_t value;
  } cases[] = {
      {4, 0xFFFFFFF0u},                 // total size beyond the file
      {8 + 4, 0},                       // text section of size 0
      {8 + 4, 0xFFFFFFFFu},             // text section running past the end
      {8 + 8, 0xFFFFFF00u},             // data offset beyond the section
      {codeSection + 12, 0xFFFFFFFFu},  // code end beyond the section
      {codeSection + 12, 3},            // code end before the data offset
      {codeSection + 24, 0x7FFFFFFFu},  // message count beyond the payload
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bad = good;
    for (int i = 0; i < 4; ++i) bad[c.at + i] = static_cast<uint8_t>(c.value >> (8 * i));
    const TModuleImage parsed = ParseModule(bad);
    EXPECT_LE(parsed.code.size(), bad.size()) << c.at;
    // Message entries are 4-byte words, hence the factor. The exact result is left open; it just
    // cannot hold more than the file did.
    EXPECT_LE(parsed.messages.size() * 4, bad.size()) << c.at;
  }
  // Tries each shorter prefix, the empty one included. Nothing is expected of the result, only
  // that parsing returns.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    ParseModule(std::span<const uint8_t>(good.data(), cut));
  }
}

TEST(TextUnits, PlainTextAndLookups) {
  // "A", line break, double-byte character 0x82A0, space, an unknown control.
  const std::vector<uint16_t> units = {0x4100, 0x4EFF, 0xA082, 0x73FF, 0x30FF, 0x6EFF};
  // A low byte of 0xFF marks a control whose letter is in the high byte: 0x4E and 0x6E both give a
  // line break, 0x73 a space, and 0x30 adds nothing. 0xA082 comes out low byte first, as 82 A0.
  EXPECT_EQ(script::PlainText(units), std::string("A\n\x82\xA0 \n"));
  const std::vector<uint8_t> pool = {0x41, 0x00, 0x00, 0x00, 0x42};
  // Bytes 41 00 read as 0x0041, and the zero unit at offset 2 ends the text.
  EXPECT_EQ(script::TextAt(pool, 0), (script::TTextUnits{0x0041}));
  EXPECT_TRUE(script::TextAt(pool, 4).empty());  // a lone byte is no unit
  EXPECT_TRUE(script::TextAt(pool, 99).empty());
  qelib::TString name;
  const std::vector<uint8_t> names = {'a', 0, 'b', 'c'};
  EXPECT_TRUE(script::NameAt(names, 2, name));
  EXPECT_EQ(name, "bc");  // cut at the end of the pool
  // Offset 4 equals the pool size, so there is no name to read, whereas offset 2 still gives an
  // unterminated one.
  EXPECT_FALSE(script::NameAt(names, 4, name));
}

TEST(ModuleSource, NamesWithAPeriodAreLookedUpAsGiven) {
  EXPECT_EQ(script::ModuleFileName("start", "ocb"), "start.ocb");
  EXPECT_EQ(script::ModuleFileName("a.b", "ocb"), "a.b");
  // 0x81 0x2E is one two-byte character whose trail byte is not a period.
  EXPECT_EQ(script::ModuleFileName("\x81.x", "ocb"), "\x81.x.ocb");
  EXPECT_EQ(script::ModuleNameOf("chapter.one.ocb"), "chapter.one");
  script::TMemoryModuleSource source;
  source.Add("a.b", {1});
  source.Add("start.ocb", {2});
  EXPECT_TRUE(source.Find("a.b"));
  EXPECT_TRUE(source.Find("start"));
  // Without a period the name is looked up as "a.ocb", which was not added; the stored "a.b" does
  // not match.
  EXPECT_FALSE(source.Find("a"));
}

TEST(Catalogue, WidthsTotalAndUniqueZero) {
  // The unique width holds the largest unique number: 4095 fits 12 bits, 4096 needs 13. The
  // message width is at least 16 and follows the largest count in a single module, not the total:
  // 3 + 65535 = 65538 would need 17 bits, yet 16 is expected. A count of 65536 takes 17.
  const struct {
    uint32_t uniques[2];
    size_t counts[2];
    int32_t u, c;
  } cases[] = {
      {{1, 4095}, {3, 5}, 12, 16},
      {{1, 4096}, {3, 65535}, 13, 16},
      {{8191, 2}, {65536, 1}, 13, 17},
  };
  for (const auto& c : cases) {
    script::TMemoryModuleSource source;
    for (int i = 0; i < 2; ++i) {
      scripttest::TModuleBuilder builder(c.uniques[i]);
      builder.Messages(std::vector<uint32_t>(c.counts[i], 0));
      source.Add("m" + std::to_string(i) + ".ocb", builder.Build());
    }
    script::TScriptDiagnostics diagnostics;
    script::TScriptCatalogue catalogue;
    catalogue.Build(source, diagnostics);
    EXPECT_EQ(catalogue.UniqueBits(), c.u);
    EXPECT_EQ(catalogue.MessageBits(), c.c);
    EXPECT_EQ(catalogue.MessageTotal(), static_cast<int64_t>(c.counts[0] + c.counts[1]));
    ASSERT_NE(catalogue.FindByUnique(c.uniques[1]), nullptr);
    EXPECT_EQ(catalogue.FindByUnique(c.uniques[1])->name, "m1");
  }
  script::TMemoryModuleSource source;
  source.Add("zero.ocb", scripttest::TModuleBuilder(0).Build());
  script::TScriptDiagnostics diagnostics;
  std::vector<std::string> errors;
  diagnostics.SetSink([&](script::TDiagnosticLevel, const std::string& text) { errors.push_back(text); });
  script::TScriptCatalogue catalogue;
  catalogue.Build(source, diagnostics);
  // A module with unique number 0 is reported as an error but still entered in the catalogue.
  EXPECT_EQ(catalogue.Count(), 1);
  EXPECT_EQ(errors, std::vector<std::string>{"UNIQUE:0 は使わないでください"});
}

}  // namespace
