#include "text/fontparameter.h"

#include <algorithm>

#include "config/settings.h"
#include "text/textscale.h"

namespace {

TFontParameter SlotParameter(int32_t baseSize, float scale, int32_t fontWidth, const qelib::TString& fontName,
                             int32_t decoration) {
  TFontParameter p;
  const float size = float(baseSize) * scale;
  // A scale that leaves less than one pixel still gets a drawable cell.
  p.width = p.height = size >= 1.0f && size < 4096.0f ? int32_t(size) : 1;
  p.strikes = StrikesForFontWidth(fontWidth);
  p.faceName = fontName;
  p.decoration = decoration;
  return p;
}

}  // namespace

std::vector<TFontParameter> MakeFontParameters(float renderScale, int32_t fontWidth,
                                               const qelib::TString& fontName, int32_t fontDecoration,
                                               int32_t textSize, bool highContrast) {
  std::vector<TFontParameter> parameters;
  const int32_t decoration = DecorationForSetting(fontDecoration);
  for (int32_t i = 0; i < kFontSlotCount; ++i)
    parameters.push_back(
        SlotParameter(kFontBaseSizes[size_t(i)], renderScale, fontWidth, fontName, decoration));
  const float twinScale = renderScale * TTextScale(textSize).Factor();
  const int32_t twinDecoration = highContrast ? int32_t(kDecorationFrame) : decoration;
  for (int32_t i = 0; i < kReadingSlotCount; ++i) {
    parameters.push_back(
        SlotParameter(kFontBaseSizes[size_t(i)], twinScale, fontWidth, fontName, twinDecoration));
  }
  return parameters;
}

int32_t TwinFontSlot(int32_t slot) {
  return slot >= 0 && slot < kReadingSlotCount ? kFontSlotCount + slot : slot;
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
