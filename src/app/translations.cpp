/*
 * Keeps the list of languages found in the folders and the one translator being played, with menu
 * item 0 standing for the game's own language. The list is cut to leave room for that item. Play
 * assigns into the same translator object, so references from Played() stay valid.
 */
#include "app/translations.h"

#include <algorithm>

#include "resources/commandids.h"
#include "translate/languages.h"

namespace {

constexpr const char* kOwnLanguageItem = "日本語 (original)";

}  // namespace

TTranslations::TTranslations(std::vector<std::filesystem::path> folders, const std::string& requested,
                             bool fromEnvironment, translate::TReport reporter)
    : roots(std::move(folders)), languages(translate::FindLanguages(roots)), report(std::move(reporter)) {
  // The menu has room for so many.
  if (languages.size() >= static_cast<size_t>(cmd::kLanguageItems)) languages.resize(cmd::kLanguageItems - 1);
  if (!requested.empty() || fromEnvironment) played = translate::OpenTranslation(requested, roots, report);
}

std::vector<std::string> TTranslations::MenuItems() const {
  std::vector<std::string> items = {kOwnLanguageItem};
  items.insert(items.end(), languages.begin(), languages.end());
  return items;
}

// Language index 2 is item 3; a played language that is not in the list shows as item 0.
int32_t TTranslations::PlayedItem() const {
  const auto found = std::ranges::find(languages, played.Language());
  return found == languages.end() ? 0 : static_cast<int32_t>(found - languages.begin()) + 1;
}

void TTranslations::Play(int32_t item) {
  if (item <= 0 || item > static_cast<int32_t>(languages.size())) {
    played = {};
    return;
  }
  const std::string& language = languages[static_cast<size_t>(item - 1)];
  // When the language's file is not found, the current translation goes on playing.
  if (const auto file = translate::TranslationFile(roots, language)) played = {language, *file, report};
}
