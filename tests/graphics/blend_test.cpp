// The blend rows of the image blit and the rectangle fill: the table forms
// against hand-computed values, and the vector forms against the tables.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <vector>

#include "graphics/blendrow.h"
#include "graphics/imageblit.h"
#include "graphics/pixel.h"

using namespace graphics;

namespace {

// Checks the pixel arithmetic of row blending and rectangle filling, first with worked values and
// then by comparing the vector kernels with the table code on random rows. The fourth byte of a
// source pixel holds inverse coverage, 0 for opaque and 255 for transparent, and colours are
// already multiplied by coverage. This helper copies the shared tables and clears the feature
// bits, so BlendRow() takes the table path; passing the shared tables lets it use what the
// processor offers. The last tests cover opacity limits and clipping in FillRect().
TBlendTables TablesOnly() {
  TBlendTables t = SharedBlendTables();
  t.features = 0;
  return t;
}

TEST(BlendTables, ProductAndWeightTables) {
  const TBlendTables& t = SharedBlendTables();
  // Products are divided by 255 and rounded down: 25400 / 255 is 99.6 and gives 99, and 254 / 255
  // gives 0.
  EXPECT_EQ(t.T(127, 200), 99);
  EXPECT_EQ(t.T(255, 255), 255);
  EXPECT_EQ(t.T(254, 1), 0);
  EXPECT_EQ(t.weight[127][0], 127);
  // Weights go up to 256, which does not fit in a byte.
  EXPECT_EQ(t.weight[255][3], 256);
  // The division-free form used in vector lanes matches floor(v / 255) on
  // every product of two bytes.
  for (uint32_t v = 0; v <= 255 * 255; ++v) ASSERT_EQ(Div255(v), v / 255) << v;
}

TEST(BlendRow, AlphaOverOpaqueAtFullOpacity) {
  // (64, 32, 0) with coverage 128 over grey 200: 64 + T[127][200] and so on.
  const uint32_t src = MakePixel(64, 32, 0, 127);
  for (const TBlendTables& t : {TablesOnly(), SharedBlendTables()}) {
    uint32_t dst = MakePixel(200, 200, 200, 0);
    BlendRow(&dst, &src, 1, TBlendCase{true, kBlendNormal, true, 255}, t);
    // T(127, 200) is 99, so the channels are 64 + 99, 32 + 99 and 0 + 99. The fourth byte was 0 in
    // the destination and takes the source's 127.
    EXPECT_EQ(dst, MakePixel(163, 131, 99, 127));
  }
}

struct TRowCase {
  const char* name;
  TBlendCase blend;
  uint32_t src, dst, expected;
};

TEST(BlendRow, EveryBranchOfTheTable) {
  const TBlendTables& t = SharedBlendTables();
  // The 9 is a marker: it shows whether a branch keeps the destination's fourth byte, clears it or
  // takes the source's.
  const uint32_t grey = MakePixel(100, 150, 200, 9);
  // In the alpha k case, opacity 128 on coverage 128 leaves 64, so the background keeps 255 - 64 =
  // 191. The first channel is then T(191, 100) + T(128, 64) = 74 + 32 = 106. Opaque sources skip
  // the coverage step: with k 64 the background also keeps 191.
  const TRowCase cases[] = {
      {"alpha 1.0 opaque source replaces all four bytes",
       {true, 0, true, 255},
       MakePixel(1, 2, 3, 0),
       grey,
       MakePixel(1, 2, 3, 0)},
      {"alpha 1.0 transparent source", {true, 0, true, 255}, MakePixel(0, 0, 0, 255), grey, grey},
      {"alpha k: colours and kept fourth byte",
       {true, 0, false, 128},
       MakePixel(64, 32, 0, 127),
       grey,
       MakePixel(t.T(255 - t.T(128, 128), 100) + t.T(128, 64), t.T(255 - t.T(128, 128), 150) + t.T(128, 32),
                 t.T(255 - t.T(128, 128), 200), 9)},
      {"opaque k: mix, fourth byte 0",
       {false, 0, false, 64},
       MakePixel(10, 20, 30, 0),
       grey,
       MakePixel(t.T(191, 100) + t.T(64, 10), t.T(191, 150) + t.T(64, 20), t.T(191, 200) + t.T(64, 30), 0)},
      {"opaque k: equal colours untouched", {false, 0, false, 64}, MakePixel(100, 150, 200, 0), grey, grey},
      {"opaque 1.0: copy", {false, 0, true, 255}, MakePixel(10, 20, 30, 77), grey, MakePixel(10, 20, 30, 77)},
      {"additive alpha 1.0 saturates, fourth = ia",
       {true, 1, true, 255},
       MakePixel(200, 10, 0, 55),
       grey,
       MakePixel(255, 160, 200, 55)},
      {"additive alpha 1.0 equal colours untouched",
       {true, 1, true, 255},
       MakePixel(100, 150, 200, 3),
       grey,
       grey},
      {"additive alpha k",
       {true, 1, false, 128},
       MakePixel(200, 10, 0, 55),
       grey,
       MakePixel(100 + t.T(128, 200), 150 + t.T(128, 10), 200, 55)},
      {"additive opaque 1.0, fourth from source",
       {false, 1, true, 255},
       MakePixel(200, 10, 0, 66),
       grey,
       MakePixel(255, 160, 200, 66)},
      {"additive opaque k keeps fourth",
       {false, 1, false, 128},
       MakePixel(200, 10, 0, 66),
       grey,
       MakePixel(100 + t.T(128, 200), 150 + t.T(128, 10), 200, 9)},
      {"additive transparent source", {true, 1, false, 128}, MakePixel(0, 0, 0, 255), grey, grey},
  };
  for (const TRowCase& c : cases) {
    // Each case runs on both paths, so a rule changed in only one of them fails here.
    for (const TBlendTables& tables : {TablesOnly(), SharedBlendTables()}) {
      uint32_t dst = c.dst;
      BlendRow(&dst, &c.src, 1, c.blend, tables);
      EXPECT_EQ(dst, c.expected) << c.name << (tables.features ? " (vector)" : " (table)");
    }
  }
}

#ifdef ORV_HAS_SSE2_KERNELS
// One vector form of the three row kernels.
struct TVectorForm {
  const char* name;
  void (*blend)(uint32_t*, const uint32_t*, int32_t, const TBlendCase&);
  void (*fill)(uint32_t*, int32_t, uint32_t, uint32_t);
  void (*additive)(uint32_t*, int32_t, uint32_t);
};

TEST(BlendRow, VectorFormsMatchTheTables) {
  std::vector<TVectorForm> forms = {{"SSE2", BlendRowSse2, FillRowBlendSse2, FillRowAdditiveSse2}};
  // The AVX2 kernels may be called only where the processor reports them; elsewhere their
  // instructions would fault.
  if (DetectProcessorFeatures() & kFeatureAvx2) {
    forms.push_back({"AVX2", BlendRowAvx2, FillRowBlendAvx2, FillRowAdditiveAvx2});
  }
  std::mt19937 random(7);
  // Tails of every length a register of four or of eight pixels leaves,
  // rows shorter than one register included.
  const int lengths[] = {61, 62, 63, 64, 3, 6, 29};
  const TBlendTables plain = TablesOnly();
  for (int trial = 0; trial < 200; ++trial) {
    const int n = lengths[trial % std::size(lengths)];
    std::vector<uint32_t> src(n), dst(n);
    for (int i = 0; i < n; ++i) {
      // Valid premultiplied sources, with runs of transparent and opaque ones
      // that registers of four and of eight pixels both straddle.
      const uint32_t a = (i / 6) % 3 == 0 ? 0 : (i / 6) % 3 == 1 ? 255 : random() & 0xFF;
      // No colour may exceed its coverage, hence the remainder by a + 1, which also avoids
      // dividing by zero when a is 0.
      src[i] = MakePixel(random() % (a + 1), random() % (a + 1), random() % (a + 1), 255 - a);
      dst[i] = random();
      // Random colours would hardly ever match the destination, so every eleventh pixel is made
      // equal to reach the branch that leaves equal colours untouched. The source keeps its own
      // fourth byte.
      if (i % 11 == 0) src[i] = (dst[i] & kColourMask) | (src[i] & 0xFF000000u);
    }
    for (const TVectorForm& form : forms) {
      for (bool alpha : {false, true}) {
        for (int mode : {0, 1}) {
          for (uint32_t k : {0u, 1u, 77u, 128u, 254u, 255u}) {
            // The third field has to agree with k: it marks full opacity, which is 255.
            const TBlendCase blend{alpha, mode, k == 255, k};
            // Both forms start from fresh copies, because the kernels write over the row they
            // blend into.
            std::vector<uint32_t> a = dst, b = dst;
            BlendRowTable(a.data(), src.data(), n, blend, plain);
            form.blend(b.data(), src.data(), n, blend);
            ASSERT_EQ(a, b) << form.name << " alpha " << alpha << " mode " << mode << " k " << k;
          }
        }
      }
      for (uint32_t k : {0u, 1u, 100u, 254u}) {
        std::vector<uint32_t> a = dst, b = dst;
        FillRowBlendTable(a.data(), n, 0x123456, k, plain);
        form.fill(b.data(), n, 0x123456, k);
        ASSERT_EQ(a, b) << form.name << " fill k " << k;
      }
      std::vector<uint32_t> a = dst, b = dst;
      FillRowAdditiveTable(a.data(), n, 0x804020);
      form.additive(b.data(), n, 0x804020);
      ASSERT_EQ(a, b) << form.name << " additive fill";
    }
  }
}
#endif

TEST(FillRect, ModesAndOpacities) {
  const TBlendTables& t = SharedBlendTables();
  const uint32_t start = MakePixel(100, 150, 200, 9);
  struct TCase {
    const char* name;
    float opacity;
    int mode;
    // For the partial fill, 0.5 becomes 127 of 255 and the background keeps 128, so the first
    // channel is 50 + 23 = 73. The additive mode scales differently: there 0x30 at half opacity
    // adds 24, not 23.
    uint32_t expected;
  } cases[] = {
      {"opaque fill writes the word with fourth byte 0", 1.0f, 0, 0x00102030},
      {"opacity above 1 is 1", 1.5f, 0, 0x00102030},
      {"opacity 0 draws nothing", 0.0f, 0, start},
      {"negative opacity draws nothing", -0.2f, 0, start},
      {"partial fill", 0.5f, 0,
       MakePixel(t.T(128, 100) + 0x30 * 127 / 255, t.T(128, 150) + 0x20 * 127 / 255,
                 t.T(128, 200) + 0x10 * 127 / 255, 0)},
      {"additive keeps fourth byte", 0.5f, 1, MakePixel(100 + 24, 150 + 16, 200 + 8, 9)},
      {"additive opacity clamps", 2.0f, 1, MakePixel(100 + 0x30, 150 + 0x20, 200 + 0x10, 9)},
      {"unknown mode draws nothing", 1.0f, 2, start},
  };
  for (const TCase& c : cases) {
    std::vector<uint32_t> screen(4 * 3, start);
    // A 2 x 1 rectangle at (1, 1) on a screen 4 wide covers indices 5 and 6; 4 and 7 are the
    // neighbours that would reveal an overrun.
    FillRect(t, screen.data(), 4, 3, 1, 1, 2, 1, 0x102030, c.opacity, c.mode);
    EXPECT_EQ(screen[5], c.expected) << c.name;
    EXPECT_EQ(screen[6], c.expected) << c.name;
    EXPECT_EQ(screen[4], start) << c.name;
    EXPECT_EQ(screen[7], start) << c.name;
  }
}

TEST(FillRect, ClipsToTheScreen) {
  std::vector<uint32_t> screen(4 * 3, 0xFFFFFFFF);
  // Columns -5 to 1 are cut to 0 and 1, and rows from 2 on to the last one, which leaves indices 8
  // and 9.
  FillRect(SharedBlendTables(), screen.data(), 4, 3, -5, 2, 7, 100, 0x000001, 1.0f, 0);
  EXPECT_EQ(screen, (std::vector<uint32_t>{~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, 1, 1, ~0u, ~0u}));
  // It starts just past the right edge, and 4 + 0x7FFFFFFF does not fit in 32 signed bits, so
  // clipping must not rely on that sum. The fill after it has zero width; either would write 0 if
  // it drew.
  FillRect(SharedBlendTables(), screen.data(), 4, 3, 4, 0, 0x7FFFFFFF, 0x7FFFFFFF, 0, 1.0f, 0);
  FillRect(SharedBlendTables(), screen.data(), 4, 3, 0, 0, 0, 3, 0, 1.0f, 0);
  EXPECT_EQ(screen[0], ~0u);
}

}  // namespace
