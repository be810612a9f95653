#pragma once
// The word scrambler shared by pack archives, script modules, image chunks and
// save files. It works on whole little-endian 32-bit words; a tail of 1 to 3
// bytes after the last whole word is left unchanged.
#include <cstddef>
#include <cstdint>

namespace qelib {

// Restores a scrambled area in place: per word, swap the bit pairs that the
// rotated key selects, then exclusive-or with the rotated key.
void DescrambleWords(uint8_t* buffer, size_t size, uint32_t key);

// The same from one buffer into another of at least size bytes, tail
// included; from and to may be the same buffer.
void DescrambleWordsInto(const uint8_t* from, uint8_t* to, size_t size, uint32_t key);

// The exact inverse of DescrambleWords, used by everything that writes.
void ScrambleWords(uint8_t* buffer, size_t size, uint32_t key);

}  // namespace qelib
