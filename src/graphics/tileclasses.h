#pragma once
// The per-tile opacity map the composer uses to skip work: a region is opaque
// when every tile it touches is 255 (or there is no map) and transparent when
// every tile it touches is 0.
#include "graphics/blendtables.h"
#include "graphics/timage.h"

namespace graphics {

// Builds the map of an image after loading or copying: none without alpha or
// in form 4, 128 everywhere for direct pixels, classified from the coverage
// of every pixel for the other forms (a corrupt row counts as mixed).
void BuildTileClasses(TImage& image, const TBlendTables& tables);

// True when every tile touching the image rectangle is opaque (or no map).
bool RegionOpaque(const TImage& image, int32_t left, int32_t top, int32_t w, int32_t h);
// True when every tile touching the image rectangle is transparent.
bool RegionTransparent(const TImage& image, int32_t left, int32_t top, int32_t w, int32_t h);

}  // namespace graphics
