#pragma once
// Mask combination: a picture cut out through a grey mask image. Each mask
// pixel's luminance (B + 4G + 2R) / 7 goes through a ramp that is 0 at or
// below the lower threshold, 255 at or above the upper one and linear
// between; the destination pixel becomes the source pixel with that
// coverage. The mask's own coverage is ignored, only its colours count.
#include <array>
#include <cstdint>

#include "graphics/imageslots.h"

namespace graphics {

// The coverage ramp over the 256 luminances.
std::array<uint8_t, 256> MaskRamp(int32_t lower, int32_t upper);

// Turns a loaded mask into a grey picture of its luminances, a palette of
// the 256 greys and one index byte per pixel, so each frame of a wipe reads
// a quarter of the bytes and decodes nothing. The combination through it
// gives the same result. Other slots stay as they are.
void PrepareMask(TImageSlots& slots, int32_t mask);

// Rewrites the destination slot's pixels under the mask slot's image from
// the source slot; pixels outside any of the three images stay as they
// are. The destination must hold a direct image (a screen copy); it becomes
// an alpha image, its tiles sorted by what the mask left of them. False, and nothing changed, when a
// slot is empty or the destination is not a direct image.
bool MaskCombine(TImageSlots& slots, int32_t destination, int32_t source, int32_t mask, int32_t lower,
                 int32_t upper);

}  // namespace graphics
