#include "text/coverageblend.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/blendtables.h"

namespace {

// Every coverage value against random pixels, at full and partial opacity,
// then whole groups of full coverage (the inside of a stroke): the vector
// path must give exactly the table's floors.
TEST(CoverageBlend, EveryCoverageValueMatchesTheProductTable) {
  const graphics::TBlendTables& tables = graphics::SharedBlendTables();
  std::mt19937 random(5);
  std::vector<uint8_t> coverage(259);
  for (size_t i = 0; i < coverage.size(); ++i) coverage[i] = uint8_t(i * 7 % 256);
  coverage.push_back(9);  // the full runs start on a group of four
  coverage.insert(coverage.end(), 8, 255);
  coverage.insert(coverage.end(), {255, 255, 3});
  for (const auto& [full, q] : {std::pair{true, 255u}, std::pair{false, 76u}, std::pair{false, 0u}}) {
    const uint32_t colour = random() & 0xFFFFFF;
    std::vector<uint32_t> pixels(coverage.size());
    for (uint32_t& p : pixels) p = random();
    const std::vector<uint32_t> before = pixels;
    glyphs::BlendCoverageRows({tables.product.data(), colour, full, q}, coverage.data(), 0, pixels.data(), 0,
                              int32_t(pixels.size()), 1);
    for (size_t i = 0; i < pixels.size(); ++i) {
      uint32_t a = coverage[i];
      if (!full) a = tables.T(a, q);
      uint32_t expected = before[i] & 0xFF000000u;
      for (int32_t shift : {0, 8, 16}) {
        const uint32_t c = (colour >> shift) & 0xFF, d = (before[i] >> shift) & 0xFF;
        expected |= uint32_t(tables.T(a, c) + tables.T(255 - a, d)) << shift;
      }
      if (coverage[i] == 0) expected = before[i];
      ASSERT_EQ(pixels[i], expected) << "pixel " << i << " q " << q;
    }
  }
}

}  // namespace
