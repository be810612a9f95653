/*
 * Runs fontconfig's substitution and matching over a caller's pattern and copies out the file and
 * face index of the result.
 */
#include "platform/fonts/fontmatch.h"

namespace platform {

bool MatchFontFile(FcPattern* pattern, std::string& file, int& index) {
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* path = nullptr;
  const bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
  // The string belongs to the match, so it is copied before the match is destroyed.
  if (found) file = reinterpret_cast<const char*>(path);
  if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  FcPatternDestroy(match);
  return found;
}

}  // namespace platform
