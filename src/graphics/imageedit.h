#pragma once
// Operations that rewrite one image's pixels: expansion to direct pixels,
// mirroring, the two coverage ramps and the coverage rectangle.
#include <cstdint>

#include "graphics/blendtables.h"
#include "graphics/timage.h"

namespace graphics {

// Turns the image into form 0. A corrupt row comes out transparent (black
// without alpha). An alpha form-4 image cannot be drawn and stays as it is.
void ExpandImage(TImage& image, const TBlendTables& tables);

// Expands, then mirrors left-right and/or top-bottom in place.
void FlipImage(TImage& image, const TBlendTables& tables, bool horizontal, bool vertical);

// Replaces the coverage of a canvas rectangle of a form-0 image by a linear
// ramp from p0 to p1 (raised to the power g) across its columns
// (horizontal) or rows; f1 and f2 choose whether the ramp's first and last
// steps reach p0 and p1 exactly.
void CoverageRamp(TImage& image, bool horizontal, int32_t x, int32_t y, int32_t width, int32_t height,
                  float p0, float p1, float g, bool f1, bool f2);

// Sets the coverage of a canvas rectangle of a form-0 image to opacity p,
// keeping the colour bytes.
void SetCoverageRect(TImage& image, int32_t x, int32_t y, int32_t width, int32_t height, float p);

// The inverted alpha for opacity p under exponent g: 255 at or below 0, 0 at
// or above 1.
uint32_t InvertedAlphaFor(float p, float g);

}  // namespace graphics
