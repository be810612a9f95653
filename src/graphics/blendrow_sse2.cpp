// SSE2 forms of the row kernels. They compute exactly the integers of the
// product-table forms: floor(a * b / 255) is evaluated in 16-bit lanes as
// (x + 1 + ((x + 1) >> 8)) >> 8 with x = a * b, which is exact for x < 65535.
#include "graphics/blendrow.h"

#ifdef ORV_HAS_SSE2_KERNELS

#include <emmintrin.h>

#include <cstring>

namespace graphics {
namespace {

constexpr int kLanes = 4;

inline __m128i Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// floor(a * b / 255) per 16-bit lane, for a, b <= 255.
inline __m128i MulDiv255(__m128i a, __m128i b) {
  const __m128i x = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(1));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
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

// Normal mode, alpha, opacity 1.0.
inline __m128i AlphaFull(__m128i s, __m128i d) {
  const __m128i ia = _mm_srli_epi32(s, 24);
  __m128i lo, hi;
  Spread(ia, lo, hi);
  const __m128i colour = _mm_adds_epu8(ScaleBytes(d, lo, hi), s);
  const __m128i x = _mm_add_epi32(_mm_and_si128(d, AlphaMask()), _mm_slli_epi32(ia, 24));
  __m128i out = _mm_or_si128(_mm_and_si128(colour, ColourMask()), x);
  out = Select(_mm_cmpeq_epi32(ia, _mm_setzero_si128()), s, out);
  return Select(_mm_cmpeq_epi32(ia, _mm_set1_epi32(255)), d, out);
}

// Normal mode, alpha, opacity k / 255.
inline __m128i AlphaPartial(__m128i s, __m128i d, __m128i k16) {
  const __m128i full = _mm_set1_epi32(255);
  const __m128i ia = _mm_srli_epi32(s, 24);
  const __m128i keep = _mm_sub_epi32(full, MulDiv255(_mm_sub_epi32(full, ia), k16));
  __m128i lo, hi;
  Spread(keep, lo, hi);
  const __m128i colour = AddScaled(d, lo, hi, s, k16, k16);
  const __m128i out = _mm_or_si128(_mm_and_si128(colour, ColourMask()), _mm_and_si128(d, AlphaMask()));
  return Select(_mm_cmpeq_epi32(ia, full), d, out);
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

void BlendRowSse2(uint32_t* dst, const uint32_t* src, int32_t n, const TBlendCase& c) {
  if (c.mode == kBlendNormal && !c.alpha && c.full) {
    std::memmove(dst, src, size_t(n) * 4);
    return;
  }
  const __m128i k16 = _mm_set1_epi16(int16_t(c.k));
  const __m128i inverseK16 = _mm_set1_epi16(int16_t(255 - c.k));
  const __m128i transparent = _mm_set1_epi32(int32_t(0xFF000000u));
  int32_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    const __m128i s = Load(src + i);
    if (c.alpha) {
      // Four transparent pixels: the destination is not even read; four
      // opaque ones at full opacity are stored without blending.
      const __m128i x = _mm_and_si128(s, AlphaMask());
      const int allTransparent = _mm_movemask_epi8(_mm_cmpeq_epi32(x, transparent));
      if (allTransparent == 0xFFFF) continue;
      if (c.full && c.mode == kBlendNormal &&
          _mm_movemask_epi8(_mm_cmpeq_epi32(x, _mm_setzero_si128())) == 0xFFFF) {
        Store(dst + i, s);
        continue;
      }
    }
    const __m128i d = Load(dst + i);
    __m128i out;
    if (c.mode == kBlendAdditive) {
      out = Additive(s, d, c.alpha, c.full, k16);
    } else if (c.alpha) {
      out = c.full ? AlphaFull(s, d) : AlphaPartial(s, d, k16);
    } else {
      out = OpaquePartial(s, d, k16, inverseK16);
    }
    Store(dst + i, out);
  }
  for (; i < n; ++i) {
    // The tail goes through the same vector code on a padded copy.
    uint32_t s[kLanes] = {src[i], 0xFF000000u, 0xFF000000u, 0xFF000000u};
    uint32_t d[kLanes] = {dst[i], 0, 0, 0};
    if (!c.alpha) s[1] = s[2] = s[3] = 0;
    const __m128i sv = Load(s), dv = Load(d);
    __m128i out;
    if (c.mode == kBlendAdditive) {
      out = Additive(sv, dv, c.alpha, c.full, k16);
    } else if (c.alpha) {
      out = c.full ? AlphaFull(sv, dv) : AlphaPartial(sv, dv, k16);
    } else {
      out = OpaquePartial(sv, dv, k16, inverseK16);
    }
    dst[i] = uint32_t(_mm_cvtsi128_si32(out));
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
