#pragma once
// Every text a player reads in a game folder: the modules of its script pack
// (misc/script.pk, in entry order) and of its loose script folder
// (misc/script/*.ocb, by name), then its hint board table (misc/hints.txt).
// A text found twice (a module both packed and loose) is listed once.
#include <filesystem>
#include <vector>

#include "translate/scripttexts.h"

namespace orvtr {

// Fails with a TToolError naming the file when the folder has no scripts, a
// pack cannot be read, or the hint table is malformed.
std::vector<translate::TScriptText> GameTexts(const std::filesystem::path& gameFolder);

}  // namespace orvtr
