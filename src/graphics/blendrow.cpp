/*
 * Blends or fills one row of 32-bit pixels. BlendRow, FillRowBlend and FillRowAdditive pick the
 * AVX2, SSE2 or table form from t.features. The table forms read floor(a * b / 255) from
 * t.product, where the 256 entries starting at a << 8 belong to one factor a, so a pointer to them
 * turns a multiplication into a byte lookup. A source's fourth byte is inverse coverage, 0 for
 * opaque and 255 for transparent, and its colours are added without being multiplied by coverage.
 */
#include "graphics/blendrow.h"

#include <algorithm>
#include <cstring>

#include "graphics/pixel.h"

namespace graphics {
namespace {

// Applies op to the three colour bytes of d (with the matching byte of s)
// and returns them; the fourth byte is the caller's.
template <class Op>
uint32_t Colours(uint32_t d, uint32_t s, Op&& op) {
  // op can return up to 510, and a value above 255 would spill into the neighbouring byte when the
  // pixel is packed.
  const uint32_t b = std::min<uint32_t>(255, op(PixelB(d), PixelB(s)));
  const uint32_t g = std::min<uint32_t>(255, op(PixelG(d), PixelG(s)));
  const uint32_t r = std::min<uint32_t>(255, op(PixelR(d), PixelR(s)));
  return MakePixel(b, g, r, 0);
}

bool SameColour(uint32_t a, uint32_t b) { return ((a ^ b) & kColourMask) == 0; }

void NormalRow(uint32_t* dst, const uint32_t* src, int32_t n, const TBlendCase& c, const TBlendTables& t) {
  const uint8_t* tk = &t.product[c.k << 8];
  const uint8_t* tInverseK = &t.product[(255 - c.k) << 8];
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t s = src[i];
    const uint32_t ia = PixelX(s);
    if (c.alpha && ia == kFullyTransparent) continue;
    const uint32_t d = dst[i];
    if (c.alpha && c.full) {
      if (ia == kFullyOpaque) {
        dst[i] = s;
        continue;
      }
      const uint8_t* tia = &t.product[ia << 8];
      // With ia = 128, a destination byte of 200 and a source byte of 50 give floor(200 * 128 /
      // 255) + 50 = 150. The fourth bytes add modulo 256, so 200 + 100 is stored as 44.
      dst[i] = Colours(d, s, [&](uint32_t dc, uint32_t sc) { return tia[dc] + sc; }) |
               (((PixelX(d) + ia) & 0xFF) << 24);
    } else if (c.alpha) {
      // The destination keeps 255 minus the coverage scaled by k: k = 128 and ia = 55 give 255 -
      // floor(128 * 200 / 255) = 155.
      const uint8_t* tia = &t.product[(255 - tk[255 - ia]) << 8];
      dst[i] = Colours(d, s, [&](uint32_t dc, uint32_t sc) { return tia[dc] + tk[sc]; }) | (d & ~kColourMask);
    } else if (!SameColour(s, d)) {
      // Equal colours are skipped because both products round down: 100 over 100 at k = 128 would
      // give 49 + 50 = 99. A blended pixel gets a fourth byte of 0, a skipped one keeps its own.
      dst[i] = Colours(d, s, [&](uint32_t dc, uint32_t sc) { return tInverseK[dc] + tk[sc]; });
    }
  }
}

void AdditiveRow(uint32_t* dst, const uint32_t* src, int32_t n, const TBlendCase& c, const TBlendTables& t) {
  const uint8_t* tk = &t.product[c.k << 8];
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t s = src[i];
    const uint32_t ia = PixelX(s);
    if (c.alpha && ia == kFullyTransparent) continue;
    const uint32_t d = dst[i];
    // Equal colours are left as they are here, not doubled: 0x40 on 0x40 stays 0x40. At partial
    // opacity they are added as usual.
    if (c.alpha && c.full && SameColour(s, d)) continue;
    const uint32_t sum = c.full ? Colours(d, s, [](uint32_t dc, uint32_t sc) { return dc + sc; })
                                : Colours(d, s, [&](uint32_t dc, uint32_t sc) { return dc + tk[sc]; });
    // With alpha the fourth byte takes the source's; an opaque image's full
    // row does the same, and a partial one keeps the destination's.
    const uint32_t x = (c.alpha || c.full) ? (s & ~kColourMask) : (d & ~kColourMask);
    dst[i] = sum | x;
  }
}

}  // namespace

void BlendRowTable(uint32_t* dst, const uint32_t* src, int32_t n, const TBlendCase& blend,
                   const TBlendTables& t) {
  if (blend.mode == kBlendAdditive) {
    AdditiveRow(dst, src, n, blend, t);
  } else if (!blend.alpha && blend.full) {
    // memmove allows the two rows to overlap; the fourth byte is copied too.
    std::memmove(dst, src, size_t(n) * 4);
  } else {
    NormalRow(dst, src, n, blend, t);
  }
}

void BlendRow(uint32_t* dst, const uint32_t* src, int32_t n, const TBlendCase& blend, const TBlendTables& t) {
  // A negative n must stop here, since the copy in BlendRowTable would turn it into a huge size_t.
  if (n <= 0 || (blend.mode != kBlendNormal && blend.mode != kBlendAdditive)) return;
#ifdef ORV_HAS_SSE2_KERNELS
  // The wider form is tested first, because a processor with AVX2 has SSE2 as well.
  if (t.features & kFeatureAvx2) return BlendRowAvx2(dst, src, n, blend);
  if (t.features & kFeatureSse2) return BlendRowSse2(dst, src, n, blend);
#endif
  BlendRowTable(dst, src, n, blend, t);
}

void FillRowOpaque(uint32_t* dst, int32_t n, uint32_t colour) {
  std::fill(dst, dst + n, colour & kColourMask);
}

void FillRowBlendTable(uint32_t* dst, int32_t n, uint32_t colour, uint32_t k, const TBlendTables& t) {
  // The colour's share is the same for the whole row, so it is scaled once. At k = 51 a colour
  // byte of 200 becomes 40, and over a destination byte of 100 the result is 80 + 40 = 120.
  const uint32_t scaled = Colours(0, colour, [&](uint32_t, uint32_t c) { return t.T(k, c); });
  const uint8_t* tInverseK = &t.product[(255 - k) << 8];
  for (int32_t i = 0; i < n; ++i) {
    dst[i] = Colours(dst[i], scaled, [&](uint32_t dc, uint32_t sc) { return tInverseK[dc] + sc; });
  }
}

void FillRowAdditiveTable(uint32_t* dst, int32_t n, uint32_t colour) {
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t d = dst[i];
    // Only the destination's fourth byte survives; the top byte of colour is ignored.
    dst[i] = Colours(d, colour, [](uint32_t dc, uint32_t sc) { return dc + sc; }) | (d & ~kColourMask);
  }
}

void FillRowBlend(uint32_t* dst, int32_t n, uint32_t colour, uint32_t k, const TBlendTables& t) {
#ifdef ORV_HAS_SSE2_KERNELS
  if (t.features & kFeatureAvx2) return FillRowBlendAvx2(dst, n, colour, k);
  if (t.features & kFeatureSse2) return FillRowBlendSse2(dst, n, colour, k);
#endif
  FillRowBlendTable(dst, n, colour, k, t);
}

void FillRowAdditive(uint32_t* dst, int32_t n, uint32_t colour, const TBlendTables& t) {
#ifdef ORV_HAS_SSE2_KERNELS
  if (t.features & kFeatureAvx2) return FillRowAdditiveAvx2(dst, n, colour);
  if (t.features & kFeatureSse2) return FillRowAdditiveSse2(dst, n, colour);
#endif
  (void)t;
  FillRowAdditiveTable(dst, n, colour);
}

}  // namespace graphics
