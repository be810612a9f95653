/*
 * Computes the blending tables and the processor's feature bits once, then hands the same
 * read-only copy to each caller.
 */
#include "graphics/blendtables.h"

namespace graphics {

uint32_t DetectProcessorFeatures() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  uint32_t bits = 0;
  if (__builtin_cpu_supports("mmx")) bits |= kFeatureMmx;
  if (__builtin_cpu_supports("sse")) bits |= kFeatureSse;
  if (__builtin_cpu_supports("sse2")) bits |= kFeatureSse2;
  if (__builtin_cpu_supports("avx2")) bits |= kFeatureAvx2;
  return bits;
#else
  return 0;
#endif
}

namespace {

TBlendTables BuildTables() {
  TBlendTables tables;
  for (uint32_t a = 0; a < 256; ++a) {
    // Rounds down: 200 * 100 / 255 gives 78.
    for (uint32_t b = 0; b < 256; ++b) tables.product[(a << 8) | b] = uint8_t(a * b / 255);
    // Full coverage 255 maps to exactly 256, so multiplying by it and shifting right by 8 loses
    // nothing.
    const uint16_t w = uint16_t(a * 256 / 255);
    tables.weight[a] = {w, w, w, w};
  }
  tables.features = DetectProcessorFeatures();
  return tables;
}

}  // namespace

const TBlendTables& SharedBlendTables() {
  static const TBlendTables tables = BuildTables();
  return tables;
}

}  // namespace graphics
