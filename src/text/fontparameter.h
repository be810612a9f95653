#pragma once
// The settings of one font slot, and how the slots are filled at start-up
// and when the player picks another font, width or decoration.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "qelib/tstring.h"

constexpr int32_t kFontSlotCount = 7;
// Glyph cell sizes of the slots on the 1280 x 720 reference screen.
constexpr std::array<int32_t, kFontSlotCount> kFontBaseSizes = {28, 32, 20, 20, 24, 16, 24};
constexpr int32_t kDefaultGlyphCapacity = 2048;
// The slots of reading text (message text, choice labels, backlog) have
// twins after the game's slots that draw the same text at the reader's text
// size, outlined in high contrast. The game's slots keep their size, so
// every other screen that shares them is unchanged.
constexpr int32_t kReadingSlotCount = 3;
constexpr int32_t kAllFontSlotCount = kFontSlotCount + kReadingSlotCount;

enum TFontDecoration : int32_t {
  kDecorationNone = 0,
  kDecorationShadow = 1,
  kDecorationFrame = 2,
};

struct TFontParameter {
  int32_t width = 24;
  int32_t height = 24;
  // Extra passes at quarter-pixel offsets that embolden the glyphs.
  int32_t strikes = 0;
  int32_t capacity = kDefaultGlyphCapacity;
  // Code page 932; no value means "MS Gothic".
  std::optional<qelib::TString> faceName;
  int32_t decoration = kDecorationShadow;
};

// FontWidth 0 draws two passes, 1 draws six.
constexpr int32_t StrikesForFontWidth(int32_t fontWidth) { return fontWidth * 4 + 1; }
// Only shadow and frame are decorations; any other setting means none.
constexpr int32_t DecorationForSetting(int32_t fontDecoration) {
  return fontDecoration == kDecorationShadow || fontDecoration == kDecorationFrame ? fontDecoration
                                                                                   : kDecorationNone;
}

// The parameters of every slot and twin for a render scale and the font
// settings; the twins take the text size (percent) and, in high contrast,
// the outline.
std::vector<TFontParameter> MakeFontParameters(float renderScale, int32_t fontWidth,
                                               const qelib::TString& fontName, int32_t fontDecoration,
                                               int32_t textSize = 100, bool highContrast = false);
// The twin of a reading slot; other slots have none and stay themselves.
int32_t TwinFontSlot(int32_t slot);

// Keeps the font settings usable: a FontName that is neither the default
// name nor a listed family becomes the default name with FontWidth 0. True
// when something was changed.
bool CheckFontSetting(const std::vector<qelib::TString>& families, qelib::TString& fontName,
                      int32_t& fontWidth);
