#pragma once
// The vector row kernels, written once over a vector type V (the 4-pixel
// SSE2 form and the 8-pixel AVX2 form instantiate them in files of their
// own, each compiled for its instruction set). They compute exactly the
// integers of the product-table forms: floor(a * b / 255) is evaluated in
// 16-bit lanes as ((x + 1) * 257) >> 16 with x = a * b, which is exact for
// every product of two bytes. Every function is a template on V, so the two
// instruction sets never share a compiled body.
//
// V provides: the register type R, kLanes pixels per register, Load, Store,
// StoreAligned, Zero, Set16, Set32, Add16, Sub32, Add32, MulLo16, MulHiU16,
// ShiftLeft32, ShiftRight32, Or, And, AndNot, Xor, UnpackLo8, UnpackHi8,
// UnpackLo32, UnpackHi32, PackUs16, AddSatU8, Equal32 and AllSet (every
// byte of a comparison set).
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "graphics/blendrow.h"

namespace graphics::kernels {

template <class V>
using R = typename V::R;

// floor(a * b / 255) per 16-bit lane, for a, b <= 255.
template <class V>
inline R<V> MulDiv255(R<V> a, R<V> b) {
  const R<V> x = V::Add16(V::MulLo16(a, b), V::Set16(1));
  return V::MulHiU16(x, V::Set16(257));
}

// Each pixel's 32-bit value v (0..255) spread over its four 16-bit lanes,
// for the low and the high pixels of each 128-bit half (the order in which
// UnpackLo8 and UnpackHi8 widen the bytes).
template <class V>
inline void Spread(R<V> v32, R<V>& lo, R<V>& hi) {
  const R<V> pairs = V::Or(v32, V::ShiftLeft32(v32, 16));
  lo = V::UnpackLo32(pairs, pairs);
  hi = V::UnpackHi32(pairs, pairs);
}

// floor(v * w / 255) for the bytes of v, with w given per 16-bit lane.
template <class V>
inline R<V> ScaleBytes(R<V> v, R<V> wLo, R<V> wHi) {
  const R<V> zero = V::Zero();
  return V::PackUs16(MulDiv255<V>(V::UnpackLo8(v, zero), wLo), MulDiv255<V>(V::UnpackHi8(v, zero), wHi));
}

// min(255, a + b) of two pairs of scaled words, packed back into bytes.
template <class V>
inline R<V> AddScaled(R<V> v1, R<V> w1Lo, R<V> w1Hi, R<V> v2, R<V> w2Lo, R<V> w2Hi) {
  const R<V> zero = V::Zero();
  const R<V> lo =
      V::Add16(MulDiv255<V>(V::UnpackLo8(v1, zero), w1Lo), MulDiv255<V>(V::UnpackLo8(v2, zero), w2Lo));
  const R<V> hi =
      V::Add16(MulDiv255<V>(V::UnpackHi8(v1, zero), w1Hi), MulDiv255<V>(V::UnpackHi8(v2, zero), w2Hi));
  return V::PackUs16(lo, hi);
}

template <class V>
inline R<V> Select(R<V> mask, R<V> whenSet, R<V> otherwise) {
  return V::Or(V::And(mask, whenSet), V::AndNot(mask, otherwise));
}

template <class V>
inline R<V> ColourMask() {
  return V::Set32(0x00FFFFFF);
}
template <class V>
inline R<V> AlphaMask() {
  return V::Set32(int32_t(0xFF000000u));
}

template <class V>
inline R<V> SameColour(R<V> s, R<V> d) {
  return V::Equal32(V::And(V::Xor(s, d), ColourMask<V>()), V::Zero());
}

// A transparent source pixel (fourth byte 255) must leave the destination
// alone even when its colour bytes are not zero (a coverage rectangle keeps
// them); clearing the whole pixel makes the arithmetic below do exactly that.
template <class V>
inline R<V> ClearTransparent(R<V> s, R<V> ia) {
  return V::AndNot(V::Equal32(ia, V::Set32(255)), s);
}

// Normal mode, alpha, opacity 1.0: colour T[ia][d] + s, fourth byte d's + ia;
// an opaque pixel is stored whole.
template <class V>
inline R<V> AlphaFull(R<V> s, R<V> d) {
  const R<V> ia = V::ShiftRight32(s, 24);
  const R<V> clean = ClearTransparent<V>(s, ia);
  R<V> lo, hi;
  Spread<V>(ia, lo, hi);
  const R<V> colour = V::AddSatU8(ScaleBytes<V>(d, lo, hi), clean);
  // d's fourth byte is dropped where the source is opaque.
  const R<V> keepX = V::AndNot(V::Equal32(ia, V::Zero()), AlphaMask<V>());
  const R<V> x = V::Add32(V::And(d, keepX), V::And(clean, AlphaMask<V>()));
  return V::Or(V::And(colour, ColourMask<V>()), x);
}

// Normal mode, alpha, opacity k / 255.
template <class V>
inline R<V> AlphaPartial(R<V> s, R<V> d, R<V> k16) {
  const R<V> full = V::Set32(255);
  const R<V> ia = V::ShiftRight32(s, 24);
  s = ClearTransparent<V>(s, ia);
  const R<V> keep = V::Sub32(full, MulDiv255<V>(V::Sub32(full, ia), k16));
  R<V> lo, hi;
  Spread<V>(keep, lo, hi);
  const R<V> colour = AddScaled<V>(d, lo, hi, s, k16, k16);
  return V::Or(V::And(colour, ColourMask<V>()), V::And(d, AlphaMask<V>()));
}

// Normal mode, alpha, opacity k / 255, four opaque source pixels: coverage
// 255 makes the kept share 255 - T[k][255] = 255 - k.
template <class V>
inline R<V> OpaqueUnderPartial(R<V> s, R<V> d, R<V> k16, R<V> inverseK16) {
  const R<V> colour = AddScaled<V>(d, inverseK16, inverseK16, s, k16, k16);
  return V::Or(V::And(colour, ColourMask<V>()), V::And(d, AlphaMask<V>()));
}

// Normal mode, no alpha, opacity k / 255.
template <class V>
inline R<V> OpaquePartial(R<V> s, R<V> d, R<V> k16, R<V> inverseK16) {
  const R<V> colour = AddScaled<V>(d, inverseK16, inverseK16, s, k16, k16);
  return Select<V>(SameColour<V>(s, d), d, V::And(colour, ColourMask<V>()));
}

template <class V>
inline R<V> Additive(R<V> s, R<V> d, bool alpha, bool full, R<V> k16) {
  const R<V> added = full ? s : ScaleBytes<V>(s, k16, k16);
  const R<V> colour = V::And(V::AddSatU8(d, added), ColourMask<V>());
  const R<V> x = V::And(alpha || full ? s : d, AlphaMask<V>());
  R<V> out = V::Or(colour, x);
  if (!alpha) return out;
  if (full) out = Select<V>(SameColour<V>(s, d), d, out);
  return Select<V>(V::Equal32(V::ShiftRight32(s, 24), V::Set32(255)), d, out);
}

// One pass over a row with a fixed kernel, so the case is chosen once per
// row rather than per pixel. With alpha, a register of transparent pixels
// is skipped without reading the destination; at full opacity in normal
// mode a register of opaque ones is stored without blending, and at partial
// opacity it goes through the cheaper opaque kernel when there is one.
struct TNoOpaqueKernel {};

// The last count (fewer than a register's) pixels, then padding up to the
// register's width: the tail of a row is blended in one step, not one
// step per pixel.
template <int32_t kLanes>
inline void PadTail(uint32_t (&to)[kLanes], const uint32_t* from, int32_t count, uint32_t padding) {
  for (int32_t lane = 0; lane < kLanes; ++lane) to[lane] = lane < count ? from[lane] : padding;
}

template <class V, bool kAlpha, bool kStoreOpaque, class Kernel, class OpaqueKernel = TNoOpaqueKernel>
void RowLoop(uint32_t* dst, const uint32_t* src, int32_t n, Kernel&& kernel, OpaqueKernel&& opaque = {}) {
  constexpr bool kOpaqueKernel = !std::is_same_v<std::decay_t<OpaqueKernel>, TNoOpaqueKernel>;
  constexpr int32_t kLanes = V::kLanes;
  int32_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    const R<V> s = V::Load(src + i);
    if constexpr (kAlpha) {
      const R<V> x = V::And(s, AlphaMask<V>());
      if (V::AllSet(V::Equal32(x, AlphaMask<V>()))) continue;
      if constexpr (kStoreOpaque || kOpaqueKernel) {
        if (V::AllSet(V::Equal32(x, V::Zero()))) {
          if constexpr (kStoreOpaque) {
            V::Store(dst + i, s);
          } else {
            V::Store(dst + i, opaque(s, V::Load(dst + i)));
          }
          continue;
        }
      }
    }
    V::Store(dst + i, kernel(s, V::Load(dst + i)));
  }
  // The tail goes through the same kernel once, on a padded copy.
  if (i < n) {
    alignas(32) uint32_t s[kLanes], d[kLanes];
    PadTail(s, src + i, n - i, kAlpha ? 0xFF000000u : 0);
    PadTail(d, dst + i, n - i, 0);
    V::StoreAligned(d, kernel(V::Load(s), V::Load(d)));
    std::memcpy(dst + i, d, size_t(n - i) * 4);
  }
}

// A plain copy of whole pixels: destination-aligned steps of four registers
// beat the library's large-block copy on the screen-sized rows drawn here.
template <class V>
void CopyPixels(uint32_t* dst, const uint32_t* src, int32_t n) {
  if (dst < src + n && src < dst + n) {
    std::memmove(dst, src, size_t(n) * 4);
    return;
  }
  constexpr int32_t kLanes = V::kLanes;
  int32_t i = 0;
  for (; i < n && (reinterpret_cast<uintptr_t>(dst + i) & (kLanes * 4 - 1)) != 0; ++i) dst[i] = src[i];
  for (; i + 4 * kLanes <= n; i += 4 * kLanes) {
    const R<V> a = V::Load(src + i), b = V::Load(src + i + kLanes), c = V::Load(src + i + 2 * kLanes),
               d = V::Load(src + i + 3 * kLanes);
    V::StoreAligned(dst + i, a);
    V::StoreAligned(dst + i + kLanes, b);
    V::StoreAligned(dst + i + 2 * kLanes, c);
    V::StoreAligned(dst + i + 3 * kLanes, d);
  }
  for (; i < n; ++i) dst[i] = src[i];
}

template <class V>
void BlendRow(uint32_t* dst, const uint32_t* src, int32_t n, const TBlendCase& c) {
  const R<V> k16 = V::Set16(int16_t(c.k));
  const R<V> inverseK16 = V::Set16(int16_t(255 - c.k));
  if (c.mode == kBlendAdditive) {
    if (c.alpha) {
      RowLoop<V, true, false>(dst, src, n,
                              [&](R<V> s, R<V> d) { return Additive<V>(s, d, true, c.full, k16); });
    } else {
      RowLoop<V, false, false>(dst, src, n,
                               [&](R<V> s, R<V> d) { return Additive<V>(s, d, false, c.full, k16); });
    }
  } else if (c.alpha && c.full) {
    RowLoop<V, true, true>(dst, src, n, [](R<V> s, R<V> d) { return AlphaFull<V>(s, d); });
  } else if (c.alpha) {
    RowLoop<V, true, false>(
        dst, src, n, [&](R<V> s, R<V> d) { return AlphaPartial<V>(s, d, k16); },
        [&](R<V> s, R<V> d) { return OpaqueUnderPartial<V>(s, d, k16, inverseK16); });
  } else if (c.full) {
    CopyPixels<V>(dst, src, n);
  } else {
    RowLoop<V, false, false>(dst, src, n,
                             [&](R<V> s, R<V> d) { return OpaquePartial<V>(s, d, k16, inverseK16); });
  }
}

template <class V>
void FillRowBlend(uint32_t* dst, int32_t n, uint32_t colour, uint32_t k) {
  const R<V> k16 = V::Set16(int16_t(k));
  const R<V> inverseK16 = V::Set16(int16_t(255 - k));
  const R<V> zero = V::Zero();
  // The scaled colour c' = floor(c * k / 255), in 16-bit lanes.
  const R<V> c = V::Set32(int32_t(colour & 0x00FFFFFF));
  const R<V> scaled = MulDiv255<V>(V::UnpackLo8(c, zero), k16);
  auto blend = [&](R<V> d) {
    const R<V> lo = V::Add16(MulDiv255<V>(V::UnpackLo8(d, zero), inverseK16), scaled);
    const R<V> hi = V::Add16(MulDiv255<V>(V::UnpackHi8(d, zero), inverseK16), scaled);
    return V::And(V::PackUs16(lo, hi), ColourMask<V>());
  };
  int32_t i = 0;
  for (; i + V::kLanes <= n; i += V::kLanes) V::Store(dst + i, blend(V::Load(dst + i)));
  if (i < n) {
    alignas(32) uint32_t d[V::kLanes];
    PadTail(d, dst + i, n - i, 0);
    V::StoreAligned(d, blend(V::Load(d)));
    std::memcpy(dst + i, d, size_t(n - i) * 4);
  }
}

template <class V>
void FillRowAdditive(uint32_t* dst, int32_t n, uint32_t colour) {
  const R<V> c = V::Set32(int32_t(colour & 0x00FFFFFF));
  int32_t i = 0;
  for (; i + V::kLanes <= n; i += V::kLanes) V::Store(dst + i, V::AddSatU8(V::Load(dst + i), c));
  if (i < n) {
    alignas(32) uint32_t d[V::kLanes];
    PadTail(d, dst + i, n - i, 0);
    V::StoreAligned(d, V::AddSatU8(V::Load(d), c));
    std::memcpy(dst + i, d, size_t(n - i) * 4);
  }
}

}  // namespace graphics::kernels
