#include "qelib/scramble.h"

#include <algorithm>
#include <array>
#include <bit>

#include "qelib/littleendian.h"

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

}  // namespace

void DescrambleWords(uint8_t* buffer, size_t size, uint32_t key) {
  DescrambleWordsInto(buffer, buffer, size, key);
}

void DescrambleWordsInto(const uint8_t* from, uint8_t* to, size_t size, uint32_t key) {
  const TScrambleTables t = BuildTables(key);
  const size_t words = size / 4;
  // Whole rounds of the 32 rotations first, in a loop the compiler vectorises.
  size_t n = 0;
  for (; n + 32 <= words; n += 32) {
    for (size_t i = 0; i < 32; ++i) {
      const size_t at = (n + i) * 4;
      WriteU32(to + at, SwapPairs(ReadU32(from + at), t.pairMask[i]) ^ t.xorWord[i]);
    }
  }
  for (; n < words; ++n)
    WriteU32(to + n * 4, SwapPairs(ReadU32(from + n * 4), t.pairMask[n % 32]) ^ t.xorWord[n % 32]);
  if (to != from) std::copy(from + words * 4, from + size, to + words * 4);
}

void ScrambleWords(uint8_t* buffer, size_t size, uint32_t key) {
  const TScrambleTables t = BuildTables(key);
  const size_t words = size / 4;
  for (size_t n = 0; n < words; ++n) {
    uint8_t* p = buffer + n * 4;
    const size_t i = n % 32;
    WriteU32(p, SwapPairs(ReadU32(p) ^ t.xorWord[i], t.pairMask[i]));
  }
}

}  // namespace qelib
