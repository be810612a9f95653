#pragma once
// The face fontconfig chooses for a pattern: its file and the index of the
// face in it.
#include <fontconfig/fontconfig.h>

#include <string>

namespace platform {

// Fills in the pattern's defaults, matches it and destroys it. False when
// nothing matches or the match names no file.
bool MatchFontFile(FcPattern* pattern, std::string& file, int& index);

}  // namespace platform
