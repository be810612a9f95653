#pragma once
// Whole-image colour transforms: the three-colour tone with its speckle
// field, and per-channel curves.
#include <cstdint>

#include "graphics/blendtables.h"
#include "graphics/timage.h"

namespace graphics {

// Maps every pixel's luminance onto a ramp c0 -> c1 -> c2 (0x00RRGGBB); a
// non-zero strength lifts speckles of the picture towards white.
void ApplyColourTone(TImage& image, const TBlendTables& tables, uint32_t c0, uint32_t c1, uint32_t c2,
                     float strength);

// Replaces each colour byte by its channel's curve (i / 255)^g * 255; a
// negative g gives the inverted curve.
void ApplyChannelCurves(TImage& image, const TBlendTables& tables, float gR, float gG, float gB);

}  // namespace graphics
