/*
 * Gathers the translatable texts of a game folder into one list. GameTexts checks which script
 * sources exist, then lets the pack, the loose modules and the hint table each append to the same
 * vector, and finally removes repeated keys. The order of these steps is the order of the result,
 * and it also decides which copy of a repeated text stays.
 */
#include "orvtr/gametexts.h"

#include <algorithm>
#include <set>

#include "common/toolbase.h"
#include "files/packarchive.h"
#include "qelib/codepage.h"
#include "screens/hinttable.h"
#include "script/moduleimage.h"
#include "script/modulesource.h"

namespace orvtr {

namespace {

using translate::TScriptText;

constexpr const char* kScriptPack = "misc/script.pk";
constexpr const char* kScriptFolder = "misc/script";
constexpr const char* kModuleExtension = ".ocb";

void AddModule(const std::string& name, std::span<const uint8_t> bytes, std::vector<TScriptText>& texts) {
  const auto found = translate::ModuleTexts(name, script::ParseModule(bytes));
  texts.insert(texts.end(), found.begin(), found.end());
}

// The pack is opened over the bytes read here, and the modules are parsed from spans of the same
// buffer, so it has to live through the loop.
void AddPack(const std::filesystem::path& path, std::vector<TScriptText>& texts) {
  const std::vector<uint8_t> bytes = tools::ReadFile(path);
  TPackArchive pack;
  if (!pack.OpenMemory(bytes)) throw tools::TToolError(path.string() + ": not a pack archive");
  for (int32_t i = 0; i < pack.Count(); ++i) {
    const std::string member = pack.NameAt(i);
    const TPackMember found = pack.Find(member);
    // Has to come before the subspan below, which does not check its range. One bad member stops
    // the whole extraction instead of leaving a gap in the template.
    if (!pack.Readable(i) || !found.found)
      throw tools::TToolError(path.string() + ": member \"" + member + "\" lies outside the file");
    const auto at =
        std::span(bytes).subspan(static_cast<size_t>(found.offset), static_cast<size_t>(found.size));
    // Member names are in code page 932, while the texts are listed under UTF-8 module names.
    AddModule(qelib::Cp932ToUtf8(script::ModuleNameOf(member)), at, texts);
  }
}

void AddLooseModules(const std::filesystem::path& folder, std::vector<TScriptText>& texts) {
  std::vector<std::filesystem::path> files;
  // Looks at this folder only, not at subfolders, and the extension must match exactly, letter
  // case included.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == kModuleExtension) files.push_back(entry.path());
  }
  // Directory iteration has no defined order; sorting keeps the template the same from run to run
  // and between machines.
  std::ranges::sort(files);
  // The module name is the file name without its extension, so "a.ocb" is listed as "a".
  for (const auto& file : files) AddModule(file.stem().string(), tools::ReadFile(file), texts);
}

void AddHints(const std::filesystem::path& path, std::vector<TScriptText>& texts) {
  const std::vector<uint8_t> bytes = tools::ReadFile(path);
  screens::THintTable table;
  std::string error;
  if (!screens::ParseHintTable(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                               table, error))
    throw tools::TToolError(path.string() + ": " + error);
  const auto found = translate::HintTexts(table);
  texts.insert(texts.end(), found.begin(), found.end());
}

}  // namespace

std::vector<TScriptText> GameTexts(const std::filesystem::path& gameFolder) {
  std::vector<TScriptText> texts;
  const bool packed = std::filesystem::is_regular_file(gameFolder / kScriptPack);
  const bool loose = std::filesystem::is_directory(gameFolder / kScriptFolder);
  // Either source is enough. The hint table is optional and cannot stand in for missing scripts.
  if (!packed && !loose)
    throw tools::TToolError(gameFolder.string() + ": no " + kScriptPack + " nor " + kScriptFolder +
                            " folder");
  if (packed) AddPack(gameFolder / kScriptPack, texts);
  if (loose) AddLooseModules(gameFolder / kScriptFolder, texts);
  if (std::filesystem::is_regular_file(gameFolder / screens::kHintFile))
    AddHints(gameFolder / screens::kHintFile, texts);
  std::set<std::string> seen;
  // The insert fails for a context seen before, so the first text stays and later ones go, even if
  // their wording differs. Packed modules were added first and thus win over loose ones.
  // PoTemplate writes the context as msgctxt, which should tell entries apart.
  std::erase_if(texts, [&](const TScriptText& text) { return !seen.insert(text.key.Context()).second; });
  return texts;
}

}  // namespace orvtr
