/*
 * Checks a stack of saved object images. Push stores an object's image, RestoreTop loads the
 * newest one into a target without removing it, and Pop drops it. The stack's own image is a count
 * followed by length-prefixed elements, newest first.
 */
#include "save/pushobject.h"

#include <gtest/gtest.h>

#include <vector>

#include "save/intobject.h"

namespace {

const TLoadContext kNoContext{};

// Also checks that SaveTo writes exactly the number of bytes SavedSize promised.
std::vector<uint8_t> ImageOf(TSavableObject& object) {
  std::vector<uint8_t> image(static_cast<size_t>(object.SavedSize()));
  EXPECT_EQ(object.SaveTo(image.data()), static_cast<int32_t>(image.size()));
  return image;
}

TEST(TPushObject, ThreeElementsSaveNewestFirstAndLoadBackInTheSameOrder) {
  TPushObject stack;
  for (int32_t v : {1, 2, 3}) {
    // The object ends with each turn of the loop, so what is restored later must come from the
    // stack's own bytes.
    TIntObject object(v);
    stack.Push(object);
  }
  const std::vector<uint8_t> image = ImageOf(stack);
  EXPECT_EQ(image, (std::vector<uint8_t>{3, 0, 0, 0,              //
                                         4, 0, 0, 0, 3, 0, 0, 0,  //
                                         4, 0, 0, 0, 2, 0, 0, 0,  //
                                         4, 0, 0, 0, 1, 0, 0, 0}));

  TPushObject loaded;
  TIntObject stale(5);
  // Loading must replace this element, not add to it; the count below would otherwise be 4.
  loaded.Push(stale);
  ASSERT_EQ(loaded.LoadFrom(kNoContext, image.data(), static_cast<int32_t>(image.size())),
            static_cast<int32_t>(image.size()));
  ASSERT_EQ(loaded.Count(), 3);
  TIntObject target;
  for (int32_t expected : {3, 2, 1}) {
    ASSERT_TRUE(loaded.RestoreTop(kNoContext, target));
    EXPECT_EQ(target.value, expected);
    // Restoring leaves the element on the stack.
    EXPECT_TRUE(loaded.RestoreTop(kNoContext, target));
    loaded.Pop();
  }
  EXPECT_FALSE(loaded.RestoreTop(kNoContext, target));
  loaded.Pop();  // popping an empty stack does nothing
  EXPECT_EQ(loaded.Count(), 0);
}

TEST(TPushObject, ImpossibleImagesFailAndLeaveTheStackEmpty) {
  struct TCase {
    const char* what;
    std::vector<uint8_t> image;
  };
  // In the last case the first element is empty and reads well, and the second claims nine bytes
  // where one is left. The count must still end at 0, so elements already read are dropped too.
  const TCase cases[] = {
      {"count cut short", {1, 0}},
      {"more elements than bytes for them", {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}},
      {"element runs past the end", {2, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 1}},
  };
  for (const TCase& c : cases) {
    TPushObject stack;
    TIntObject object(1);
    stack.Push(object);
    EXPECT_EQ(stack.LoadFrom(kNoContext, c.image.data(), static_cast<int32_t>(c.image.size())), -1) << c.what;
    EXPECT_EQ(stack.Count(), 0) << c.what;
  }
}

}  // namespace
