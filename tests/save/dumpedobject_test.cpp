/*
 * Checks an object that holds the saved image of another object as plain bytes. Capture fills it,
 * RestoreInto loads the bytes into a target, and Discard empties it. Its own saved form is a
 * four-byte length followed by those bytes, and loading replaces whatever was held before, even
 * when the load fails.
 */
#include "save/dumpedobject.h"

#include <gtest/gtest.h>

#include <vector>

#include "save/intobject.h"

namespace {

const TLoadContext kNoContext{};

TEST(TDumpedObject, EmptyImageSavesAsFourZeroBytesAndLoadsBackEmpty) {
  TDumpedObject empty;
  ASSERT_EQ(empty.SavedSize(), 4);
  // The filler shows that the four zeros are really written.
  std::vector<uint8_t> image(4, 0xAA);
  EXPECT_EQ(empty.SaveTo(image.data()), 4);
  EXPECT_EQ(image, std::vector<uint8_t>(4, 0));

  TDumpedObject loaded;
  TIntObject source(7);
  // Gives the object something to lose, so that loading an empty image must clear it.
  loaded.Capture(source);
  EXPECT_EQ(loaded.LoadFrom(kNoContext, image.data(), 4), 4);
  EXPECT_EQ(loaded.Length(), 0);
  EXPECT_EQ(loaded.Data(), nullptr);
}

TEST(TDumpedObject, CaptureHoldsTheImageAndRestoresItIntoAnotherObject) {
  TIntObject source(0x01020304);
  TDumpedObject dump;
  dump.Capture(source);
  ASSERT_EQ(dump.Length(), 4);
  // The lowest byte of the value comes first.
  EXPECT_EQ(dump.Data()[0], 0x04);

  // A recapture replaces the old image.
  source.value = 99;
  dump.Capture(source);
  TIntObject target;
  EXPECT_TRUE(dump.RestoreInto(kNoContext, target));
  EXPECT_EQ(target.value, 99);

  // Its own image is the length and the captured bytes, and reads back whole.
  std::vector<uint8_t> image(static_cast<size_t>(dump.SavedSize()));
  EXPECT_EQ(dump.SaveTo(image.data()), 8);
  EXPECT_EQ(image, (std::vector<uint8_t>{4, 0, 0, 0, 99, 0, 0, 0}));
  TDumpedObject copy;
  EXPECT_EQ(copy.LoadFrom(kNoContext, image.data(), 8), 8);
  ASSERT_EQ(copy.Length(), 4);
  EXPECT_EQ(copy.Data()[0], 99);

  dump.Discard();
  EXPECT_EQ(dump.Length(), 0);
  EXPECT_FALSE(dump.RestoreInto(kNoContext, target));
}

TEST(TDumpedObject, ImagesThatDoNotHoldTheirLengthFailToLoad) {
  // The second case claims five bytes where four follow; the third is -1 when read as a signed
  // length.
  struct TCase {
    const char* what;
    std::vector<uint8_t> image;
  };
  const TCase cases[] = {
      {"no room for the length", {1, 0}},
      {"length past the end", {5, 0, 0, 0, 1, 2, 3, 4}},
      {"length with the sign bit", {0xFF, 0xFF, 0xFF, 0xFF, 1}},
  };
  for (const TCase& c : cases) {
    TDumpedObject dump;
    TIntObject source(1);
    dump.Capture(source);
    EXPECT_EQ(dump.LoadFrom(kNoContext, c.image.data(), static_cast<int32_t>(c.image.size())), -1) << c.what;
    // The earlier capture is gone as well, not kept as a fallback.
    EXPECT_EQ(dump.Length(), 0) << c.what;
  }
  TDumpedObject untouched;
  // No buffer at all is not an error: nothing is consumed and 0 is returned instead of -1.
  EXPECT_EQ(untouched.LoadFrom(kNoContext, nullptr, 100), 0);
}

}  // namespace
