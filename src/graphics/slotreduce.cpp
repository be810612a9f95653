/*
 * Copies a slot's picture to another slot and pixelates it there by averaging square blocks of
 * direct pixels.
 */
#include "graphics/slotreduce.h"

#include <algorithm>

#include "graphics/pixel.h"

namespace graphics {

namespace {

// Every block of side n becomes the mean of its pixels, byte by byte.
void Coarsen(TImage& image, int32_t n) {
  const int32_t w = image.width, h = image.height;
  for (int32_t by = 0; by < h; by += n) {
    const int32_t bh = std::min(n, h - by);
    for (int32_t bx = 0; bx < w; bx += n) {
      // Blocks at the right edge may be cut short: with n 32 and a width of 100 the last is 4
      // pixels wide and averages just those.
      const int32_t bw = std::min(n, w - bx);
      uint64_t sum[4] = {};
      for (int32_t y = by; y < by + bh; ++y) {
        const uint32_t* row = &image.pixels[size_t(y) * size_t(w) + size_t(bx)];
        for (int32_t x = 0; x < bw; ++x) {
          for (int32_t i = 0; i < 4; ++i) sum[i] += (row[x] >> (8 * i)) & 0xFF;
        }
      }
      const uint64_t count = uint64_t(bw) * uint64_t(bh);
      const uint32_t mean = MakePixel(uint32_t(sum[0] / count), uint32_t(sum[1] / count),
                                      uint32_t(sum[2] / count), uint32_t(sum[3] / count));
      for (int32_t y = by; y < by + bh; ++y) {
        std::fill_n(&image.pixels[size_t(y) * size_t(w) + size_t(bx)], bw, mean);
      }
    }
  }
}

}  // namespace

void ReduceSlot(TImageSlots& slots, int32_t destination, int32_t source, int32_t level, int32_t strength) {
  const TImageSet* from = slots.Slot(source);
  if (!from || from->Empty() || !slots.Slot(destination)) return;
  slots.CopySlot(destination, source);
  slots.Expand(destination, 0);
  TImage& image = slots.Slot(destination)->First();
  // Coarsen works on image.pixels, which coded forms don't use, so a picture still coded here
  // stays as copied.
  if (image.form != kFormDirect || !image.HasPixels()) return;
  // Level 3 with strength 1 gives shift 3, blocks of 8 pixels; a negative shift clamps to 0 and
  // leaves the plain copy.
  const int32_t shift = std::clamp(level + strength - 1, 0, kLargestReduceShift);
  if (shift == 0) return;
  Coarsen(image, 1 << shift);
  // A block can average opaque with transparent pixels, so the old classes may no longer hold.
  if (!image.tileClasses.empty()) std::fill(image.tileClasses.begin(), image.tileClasses.end(), kTileMixed);
}

}  // namespace graphics
