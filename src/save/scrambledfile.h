#pragma once
// The scrambled form in which save data goes to disk: a uint32 key followed by
// the body scrambled with that key. Every write draws a new key from the
// engine's random generator.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "qelib/random.h"

namespace save {

constexpr size_t kScrambleKeySize = 4;

// Scrambles size bytes in place with a newly drawn key and returns the key.
uint32_t ScrambleWithNewKey(qelib::TRandom& random, uint8_t* buffer, size_t size);

// The file image of body: a new key, then the scrambled copy of body.
std::vector<uint8_t> WrapScrambled(qelib::TRandom& random, const uint8_t* body, size_t size);

// Recovers the body of a file image; false (body emptied) when the image is
// too short to hold its key.
bool UnwrapScrambled(const uint8_t* image, size_t size, std::vector<uint8_t>& body);

}  // namespace save
