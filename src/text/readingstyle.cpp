/*
 * Applies the player's text size and contrast to font slots and decorations; both are read at
 * construction, so changed settings need a new style.
 */
#include "text/readingstyle.h"

#include "config/settings.h"
#include "text/fontparameter.h"

TReadingStyle::TReadingStyle(const TSettings& settings)
    : scale(settings.TextSize), highContrast(settings.HighContrast) {}

int32_t TReadingStyle::FontSlot(int32_t slot) const { return Changed() ? TwinFontSlot(slot) : slot; }

int32_t TReadingStyle::Decoration(int32_t decoration) const {
  return highContrast ? int32_t(kDecorationFrame) : decoration;
}
