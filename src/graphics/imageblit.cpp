/*
 * Draws one image or one flat rectangle onto a 32-bit screen buffer. A blit first settles how to
 * blend, then clips each axis on its own, and only then forms pointers from the clipped numbers.
 * Direct pixels are blended straight from the image, while coded forms are decoded row by row into
 * a scratch buffer first. Input that leaves nothing to draw returns without touching the screen.
 */
#include "graphics/imageblit.h"

#include <algorithm>
#include <vector>

#include "graphics/blendrow.h"
#include "graphics/pixel.h"
#include "graphics/rowdecoder.h"

namespace graphics {
namespace {

// Moves one axis of the source into the image and onto the screen.
// Works in 64 bits so that no caller's coordinates can overflow.
bool ClipAxis(int64_t origin, int64_t imageSize, int64_t screenSize, int32_t& dOut, int32_t& sOut,
              int32_t& sizeOut) {
  // The three references are read as input here and written back only on success. With origin 10,
  // an image 50 wide, d = 5, s = 0 and size 0, size becomes 60, then the gap before the image
  // moves d to 15 and cuts size to 50.
  int64_t d = dOut, s = sOut, size = sizeOut;
  if (size == 0) size = imageSize + origin - s;
  if (s < origin) {
    d += origin - s;
    size -= origin - s;
    s = 0;
  } else {
    s -= origin;
  }
  // Must follow the origin step, which can raise d back onto the screen. A d of -8 skips 8 source
  // pixels and shortens the size by 8.
  if (d < 0) {
    s -= d;
    size += d;
    d = 0;
  }
  size = std::min({size, imageSize - s, screenSize - d});
  if (size <= 0 || s < 0 || s >= imageSize) return false;
  dOut = int32_t(d);
  sOut = int32_t(s);
  sizeOut = int32_t(size);
  return true;
}

bool IsBlendMode(int32_t mode) { return mode == kBlendNormal || mode == kBlendAdditive; }

// The blend row for an opacity clamped to 0..1; false when nothing draws.
bool BlendCaseFor(bool alpha, int32_t mode, float opacity, TBlendCase& out) {
  // The comparison is written negated so that a NaN opacity also draws nothing.
  if (!IsBlendMode(mode) || !(opacity > 0.0f)) return false;
  out.alpha = alpha;
  out.mode = mode;
  out.full = opacity >= 1.0f;
  // Truncates: an opacity of 0.5 gives 127.5 and so k = 127.
  out.k = out.full ? 255 : static_cast<uint32_t>(opacity * 255.0f);
  return true;
}

}  // namespace

bool ClipBlit(const TImage& image, int32_t screenWidth, int32_t screenHeight, int32_t dx, int32_t dy,
              int32_t sx, int32_t sy, int32_t width, int32_t height, TClippedBlit& out) {
  if (!ClipAxis(image.x, image.width, screenWidth, dx, sx, width)) return false;
  if (!ClipAxis(image.y, image.height, screenHeight, dy, sy, height)) return false;
  out = TClippedBlit{dx, dy, sx, sy, width, height};
  return true;
}

void BlitImage(const TImage& image, const TBlendTables& tables, uint32_t* screen, int32_t screenWidth,
               int32_t screenHeight, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t width,
               int32_t height, float opacity, int32_t mode) {
  TBlendCase blend;
  if (screen == nullptr || !image.HasPixels() || !BlendCaseFor(image.alpha, mode, opacity, blend)) return;
  if (image.form == kFormPaletteDelta && image.alpha) return;
  TClippedBlit clip;
  if (!ClipBlit(image, screenWidth, screenHeight, dx, dy, sx, sy, width, height, clip)) return;
  uint32_t* dst = screen + size_t(clip.dy) * size_t(screenWidth) + size_t(clip.dx);
  if (image.form == kFormDirect) {
    const uint32_t* src = image.pixels.data() + size_t(clip.oy) * size_t(image.width) + size_t(clip.ox);
    // Whole rows of an image as wide as the screen are one block.
    if (clip.width == screenWidth && image.width == screenWidth) {
      // A clipped width equal to both widths forces clip.dx and clip.ox to 0, so the rows follow
      // one another without gaps in both buffers.
      BlendRow(dst, src, clip.width * clip.height, blend, tables);
      return;
    }
    for (int32_t r = 0; r < clip.height; ++r, dst += screenWidth, src += image.width) {
      BlendRow(dst, src, clip.width, blend, tables);
    }
    return;
  }
  // Kept between calls to save an allocation per blit, and one per thread so that parallel blits
  // do not share a row.
  static thread_local std::vector<uint32_t> scratch;
  scratch.resize(size_t(clip.width));
  for (int32_t r = 0; r < clip.height; ++r, dst += screenWidth) {
    // A row whose coded data is corrupt is left undrawn.
    if (DecodeRowSegment(image, tables, clip.oy + r, clip.ox, clip.width, scratch.data())) {
      BlendRow(dst, scratch.data(), clip.width, blend, tables);
    }
  }
}

void FillRect(const TBlendTables& tables, uint32_t* screen, int32_t screenWidth, int32_t screenHeight,
              int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour, float opacity,
              int32_t mode) {
  const int32_t left = std::max(0, x), top = std::max(0, y);
  // Added in 64 bits so that a huge width cannot wrap. With x = -10 and width 30 the filled
  // columns are 0 to 19.
  const int64_t right = std::min<int64_t>(screenWidth, int64_t(x) + width);
  const int64_t bottom = std::min<int64_t>(screenHeight, int64_t(y) + height);
  if (screen == nullptr || left >= right || top >= bottom || !IsBlendMode(mode)) return;
  const int32_t n = int32_t(right - left);
  uint32_t* row = screen + size_t(top) * size_t(screenWidth) + size_t(left);
  const float clamped = opacity > 0.0f ? std::min(opacity, 1.0f) : 0.0f;
  if (mode == kBlendAdditive) {
    // Opacity is worked into the colour once, before the rows: a channel of 200 at 0.5 adds 100 to
    // each pixel.
    auto channel = [&](uint32_t c) { return static_cast<uint32_t>(float(c) * clamped); };
    const uint32_t scaled =
        MakePixel(channel(PixelB(colour)), channel(PixelG(colour)), channel(PixelR(colour)), 0);
    for (int32_t r = top; r < bottom; ++r, row += screenWidth) FillRowAdditive(row, n, scaled, tables);
    return;
  }
  // Normal fills clamp their opacity like everything else: an integer
  // opacity outside 0..255 would index past the product table.
  if (!(opacity > 0.0f)) return;
  const uint32_t k = opacity >= 1.0f ? 255 : static_cast<uint32_t>(opacity * 255.0f);
  for (int32_t r = top; r < bottom; ++r, row += screenWidth) {
    if (k == 255 && opacity >= 1.0f) {
      FillRowOpaque(row, n, colour);
    } else {
      FillRowBlend(row, n, colour, k, tables);
    }
  }
}

}  // namespace graphics
