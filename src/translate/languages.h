#pragma once
// Where translations live and which one to play: a file "LL.po" in the
// game folder's "translations" folder or in the user's data folder's; the
// language comes from the command line, else from LANGUAGE or LC_MESSAGES.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "translate/translator.h"

namespace translate {

constexpr const char* kTranslationFolder = "translations";
constexpr const char* kTranslationExtension = ".po";

// The language codes of every translation file in the folders (each
// "translations" inside them), sorted, each once.
std::vector<std::string> FindLanguages(const std::vector<std::filesystem::path>& roots);

// The file of a language: the first root that has one.
std::optional<std::filesystem::path> TranslationFile(const std::vector<std::filesystem::path>& roots,
                                                     const std::string& language);

// The language to play: the switch's when given (even one without a file,
// so that its absence is reported), else the first of LANGUAGE's list and
// then LC_MESSAGES for which a translation exists ("de_AT.UTF-8" tries
// "de_AT", then "de"); empty for the game's own language.
std::string ChooseLanguage(const std::string& commandLine, const std::string& languageVariable,
                           const std::string& messagesVariable, const std::vector<std::string>& available);

// The translation a start plays: ChooseLanguage over the files found, with
// the environment's LANGUAGE and LC_MESSAGES. A language asked for without a
// file is reported and the original is played.
TTranslator OpenTranslation(const std::string& commandLine, const std::vector<std::filesystem::path>& roots,
                            TReport report);

}  // namespace translate
