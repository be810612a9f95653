#include <fontconfig/fontconfig.h>

#include "platform/sdl/sdlcontext.h"

namespace platform {

std::string FindJapaneseUiFont() {
  std::string path;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return path;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("MS Gothic:lang=ja"));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<char*>(file);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return path;
}

std::string MenuLabel(const std::string& text, std::string* shortcut) {
  std::string label;
  const size_t tab = text.find('\t');
  for (size_t i = 0; i < std::min(tab, text.size()); ++i) {
    if (text[i] != '&') label += text[i];
  }
  if (shortcut) *shortcut = tab == std::string::npos ? std::string() : text.substr(tab + 1);
  return label;
}

}  // namespace platform
