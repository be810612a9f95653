/*
 * Checks the wrapping of a body into an image that begins with a four-byte key and goes on with
 * the body scrambled by it. Wrapping draws the key from the caller's generator, and unwrapping
 * reads it back from the image.
 */
#include "save/scrambledfile.h"

#include <gtest/gtest.h>

#include <vector>

#include "qelib/random.h"
#include "qelib/scramble.h"

namespace {

TEST(ScrambledFile, ImageIsANewKeyAndTheBodyScrambledWithIt) {
  // The sizes cover an empty body and lengths on and off a multiple of four.
  for (size_t size : {0u, 1u, 3u, 4u, 9u, 1027u}) {
    std::vector<uint8_t> body(size);
    for (size_t i = 0; i < size; ++i) body[i] = static_cast<uint8_t>(i * 29 + 5);

    qelib::TRandom random;
    // The copy must be taken before wrapping: it then has the same state, and its next number is
    // the key the wrapper drew.
    qelib::TRandom replay = random;
    const std::vector<uint8_t> image = save::WrapScrambled(random, body.data(), body.size());
    const uint32_t key = replay.Next();
    ASSERT_EQ(image.size(), size + 4);
    // The last byte is made unsigned before the shift, as it could otherwise move into the sign
    // bit of an int.
    EXPECT_EQ(image[0] | image[1] << 8 | image[2] << 16 | static_cast<uint32_t>(image[3]) << 24, key);

    std::vector<uint8_t> scrambled = body;
    qelib::ScrambleWords(scrambled.data(), scrambled.size(), key);
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 4, image.end()), scrambled) << size;

    std::vector<uint8_t> restored;
    ASSERT_TRUE(save::UnwrapScrambled(image.data(), image.size(), restored));
    EXPECT_EQ(restored, body) << size;
  }
}

TEST(ScrambledFile, EveryWriteDrawsANewKey) {
  const uint8_t body[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  qelib::TRandom random;
  EXPECT_NE(save::WrapScrambled(random, body, 8), save::WrapScrambled(random, body, 8));
}

TEST(ScrambledFile, AnImageTooShortForItsKeyIsRefused) {
  const uint8_t image[3] = {1, 2, 3};
  std::vector<uint8_t> body = {9};
  EXPECT_FALSE(save::UnwrapScrambled(image, 3, body));
  // Refusal also clears what the output held before.
  EXPECT_TRUE(body.empty());
}

}  // namespace
