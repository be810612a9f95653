/*
 * Finds the translation files under the given roots, chooses a language and opens its file.
 * OpenTranslation runs the steps in order: it lists the languages, lets ChooseLanguage weigh the
 * command line against the environment, then looks up the path. When no language is chosen or its
 * file is not found, it returns a default translator.
 */
#include "translate/languages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace translate {

namespace {

// "de_AT.UTF-8@euro" as the codes to try: "de_AT", then "de".
std::vector<std::string> Candidates(std::string locale) {
  // Without a "." or "@" the search gives npos, and substr then keeps the whole name.
  locale = locale.substr(0, locale.find_first_of(".@"));
  std::vector<std::string> codes;
  if (locale.empty() || locale == "C" || locale == "POSIX") return codes;
  codes.push_back(locale);
  if (const size_t region = locale.find('_'); region != std::string::npos)
    codes.push_back(locale.substr(0, region));
  return codes;
}

}  // namespace

std::vector<std::string> FindLanguages(const std::vector<std::filesystem::path>& roots) {
  std::vector<std::string> languages;
  for (const auto& root : roots) {
    std::error_code error;
    // With the error code, a root that has no translation folder yields an empty range instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(root / kTranslationFolder, error)) {
      if (entry.path().extension() == kTranslationExtension)
        languages.push_back(entry.path().stem().string());
    }
  }
  // unique removes only neighbouring duplicates, so a language present in several roots has to be
  // sorted together first.
  std::ranges::sort(languages);
  languages.erase(std::unique(languages.begin(), languages.end()), languages.end());
  return languages;
}

std::optional<std::filesystem::path> TranslationFile(const std::vector<std::filesystem::path>& roots,
                                                     const std::string& language) {
  // The first root that holds the file wins, so the order of roots is their priority.
  for (const auto& root : roots) {
    const auto path = root / kTranslationFolder / (language + kTranslationExtension);
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) return path;
  }
  return std::nullopt;
}

std::string ChooseLanguage(const std::string& commandLine, const std::string& languageVariable,
                           const std::string& messagesVariable, const std::vector<std::string>& available) {
  // Taken without a look at the available languages, so that OpenTranslation can report a missing
  // one by name.
  if (!commandLine.empty()) return commandLine;
  std::vector<std::string> wanted;
  // "de_AT:fr" adds de_AT, de and fr in that order. An empty variable passes through once and adds
  // nothing.
  for (size_t start = 0; start <= languageVariable.size();) {
    const size_t end = std::min(languageVariable.find(':', start), languageVariable.size());
    for (auto& code : Candidates(languageVariable.substr(start, end - start))) wanted.push_back(code);
    start = end + 1;
  }
  for (auto& code : Candidates(messagesVariable)) wanted.push_back(code);
  for (const auto& code : wanted) {
    // The order of wishes decides, not the order of available languages.
    if (std::ranges::find(available, code) != available.end()) return code;
  }
  return {};
}

TTranslator OpenTranslation(const std::string& commandLine, const std::vector<std::filesystem::path>& roots,
                            TReport report) {
  const auto variable = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value ? value : "");
  };
  const std::string language =
      ChooseLanguage(commandLine, variable("LANGUAGE"), variable("LC_MESSAGES"), FindLanguages(roots));
  if (language.empty()) return {};
  const auto file = TranslationFile(roots, language);
  if (!file) {
    // The fallback to stderr is set only for this message; otherwise the translator receives
    // report as the caller passed it, even when empty.
    if (!report) report = [](const std::string& text) { std::fprintf(stderr, "orv: %s\n", text.c_str()); };
    std::string folders;
    for (const auto& root : roots)
      folders += (folders.empty() ? "" : " nor in ") + (root / kTranslationFolder).string();
    report("no translation \"" + language + "\" in " + folders + "; playing the original");
    return {};
  }
  return TTranslator(language, *file, std::move(report));
}

}  // namespace translate
