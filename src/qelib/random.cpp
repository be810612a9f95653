/*
 * Draws numbers by stepping a 32-bit state and scaling the result.
 */
#include "qelib/random.h"

namespace qelib {

namespace {
constexpr uint32_t kMultiplier = 880109879u;
constexpr uint32_t kDecrement = 372708470u;
}  // namespace

uint32_t TRandom::Next() {
  // Unsigned arithmetic wraps modulo 2^32, which the sequence relies on.
  state = state * kMultiplier - kDecrement;
  return state;
}

int32_t TRandom::Random(int32_t n) {
  const uint32_t r = Next();
  // For n = 10 and r = 0x80000000, the high word is 5.
  const int64_t product = static_cast<int64_t>(n) * static_cast<int64_t>(r);
  return static_cast<int32_t>(product >> 32);
}

float TRandom::Scaled(float x) {
  const uint32_t r = Next();
  return static_cast<float>(static_cast<double>(r) * x / 4294967296.0);
}

}  // namespace qelib
