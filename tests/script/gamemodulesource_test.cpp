/*
 * Checks where script modules are found, by single name and when the full catalogue is built, with
 * a pack file and a folder of loose files as the two places. Each test works in its own temporary
 * program tree and writes its files before the first lookup. Modules are told apart by the unique
 * number they were built with, read back by parsing the bytes that were found.
 */
#include "script/gamemodulesource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "files/files.h"
#include "files/packwriter.h"
#include "modulebuilder.h"
#include "script/catalogue.h"

namespace {

// A program folder with "misc/script.pk" and loose modules in "misc/script".
class GameModuleSource : public ::testing::Test {
protected:
  void SetUp() override {
    std::random_device seed;
    // The random suffix keeps test runs that share the temporary folder from using the same tree.
    root = std::filesystem::temp_directory_path() / ("orv-script-" + std::to_string(seed()));
    std::filesystem::create_directories(root / "program" / "misc" / "script");
    files::TFileRoots roots;
    roots.programFolder = root / "program";
    roots.userDataFolder = root / "user";
    roots.mountsFile = root / "mounts";
    // Writes an empty mounts file, so the file layer starts with a file that exists but lists
    // nothing.
    Write(roots.mountsFile, {});
    files::Initialise(roots, {});
  }
  void TearDown() override {
    // Releasing comes before deleting, since some platforms refuse to remove a file that is still
    // open.
    files::Release();
    std::filesystem::remove_all(root);
  }
  static std::vector<uint8_t> Module(uint32_t unique) {
    scripttest::TModuleBuilder builder(unique);
    builder.Op(12);
    return builder.Build();
  }
  static void Write(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void Loose(const std::string& name, uint32_t unique) {
    Write(root / "program" / "misc" / "script" / name, Module(unique));
  }
  void Pack(const std::vector<std::pair<std::string, uint32_t>>& members) {
    std::vector<TPackInput> inputs;
    for (const auto& [name, unique] : members) inputs.push_back(TPackInput{name, Module(unique), {}, 0, 0});
    Write(root / "program" / "misc" / "script.pk", BuildPack(inputs, TPackOptions{}));
  }
  // Returns 0 when nothing was found, so test modules must use other numbers for a failed lookup
  // to show.
  static uint32_t Unique(const std::optional<script::TBytes>& bytes) {
    return bytes ? script::ParseModule(*bytes).unique : 0;
  }

  std::filesystem::path root;
  script::TGameModuleSource source{"misc/script.pk", "misc/script", "ocb"};
};

TEST_F(GameModuleSource, ThePackComesFirstThenTheFolder) {
  Pack({{"start.ocb", 1}, {"a.b", 2}});
  Loose("start.ocb", 10);
  Loose("only.ocb", 11);
  // Both places hold this name; getting 1 and not 10 shows that the pack wins.
  EXPECT_EQ(Unique(source.Find("start")), 1u);
  EXPECT_EQ(Unique(source.Find("a.b")), 2u);  // a name with a period is looked up as given
  EXPECT_EQ(Unique(source.Find("only")), 11u);
  EXPECT_FALSE(source.Find("missing"));

  script::TScriptCatalogue catalogue;
  script::TScriptDiagnostics diagnostics;
  catalogue.Build(source, diagnostics);
  std::vector<std::pair<std::string, uint32_t>> seen;
  for (int32_t i = 0; i < catalogue.Count(); ++i)
    seen.emplace_back(catalogue.At(i).name, catalogue.At(i).image.unique);
  // Pack entries in their (sorted) order, then the loose files; start twice.
  const std::vector<std::pair<std::string, uint32_t>> expected = {
      {"a", 2}, {"start", 1}, {"only", 11}, {"start", 10}};
  // Catalogue names carry no extension: "a.b" is listed as "a" and "start.ocb" as "start". Unlike
  // a lookup, the catalogue keeps the loose file that the pack hides.
  EXPECT_EQ(seen, expected);
}

TEST_F(GameModuleSource, WithoutAPackTheFolderServes) {
  Loose("start.ocb", 7);
  EXPECT_EQ(Unique(source.Find("start")), 7u);
}

}  // namespace
