/*
 * Scales lengths by a clamped percentage and refits column counts to the scaled pitch, with 64-bit
 * products against overflow.
 */
#include "text/textscale.h"

#include <algorithm>

TTextScale::TTextScale(int32_t requested)
    : percent(std::clamp(requested, kDefaultTextSize, kLargestTextSize)) {}

int32_t TTextScale::Scale(int32_t units) const {
  return int32_t((int64_t(units) * percent + kDefaultTextSize / 2) / kDefaultTextSize);
}

int32_t TTextScale::Columns(int32_t columns, int32_t pitch) const {
  const int32_t scaledPitch = Scale(pitch);
  if (scaledPitch <= 0) return std::max(1, columns);
  // 30 columns at pitch 28 and 150 % give 840 / 42 = 20.
  return std::max(1, int32_t(int64_t(columns) * pitch / scaledPitch));
}
