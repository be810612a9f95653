#pragma once
// How reading text (the message window, the choice rows, the backlog) is
// drawn for the player's text size and contrast: the scale its layout
// reads, the font slot its glyphs come from, its colour and decoration, and
// the colours of the opaque backgrounds of high contrast.
#include <cstdint>

#include "text/textscale.h"

class TSettings;

// High contrast: white text with a black outline on an opaque dark fill; the
// selected choice row is a dark blue.
constexpr uint32_t kContrastText = 0xFFFFFF;
constexpr uint32_t kContrastFill = 0x000000;
constexpr uint32_t kContrastSelection = 0x20306C;
constexpr uint32_t kContrastDisabled = 0xA0A0A0;

class TReadingStyle {
public:
  explicit TReadingStyle(const TSettings& settings);

  const TTextScale& Scale() const { return scale; }
  bool HighContrast() const { return highContrast; }
  // Whether the text leaves the game's own look.
  bool Changed() const { return highContrast || !scale.IsDefault(); }
  // The slot glyphs of a game font slot come from: its twin while the text is
  // scaled or outlined.
  int32_t FontSlot(int32_t slot) const;
  // White in high contrast, else the colour given.
  uint32_t Colour(uint32_t colour) const { return highContrast ? kContrastText : colour; }
  // The outline in high contrast, else the decoration given.
  int32_t Decoration(int32_t decoration) const;

private:
  TTextScale scale;
  bool highContrast;
};
