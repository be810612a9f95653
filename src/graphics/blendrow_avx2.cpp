// The row kernels eight pixels at a time with AVX2, chosen at run time
// on processors that have it (this file alone is compiled for AVX2).
#include "graphics/blendrow.h"

#ifdef ORV_HAS_AVX2_KERNELS

#include <immintrin.h>

#include "graphics/blendkernels.h"

namespace graphics {
namespace {

// Gives the shared row kernels their register operations, eight pixels to a 256-bit register. The
// unpack and pack instructions work within each 128-bit half: unpacking low yields pixels 0, 1, 4,
// 5 and high yields 2, 3, 6, 7, and PackUs16 of the two restores the order 0 to 7. Spread unpacks
// its weights the same way, so they line up with the widened bytes.
struct TAvx2 {
  using R = __m256i;
  static constexpr int32_t kLanes = 8;
  // Rows may start at any pixel, so no 32-byte alignment is assumed.
  static R Load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const R*>(p)); }
  static void Store(uint32_t* p, R v) { _mm256_storeu_si256(reinterpret_cast<R*>(p), v); }
  // Faults unless p is a multiple of 32, hence the kernels' alignas(32) buffers and the leading
  // single-pixel steps in CopyPixels.
  static void StoreAligned(uint32_t* p, R v) { _mm256_store_si256(reinterpret_cast<R*>(p), v); }
  static R Zero() { return _mm256_setzero_si256(); }
  static R Set16(int16_t v) { return _mm256_set1_epi16(v); }
  static R Set32(int32_t v) { return _mm256_set1_epi32(v); }
  static R Add16(R a, R b) { return _mm256_add_epi16(a, b); }
  static R Add32(R a, R b) { return _mm256_add_epi32(a, b); }
  static R Sub32(R a, R b) { return _mm256_sub_epi32(a, b); }
  static R MulLo16(R a, R b) { return _mm256_mullo_epi16(a, b); }
  // Must be unsigned: 255 * 255 + 1 = 65026 would be negative as a signed word.
  static R MulHiU16(R a, R b) { return _mm256_mulhi_epu16(a, b); }
  static R ShiftLeft32(R a, int n) { return _mm256_slli_epi32(a, n); }
  static R ShiftRight32(R a, int n) { return _mm256_srli_epi32(a, n); }
  static R Or(R a, R b) { return _mm256_or_si256(a, b); }
  static R And(R a, R b) { return _mm256_and_si256(a, b); }
  // The first operand is the one inverted, giving ~mask & b.
  static R AndNot(R mask, R b) { return _mm256_andnot_si256(mask, b); }
  static R Xor(R a, R b) { return _mm256_xor_si256(a, b); }
  static R UnpackLo8(R a, R b) { return _mm256_unpacklo_epi8(a, b); }
  static R UnpackHi8(R a, R b) { return _mm256_unpackhi_epi8(a, b); }
  static R UnpackLo32(R a, R b) { return _mm256_unpacklo_epi32(a, b); }
  static R UnpackHi32(R a, R b) { return _mm256_unpackhi_epi32(a, b); }
  // Saturation does the clamping for summed words: 510 packs to 255.
  static R PackUs16(R a, R b) { return _mm256_packus_epi16(a, b); }
  static R AddSatU8(R a, R b) { return _mm256_adds_epu8(a, b); }
  static R Equal32(R a, R b) { return _mm256_cmpeq_epi32(a, b); }
  // The mask has one bit per byte, so 32 set bits read as the int -1.
  static bool AllSet(R mask) { return _mm256_movemask_epi8(mask) == -1; }
};

}  // namespace

void BlendRowAvx2(uint32_t* dst, const uint32_t* src, int32_t n, const TBlendCase& blend) {
  kernels::BlendRow<TAvx2>(dst, src, n, blend);
}

void FillRowBlendAvx2(uint32_t* dst, int32_t n, uint32_t colour, uint32_t k) {
  kernels::FillRowBlend<TAvx2>(dst, n, colour, k);
}

void FillRowAdditiveAvx2(uint32_t* dst, int32_t n, uint32_t colour) {
  kernels::FillRowAdditive<TAvx2>(dst, n, colour);
}

}  // namespace graphics

#endif
