#include "save/scrambledfile.h"

#include <cstring>

#include "qelib/random.h"
#include "qelib/scramble.h"
#include "save/littleendian.h"

namespace save {

uint32_t ScrambleWithNewKey(uint8_t* buffer, size_t size) {
  const uint32_t key = qelib::NextRandom();
  qelib::ScrambleWords(buffer, size, key);
  return key;
}

std::vector<uint8_t> WrapScrambled(const uint8_t* body, size_t size) {
  std::vector<uint8_t> image(kScrambleKeySize + size);
  if (size > 0) std::memcpy(image.data() + kScrambleKeySize, body, size);
  WriteU32(image.data(), ScrambleWithNewKey(image.data() + kScrambleKeySize, size));
  return image;
}

bool UnwrapScrambled(const uint8_t* image, size_t size, std::vector<uint8_t>& body) {
  body.clear();
  if (!image || size < kScrambleKeySize) return false;
  body.assign(image + kScrambleKeySize, image + size);
  qelib::DescrambleWords(body.data(), body.size(), ReadU32(image));
  return true;
}

}  // namespace save
