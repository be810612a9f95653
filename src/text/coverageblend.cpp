/*
 * Mixes one colour into rows of pixels according to 8-bit glyph coverage. With SSE2, groups of
 * four pixels take the vector path and the rest of the row goes through BlendPixel; otherwise
 * BlendPixel does them all. Both round down alike, so a pixel's result does not depend on its
 * place in the row.
 */
#include "text/coverageblend.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace glyphs {
namespace {

void BlendPixel(const TCoverageBlend& blend, uint32_t a, uint8_t* d) {
  const uint8_t* T = blend.product;
  if (!blend.full) a = T[(a << 8) | blend.q];
  const uint8_t* over = T + (a << 8);
  const uint8_t* under = T + ((255 - a) << 8);
  // The two floors add up to at most a + (255 - a) = 255, so the byte cannot overflow. Coverage
  // 128, colour 255 and old value 100 give 128 + 49 = 177.
  d[0] = uint8_t(over[blend.colour & 0xFF] + under[d[0]]);
  d[1] = uint8_t(over[(blend.colour >> 8) & 0xFF] + under[d[1]]);
  d[2] = uint8_t(over[(blend.colour >> 16) & 0xFF] + under[d[2]]);
}

#if defined(__SSE2__)
// floor(v / 255) in 16-bit lanes, exact for v <= 65534 like the table.
inline __m128i Div255(__m128i v) {
  // For v = 254, t is 255 and the result 0; for v = 255, t is 256 and the result 1. The largest
  // product here is 255 * 255 = 65025, well in range.
  const __m128i t = _mm_add_epi16(v, _mm_set1_epi16(1));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Two pixels in 16-bit lanes; a holds the coverage in the three colour lanes
// and 0 in the fourth, which therefore comes out unchanged.
inline __m128i BlendTwo(__m128i a, __m128i colour, __m128i d) {
  const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), a);
  return _mm_add_epi16(Div255(_mm_mullo_epi16(a, colour)), Div255(_mm_mullo_epi16(inverse, d)));
}
#endif

}  // namespace

void BlendCoverageRows(const TCoverageBlend& blend, const uint8_t* coverage, int32_t coveragePitch,
                       uint32_t* pixels, int32_t pixelPitch, int32_t count, int32_t rows) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i colourLanes = _mm_unpacklo_epi8(_mm_set1_epi32(int32_t(blend.colour & 0xFFFFFF)), zero);
  // _mm_set_epi16 lists the highest lane first, so the zeros fall on the fourth byte of each
  // pixel.
  const __m128i colourOnly = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  const __m128i q = _mm_set1_epi16(int16_t(blend.q));
  const __m128i colourWord = _mm_set1_epi32(int32_t(blend.colour & 0xFFFFFF));
#endif
  for (int32_t row = 0; row < rows; ++row, coverage += coveragePitch, pixels += pixelPitch) {
    int32_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4) {
      uint32_t four;
      std::memcpy(&four, coverage + i, sizeof four);
      if (four == 0) continue;  // most of a glyph cell is empty
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
      // Needs full opacity, since otherwise coverage 255 is still reduced to q.
      if (four == 0xFFFFFFFFu && blend.full) {
        // Inside a stroke: T[255][c] + T[0][d] is the colour itself.
        const __m128i kept = _mm_and_si128(d, _mm_set1_epi32(int32_t(0xFF000000u)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), _mm_or_si128(kept, colourWord));
        continue;
      }
      __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int32_t(four)), zero);
      if (!blend.full) a = Div255(_mm_mullo_epi16(a, q));
      // Two unpacking steps repeat each coverage across its pixel's four lanes: c0 c0 c1 c1 first,
      // then c0 four times and c1 four times.
      const __m128i pairs = _mm_unpacklo_epi16(a, a);
      const __m128i a01 = _mm_and_si128(_mm_unpacklo_epi32(pairs, pairs), colourOnly);
      const __m128i a23 = _mm_and_si128(_mm_unpackhi_epi32(pairs, pairs), colourOnly);
      const __m128i lo = BlendTwo(a01, colourLanes, _mm_unpacklo_epi8(d, zero));
      const __m128i hi = BlendTwo(a23, colourLanes, _mm_unpackhi_epi8(d, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), _mm_packus_epi16(lo, hi));
    }
#endif
    // Takes what the groups of four leave: for a count of 10, the last 2 pixels.
    for (; i < count; ++i) {
      if (coverage[i] != 0) BlendPixel(blend, coverage[i], reinterpret_cast<uint8_t*>(pixels + i));
    }
  }
}

}  // namespace glyphs
