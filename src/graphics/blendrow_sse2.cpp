// The row kernels four pixels at a time with SSE2, present on every x86-64.
#include "graphics/blendrow.h"

#ifdef ORV_HAS_SSE2_KERNELS

#include <emmintrin.h>

#include "graphics/blendkernels.h"

namespace graphics {
namespace {

// Supplies the shared kernel templates with a 16-byte register type and the operations they need,
// each forwarding to one intrinsic. The lane suffixes matter: a carry stops at the edge of its 8,
// 16 or 32-bit lane.
struct TSse2 {
  using R = __m128i;
  static constexpr int32_t kLanes = 4;
  static R Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const R*>(p)); }
  static void Store(uint32_t* p, R v) { _mm_storeu_si128(reinterpret_cast<R*>(p), v); }
  // The pointer must be a multiple of 16, or the store faults; Store takes any address.
  static void StoreAligned(uint32_t* p, R v) { _mm_store_si128(reinterpret_cast<R*>(p), v); }
  static R Zero() { return _mm_setzero_si128(); }
  static R Set16(int16_t v) { return _mm_set1_epi16(v); }
  static R Set32(int32_t v) { return _mm_set1_epi32(v); }
  static R Add16(R a, R b) { return _mm_add_epi16(a, b); }
  static R Add32(R a, R b) { return _mm_add_epi32(a, b); }
  static R Sub32(R a, R b) { return _mm_sub_epi32(a, b); }
  static R MulLo16(R a, R b) { return _mm_mullo_epi16(a, b); }
  // Keeps the upper half of each unsigned 32-bit product: 0x4000 * 8 = 0x20000 gives 2.
  static R MulHiU16(R a, R b) { return _mm_mulhi_epu16(a, b); }
  static R ShiftLeft32(R a, int n) { return _mm_slli_epi32(a, n); }
  static R ShiftRight32(R a, int n) { return _mm_srli_epi32(a, n); }
  static R Or(R a, R b) { return _mm_or_si128(a, b); }
  static R And(R a, R b) { return _mm_and_si128(a, b); }
  // The first operand is the one inverted, so lanes where the mask is set come out zero.
  static R AndNot(R mask, R b) { return _mm_andnot_si128(mask, b); }
  static R Xor(R a, R b) { return _mm_xor_si128(a, b); }
  static R UnpackLo8(R a, R b) { return _mm_unpacklo_epi8(a, b); }
  static R UnpackHi8(R a, R b) { return _mm_unpackhi_epi8(a, b); }
  static R UnpackLo32(R a, R b) { return _mm_unpacklo_epi32(a, b); }
  static R UnpackHi32(R a, R b) { return _mm_unpackhi_epi32(a, b); }
  // Reads the words as signed and clamps them, so 300 becomes 255 and -5 becomes 0; a fills the
  // low eight bytes.
  static R PackUs16(R a, R b) { return _mm_packus_epi16(a, b); }
  static R AddSatU8(R a, R b) { return _mm_adds_epu8(a, b); }
  static R Equal32(R a, R b) { return _mm_cmpeq_epi32(a, b); }
  // Looks at the top bit of each byte only, so it suits comparison results, whose lanes are all
  // ones or all zeros.
  static bool AllSet(R mask) { return _mm_movemask_epi8(mask) == 0xFFFF; }
};

}  // namespace

void BlendRowSse2(uint32_t* dst, const uint32_t* src, int32_t n, const TBlendCase& blend) {
  kernels::BlendRow<TSse2>(dst, src, n, blend);
}

void FillRowBlendSse2(uint32_t* dst, int32_t n, uint32_t colour, uint32_t k) {
  kernels::FillRowBlend<TSse2>(dst, n, colour, k);
}

void FillRowAdditiveSse2(uint32_t* dst, int32_t n, uint32_t colour) {
  kernels::FillRowAdditive<TSse2>(dst, n, colour);
}

}  // namespace graphics

#endif
