/*
 * Copies a body behind a gap for the key, scrambles the copy in place and then fills the gap;
 * unwrapping takes the key from the image itself and needs no other state.
 */
#include "save/scrambledfile.h"

#include <cstring>

#include "qelib/littleendian.h"
#include "qelib/random.h"
#include "qelib/scramble.h"

namespace save {

uint32_t ScrambleWithNewKey(qelib::TRandom& random, uint8_t* buffer, size_t size) {
  const uint32_t key = random.Next();
  qelib::ScrambleWords(buffer, size, key);
  return key;
}

std::vector<uint8_t> WrapScrambled(qelib::TRandom& random, const uint8_t* body, size_t size) {
  std::vector<uint8_t> image(kScrambleKeySize + size);
  // An empty body may come with a null pointer, which memcpy must not be given.
  if (size > 0) std::memcpy(image.data() + kScrambleKeySize, body, size);
  qelib::WriteU32(image.data(), ScrambleWithNewKey(random, image.data() + kScrambleKeySize, size));
  return image;
}

bool UnwrapScrambled(const uint8_t* image, size_t size, std::vector<uint8_t>& body) {
  body.clear();
  if (!image || size < kScrambleKeySize) return false;
  body.assign(image + kScrambleKeySize, image + size);
  qelib::DescrambleWords(body.data(), body.size(), qelib::ReadU32(image));
  return true;
}

}  // namespace save
