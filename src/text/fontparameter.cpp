#include "text/fontparameter.h"

#include <algorithm>

#include "config/settings.h"

std::vector<TFontParameter> MakeFontParameters(float renderScale, int32_t fontWidth,
                                               const qelib::TString& fontName, int32_t fontDecoration) {
  std::vector<TFontParameter> parameters(kFontSlotCount);
  for (int32_t i = 0; i < kFontSlotCount; ++i) {
    TFontParameter& p = parameters[size_t(i)];
    const float size = float(kFontBaseSizes[size_t(i)]) * renderScale;
    // A scale that leaves less than one pixel still gets a drawable cell.
    p.width = p.height = size >= 1.0f && size < 4096.0f ? int32_t(size) : 1;
    p.strikes = StrikesForFontWidth(fontWidth);
    p.faceName = fontName;
    p.decoration = DecorationForSetting(fontDecoration);
  }
  return parameters;
}

bool CheckFontSetting(const std::vector<qelib::TString>& families, qelib::TString& fontName,
                      int32_t& fontWidth) {
  // The default name is no installed family, yet always stands for a face:
  // the one the rasteriser picks for it, at the width the player chose.
  if (fontName == kDefaultFontName) return false;
  if (std::find(families.begin(), families.end(), fontName) != families.end()) return false;
  fontName = kDefaultFontName;
  fontWidth = 0;
  return true;
}
