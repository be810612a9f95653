#pragma once
// The two drawing primitives: the image blit with its source clipping and the
// rectangle fill, onto a 32-bit screen of screenWidth x screenHeight pixels
// with a pitch of screenWidth pixels.
#include <cstdint>

#include "graphics/blendtables.h"
#include "graphics/timage.h"

namespace graphics {

// A blit after clipping: destination position, offset into the image, size.
struct TClippedBlit {
  int32_t dx = 0, dy = 0;
  int32_t ox = 0, oy = 0;
  int32_t width = 0, height = 0;
};

// Clips a blit whose source position is in canvas coordinates (a width or
// height of 0 means up to the image's edge). False when nothing is left.
bool ClipBlit(const TImage& image, int32_t screenWidth, int32_t screenHeight, int32_t dx, int32_t dy,
              int32_t sx, int32_t sy, int32_t width, int32_t height, TClippedBlit& out);

void BlitImage(const TImage& image, const TBlendTables& tables, uint32_t* screen, int32_t screenWidth,
               int32_t screenHeight, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t width,
               int32_t height, float opacity, int32_t mode);

// colour is 0x00RRGGBB.
void FillRect(const TBlendTables& tables, uint32_t* screen, int32_t screenWidth, int32_t screenHeight,
              int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour, float opacity,
              int32_t mode);

}  // namespace graphics
