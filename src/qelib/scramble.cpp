#include "qelib/scramble.h"

#include <array>
#include <bit>

namespace qelib {

namespace {

struct TScrambleTables {
  std::array<uint32_t, 32> xorWord;
  // The pair-swap mask spread to 32 bits: both bits of a pair that swaps.
  std::array<uint32_t, 32> pairMask;
};

TScrambleTables BuildTables(uint32_t key) {
  TScrambleTables t{};
  for (int i = 0; i < 32; ++i) {
    const uint32_t k = std::rotl(key, i);
    t.xorWord[i] = k;
    const uint32_t differ = (k ^ (k >> 1)) & 0x55555555u;  // low bit of each pair
    t.pairMask[i] = differ | (differ << 1);
  }
  return t;
}

// Exchanges bit 2j and 2j + 1 wherever the mask covers the pair.
uint32_t SwapPairs(uint32_t w, uint32_t mask) {
  const uint32_t swapped = ((w & 0x55555555u) << 1) | ((w >> 1) & 0x55555555u);
  return (w & ~mask) | (swapped & mask);
}

uint32_t LoadWord(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void StoreWord(uint8_t* p, uint32_t w) {
  p[0] = static_cast<uint8_t>(w);
  p[1] = static_cast<uint8_t>(w >> 8);
  p[2] = static_cast<uint8_t>(w >> 16);
  p[3] = static_cast<uint8_t>(w >> 24);
}

}  // namespace

void DescrambleWords(uint8_t* buffer, size_t size, uint32_t key) {
  const TScrambleTables t = BuildTables(key);
  const size_t words = size / 4;
  for (size_t n = 0; n < words; ++n) {
    uint8_t* p = buffer + n * 4;
    const size_t i = n % 32;
    StoreWord(p, SwapPairs(LoadWord(p), t.pairMask[i]) ^ t.xorWord[i]);
  }
}

void ScrambleWords(uint8_t* buffer, size_t size, uint32_t key) {
  const TScrambleTables t = BuildTables(key);
  const size_t words = size / 4;
  for (size_t n = 0; n < words; ++n) {
    uint8_t* p = buffer + n * 4;
    const size_t i = n % 32;
    StoreWord(p, SwapPairs(LoadWord(p) ^ t.xorWord[i], t.pairMask[i]));
  }
}

}  // namespace qelib
