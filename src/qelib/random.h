#pragma once
// The engine's pseudo-random generator: one 32-bit state advanced by a linear
// congruential step before every draw. The state starts at a fixed value and
// is never reseeded, so every run of the program draws the same sequence. The
// program owns one generator for its whole life and hands it to whoever
// draws (the scripts, the save-file keys); tests make their own.
#include <cstdint>

namespace qelib {

constexpr uint32_t kRandomInitialState = 0x2545F491u;

class TRandom {
public:
  // Advances the state and returns the new state.
  uint32_t Next();
  // A value from 0 to n - 1 for n > 0 (the high word of n times the new
  // state); 0 for n of 0 or 1. Always advances the state.
  int32_t Random(int32_t n);
  // The new state times x, scaled by 2^-32.
  float Scaled(float x);

  // The state itself, for tests that replay a sequence.
  uint32_t state = kRandomInitialState;
};

}  // namespace qelib
