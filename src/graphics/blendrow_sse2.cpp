// SSE2 forms of the row kernels. They compute exactly the integers of the
// product-table forms: floor(a * b / 255) is evaluated in 16-bit lanes as
// ((x + 1) * 257) >> 16 with x = a * b, which is exact for every product of
// two bytes.
#include "graphics/blendrow.h"

#ifdef ORV_HAS_SSE2_KERNELS

#include <emmintrin.h>

#include <cstring>
#include <type_traits>

namespace graphics {
namespace {

constexpr int kLanes = 4;

inline __m128i Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// floor(a * b / 255) per 16-bit lane, for a, b <= 255.
inline __m128i MulDiv255(__m128i a, __m128i b) {
  const __m128i x = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(1));
  return _mm_mulhi_epu16(x, _mm_set1_epi16(257));
}

// Each pixel's 32-bit value v (0..255) spread over its four 16-bit lanes,
// for the low two and the high two pixels.
inline void Spread(__m128i v32, __m128i& lo, __m128i& hi) {
  const __m128i pairs = _mm_or_si128(v32, _mm_slli_epi32(v32, 16));
  lo = _mm_unpacklo_epi32(pairs, pairs);
  hi = _mm_unpackhi_epi32(pairs, pairs);
}

// floor(v * w / 255) for the bytes of v, with w given per 16-bit lane.
inline __m128i ScaleBytes(__m128i v, __m128i wLo, __m128i wHi) {
  const __m128i zero = _mm_setzero_si128();
  return _mm_packus_epi16(MulDiv255(_mm_unpacklo_epi8(v, zero), wLo),
                          MulDiv255(_mm_unpackhi_epi8(v, zero), wHi));
}

// min(255, a + b) of two pairs of scaled words, packed back into bytes.
inline __m128i AddScaled(__m128i v1, __m128i w1Lo, __m128i w1Hi, __m128i v2, __m128i w2Lo, __m128i w2Hi) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lo = _mm_add_epi16(MulDiv255(_mm_unpacklo_epi8(v1, zero), w1Lo),
                                   MulDiv255(_mm_unpacklo_epi8(v2, zero), w2Lo));
  const __m128i hi = _mm_add_epi16(MulDiv255(_mm_unpackhi_epi8(v1, zero), w1Hi),
                                   MulDiv255(_mm_unpackhi_epi8(v2, zero), w2Hi));
  return _mm_packus_epi16(lo, hi);
}

inline __m128i Select(__m128i mask, __m128i whenSet, __m128i otherwise) {
  return _mm_or_si128(_mm_and_si128(mask, whenSet), _mm_andnot_si128(mask, otherwise));
}

inline __m128i ColourMask() { return _mm_set1_epi32(0x00FFFFFF); }
inline __m128i AlphaMask() { return _mm_set1_epi32(int32_t(0xFF000000u)); }

inline __m128i SameColour(__m128i s, __m128i d) {
  return _mm_cmpeq_epi32(_mm_and_si128(_mm_xor_si128(s, d), ColourMask()), _mm_setzero_si128());
}

// A transparent source pixel (fourth byte 255) must leave the destination
// alone even when its colour bytes are not zero (a coverage rectangle keeps
// them); clearing the whole pixel makes the arithmetic below do exactly that.
inline __m128i ClearTransparent(__m128i s, __m128i ia) {
  return _mm_andnot_si128(_mm_cmpeq_epi32(ia, _mm_set1_epi32(255)), s);
}

// Normal mode, alpha, opacity 1.0: colour T[ia][d] + s, fourth byte d's + ia;
// an opaque pixel is stored whole.
inline __m128i AlphaFull(__m128i s, __m128i d) {
  const __m128i ia = _mm_srli_epi32(s, 24);
  const __m128i clean = ClearTransparent(s, ia);
  __m128i lo, hi;
  Spread(ia, lo, hi);
  const __m128i colour = _mm_adds_epu8(ScaleBytes(d, lo, hi), clean);
  // d's fourth byte is dropped where the source is opaque.
  const __m128i keepX = _mm_andnot_si128(_mm_cmpeq_epi32(ia, _mm_setzero_si128()), AlphaMask());
  const __m128i x = _mm_add_epi32(_mm_and_si128(d, keepX), _mm_and_si128(clean, AlphaMask()));
  return _mm_or_si128(_mm_and_si128(colour, ColourMask()), x);
}

// Normal mode, alpha, opacity k / 255.
inline __m128i AlphaPartial(__m128i s, __m128i d, __m128i k16) {
  const __m128i full = _mm_set1_epi32(255);
  const __m128i ia = _mm_srli_epi32(s, 24);
  s = ClearTransparent(s, ia);
  const __m128i keep = _mm_sub_epi32(full, MulDiv255(_mm_sub_epi32(full, ia), k16));
  __m128i lo, hi;
  Spread(keep, lo, hi);
  const __m128i colour = AddScaled(d, lo, hi, s, k16, k16);
  return _mm_or_si128(_mm_and_si128(colour, ColourMask()), _mm_and_si128(d, AlphaMask()));
}

// Normal mode, no alpha, opacity k / 255.
inline __m128i OpaquePartial(__m128i s, __m128i d, __m128i k16, __m128i inverseK16) {
  const __m128i colour = AddScaled(d, inverseK16, inverseK16, s, k16, k16);
  return Select(SameColour(s, d), d, _mm_and_si128(colour, ColourMask()));
}

inline __m128i Additive(__m128i s, __m128i d, bool alpha, bool full, __m128i k16) {
  const __m128i added = full ? s : ScaleBytes(s, k16, k16);
  const __m128i colour = _mm_and_si128(_mm_adds_epu8(d, added), ColourMask());
  const __m128i x = _mm_and_si128(alpha || full ? s : d, AlphaMask());
  __m128i out = _mm_or_si128(colour, x);
  if (!alpha) return out;
  if (full) out = Select(SameColour(s, d), d, out);
  return Select(_mm_cmpeq_epi32(_mm_srli_epi32(s, 24), _mm_set1_epi32(255)), d, out);
}

}  // namespace

namespace {

// One pass over a row with a fixed kernel, so the case is chosen once per
// row rather than per pixel. With alpha, four transparent pixels are skipped
// without reading the destination; at full opacity in normal mode four
// opaque ones are stored without blending.
// Four opaque pixels at partial opacity all keep 255 - k of the destination.
struct TNoOpaqueKernel {};

template <bool kAlpha, bool kStoreOpaque, class Kernel, class OpaqueKernel = TNoOpaqueKernel>
void RowLoop(uint32_t* dst, const uint32_t* src, int32_t n, Kernel&& kernel, OpaqueKernel&& opaque = {}) {
  constexpr bool kOpaqueKernel = !std::is_same_v<std::decay_t<OpaqueKernel>, TNoOpaqueKernel>;
  int32_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    const __m128i s = Load(src + i);
    if constexpr (kAlpha) {
      const __m128i x = _mm_and_si128(s, AlphaMask());
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(x, AlphaMask())) == 0xFFFF) continue;
      if constexpr (kStoreOpaque || kOpaqueKernel) {
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(x, _mm_setzero_si128())) == 0xFFFF) {
          if constexpr (kStoreOpaque) {
            Store(dst + i, s);
          } else {
            Store(dst + i, opaque(s, Load(dst + i)));
          }
          continue;
        }
      }
    }
    Store(dst + i, kernel(s, Load(dst + i)));
  }
  // The tail goes through the same kernel on a padded copy.
  for (; i < n; ++i) {
    const uint32_t filler = kAlpha ? 0xFF000000u : 0;
    alignas(16) uint32_t s[kLanes] = {src[i], filler, filler, filler};
    alignas(16) uint32_t d[kLanes] = {dst[i], 0, 0, 0};
    dst[i] = uint32_t(_mm_cvtsi128_si32(kernel(Load(s), Load(d))));
  }
}

}  // namespace

namespace {

// A plain copy of whole pixels: destination-aligned 64-byte steps beat the
// library's large-block copy on the screen-sized rows drawn here.
void CopyPixels(uint32_t* dst, const uint32_t* src, int32_t n) {
  if (dst < src + n && src < dst + n) {
    std::memmove(dst, src, size_t(n) * 4);
    return;
  }
  int32_t i = 0;
  for (; i < n && (reinterpret_cast<uintptr_t>(dst + i) & 15) != 0; ++i) dst[i] = src[i];
  for (; i + 16 <= n; i += 16) {
    const __m128i a = Load(src + i), b = Load(src + i + 4), c = Load(src + i + 8), d = Load(src + i + 12);
    _mm_store_si128(reinterpret_cast<__m128i*>(dst + i), a);
    _mm_store_si128(reinterpret_cast<__m128i*>(dst + i + 4), b);
    _mm_store_si128(reinterpret_cast<__m128i*>(dst + i + 8), c);
    _mm_store_si128(reinterpret_cast<__m128i*>(dst + i + 12), d);
  }
  for (; i < n; ++i) dst[i] = src[i];
}

}  // namespace

void BlendRowSse2(uint32_t* dst, const uint32_t* src, int32_t n, const TBlendCase& c) {
  const __m128i k16 = _mm_set1_epi16(int16_t(c.k));
  const __m128i inverseK16 = _mm_set1_epi16(int16_t(255 - c.k));
  if (c.mode == kBlendAdditive) {
    if (c.alpha) {
      RowLoop<true, false>(dst, src, n,
                           [&](__m128i s, __m128i d) { return Additive(s, d, true, c.full, k16); });
    } else {
      RowLoop<false, false>(dst, src, n,
                            [&](__m128i s, __m128i d) { return Additive(s, d, false, c.full, k16); });
    }
  } else if (c.alpha && c.full) {
    RowLoop<true, true>(dst, src, n, [](__m128i s, __m128i d) { return AlphaFull(s, d); });
  } else if (c.alpha) {
    RowLoop<true, false>(
        dst, src, n, [&](__m128i s, __m128i d) { return AlphaPartial(s, d, k16); },
        [&](__m128i s, __m128i d) {
          // Coverage 255 makes the kept share 255 - T[k][255] = 255 - k.
          const __m128i colour = AddScaled(d, inverseK16, inverseK16, s, k16, k16);
          return _mm_or_si128(_mm_and_si128(colour, ColourMask()), _mm_and_si128(d, AlphaMask()));
        });
  } else if (c.full) {
    CopyPixels(dst, src, n);
  } else {
    RowLoop<false, false>(dst, src, n,
                          [&](__m128i s, __m128i d) { return OpaquePartial(s, d, k16, inverseK16); });
  }
}

void FillRowBlendSse2(uint32_t* dst, int32_t n, uint32_t colour, uint32_t k) {
  const __m128i k16 = _mm_set1_epi16(int16_t(k));
  const __m128i inverseK16 = _mm_set1_epi16(int16_t(255 - k));
  const __m128i zero = _mm_setzero_si128();
  // The scaled colour c' = floor(c * k / 255), in 16-bit lanes for two pixels.
  const __m128i c = _mm_set1_epi32(int32_t(colour & 0x00FFFFFF));
  const __m128i scaled = MulDiv255(_mm_unpacklo_epi8(c, zero), k16);
  auto blend = [&](__m128i d) {
    const __m128i lo = _mm_add_epi16(MulDiv255(_mm_unpacklo_epi8(d, zero), inverseK16), scaled);
    const __m128i hi = _mm_add_epi16(MulDiv255(_mm_unpackhi_epi8(d, zero), inverseK16), scaled);
    return _mm_and_si128(_mm_packus_epi16(lo, hi), ColourMask());
  };
  int32_t i = 0;
  for (; i + kLanes <= n; i += kLanes) Store(dst + i, blend(Load(dst + i)));
  for (; i < n; ++i) dst[i] = uint32_t(_mm_cvtsi128_si32(blend(_mm_cvtsi32_si128(int32_t(dst[i])))));
}

void FillRowAdditiveSse2(uint32_t* dst, int32_t n, uint32_t colour) {
  const __m128i c = _mm_set1_epi32(int32_t(colour & 0x00FFFFFF));
  int32_t i = 0;
  for (; i + kLanes <= n; i += kLanes) Store(dst + i, _mm_adds_epu8(Load(dst + i), c));
  for (; i < n; ++i)
    dst[i] = uint32_t(_mm_cvtsi128_si32(_mm_adds_epu8(_mm_cvtsi32_si128(int32_t(dst[i])), c)));
}

}  // namespace graphics

#endif
