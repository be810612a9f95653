#pragma once
// The reader's text size as the one factor every text layout reads. The
// message window, the choice rows and the backlog multiply their glyph
// sizes, pitches and line heights by it and wrap into as many columns as
// still fit their width; the game's own layout is the factor 1 (100 %).
// The size is for display only: nothing saved depends on it.
#include <cstdint>

#include "config/settings.h"

class TTextScale {
public:
  // A size outside 100 … 200 % is taken as the nearer end.
  explicit TTextScale(int32_t percent = kDefaultTextSize);

  int32_t Percent() const { return percent; }
  bool IsDefault() const { return percent == kDefaultTextSize; }
  float Factor() const { return float(percent) / float(kDefaultTextSize); }
  // A length in design units at this size, rounded to the nearest unit.
  int32_t Scale(int32_t units) const;
  // How many characters at the scaled pitch fit in the width of columns
  // characters at pitch; at least one.
  int32_t Columns(int32_t columns, int32_t pitch) const;

private:
  int32_t percent;
};
