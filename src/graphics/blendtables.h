#pragma once
// The tables every slot shares with the renderer: the product table
// T[a][b] = floor(a * b / 255), the weight table W[a] = floor(a * 256 / 255)
// and the processor feature bits that pick between equivalent code paths.
#include <array>
#include <cstdint>

namespace graphics {

constexpr uint32_t kFeatureMmx = 1u << 0;
constexpr uint32_t kFeatureSse = 1u << 1;
constexpr uint32_t kFeatureSse2 = 1u << 2;
// Beyond the three bits the renderer reports: the 8-pixel row kernels.
constexpr uint32_t kFeatureAvx2 = 1u << 3;

struct TBlendTables {
  std::array<uint8_t, 256 * 256> product{};
  std::array<std::array<uint16_t, 4>, 256> weight{};
  uint32_t features = 0;

  uint8_t T(uint32_t a, uint32_t b) const { return product[(a << 8) | b]; }
};

// The process-wide tables, built on first use; features come from the
// processor this program runs on.
const TBlendTables& SharedBlendTables();

// The feature bits of this processor (SSE2 is always there on x86-64).
uint32_t DetectProcessorFeatures();

}  // namespace graphics
