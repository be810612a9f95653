#pragma once
// The engine's pseudo-random generator: one 32-bit state advanced by a linear
// congruential step before every draw. The state starts at a fixed value and
// is never reseeded, so every run of the program draws the same sequence.
#include <cstdint>

namespace qelib {

constexpr uint32_t kRandomInitialState = 0x2545F491u;

// The process-wide generator state; tests may set it to replay a sequence.
uint32_t& RandomState();

// Advances the state and returns the new state.
uint32_t NextRandom();

// A value from 0 to n - 1 for n > 0 (the high word of n times the new state);
// 0 for n of 0 or 1. Always advances the state.
int32_t Random(int32_t n);

// The new state times x, scaled by 2^-32.
float RandomScaled(float x);

}  // namespace qelib
