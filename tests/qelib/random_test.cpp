/*
 * Recomputes the generator's arithmetic from its public state and compares. The fixture resets the
 * state to 1 before each test, so the sequences repeat exactly.
 */
#include "qelib/random.h"

#include <gtest/gtest.h>

namespace {

class RandomTest : public ::testing::Test {
protected:
  void SetUp() override { random.state = 1; }
  qelib::TRandom random;
};

TEST_F(RandomTest, StepIsTheLinearCongruence) {
  // Unsigned arithmetic wraps modulo 2^32; from state 1 the step gives 507401409.
  EXPECT_EQ(random.Next(), 1u * 880109879u - 372708470u);
  const uint32_t prev = random.state;
  EXPECT_EQ(random.Next(), prev * 880109879u - 372708470u);
}

TEST_F(RandomTest, RandomIsTheHighWordOfTheProduct) {
  for (int32_t n : {0, 1, 2, 7, 1000, 0x7fffffff}) {
    const uint32_t before = random.state;
    const uint32_t next = before * 880109879u - 372708470u;
    // The 64-bit product keeps the high bits: n = 2 yields the top bit of next, 0 or 1, so the
    // result stays below n.
    const int32_t expected = static_cast<int32_t>((static_cast<int64_t>(n) * next) >> 32);
    EXPECT_EQ(random.Random(n), expected) << n;
    if (n > 0) {
      EXPECT_GE(expected, 0);
      EXPECT_LT(expected, n);
    } else {
      EXPECT_EQ(expected, 0);
    }
  }
  // n of 1 is always 0 but still advances the state.
  const uint32_t before = random.state;
  EXPECT_EQ(random.Random(1), 0);
  EXPECT_NE(random.state, before);
}

TEST_F(RandomTest, ScaledStaysBelowTheScale) {
  for (int i = 0; i < 1000; ++i) {
    const float v = random.Scaled(10.0f);
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 10.0f);
  }
}

}  // namespace
