#pragma once
// The per-row kernels behind the image blit and the rectangle fill. Every
// kernel exists as a product-table form and, on x86-64, as SSE2 and AVX2
// forms that compute the same integers four and eight pixels at a time; the
// processor feature bits choose among them.
#include <cstdint>

#include "graphics/blendtables.h"

namespace graphics {

enum TBlendMode : int32_t { kBlendNormal = 0, kBlendAdditive = 1 };

// Which row of the blend table applies: alpha or not, normal or additive,
// full opacity or the integer opacity k = trunc(opacity * 255).
struct TBlendCase {
  bool alpha = false;
  int32_t mode = kBlendNormal;
  bool full = true;
  uint32_t k = 255;
};

// Blends n source pixels onto n destination pixels.
void BlendRow(uint32_t* dst, const uint32_t* src, int32_t n, const TBlendCase& blend, const TBlendTables& t);

// The fill kernels: colour is 0x00RRGGBB; for additive fills it is the
// already scaled per-channel colour.
void FillRowOpaque(uint32_t* dst, int32_t n, uint32_t colour);
void FillRowBlend(uint32_t* dst, int32_t n, uint32_t colour, uint32_t k, const TBlendTables& t);
void FillRowAdditive(uint32_t* dst, int32_t n, uint32_t colour, const TBlendTables& t);

// The table forms, always available (and used to check the vector forms).
void BlendRowTable(uint32_t* dst, const uint32_t* src, int32_t n, const TBlendCase& blend,
                   const TBlendTables& t);
void FillRowBlendTable(uint32_t* dst, int32_t n, uint32_t colour, uint32_t k, const TBlendTables& t);
void FillRowAdditiveTable(uint32_t* dst, int32_t n, uint32_t colour);

#if defined(__x86_64__)
#define ORV_HAS_SSE2_KERNELS 1
void BlendRowSse2(uint32_t* dst, const uint32_t* src, int32_t n, const TBlendCase& blend);
void FillRowBlendSse2(uint32_t* dst, int32_t n, uint32_t colour, uint32_t k);
void FillRowAdditiveSse2(uint32_t* dst, int32_t n, uint32_t colour);
#define ORV_HAS_AVX2_KERNELS 1
// Only where the feature bits report kFeatureAvx2.
void BlendRowAvx2(uint32_t* dst, const uint32_t* src, int32_t n, const TBlendCase& blend);
void FillRowBlendAvx2(uint32_t* dst, int32_t n, uint32_t colour, uint32_t k);
void FillRowAdditiveAvx2(uint32_t* dst, int32_t n, uint32_t colour);
#endif

}  // namespace graphics
