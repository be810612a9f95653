/*
 * Checks a fixed-capacity list that overwrites its oldest record once it is full. The head is the
 * index the next Add writes to; it equals the count until the ring fills and then goes round. It
 * is saved after the records, because the age order of a full ring cannot be told from the records
 * alone.
 */
#include "text/ringlist.h"

#include <gtest/gtest.h>

#include <vector>

#include "text/listimage.h"

namespace {

// Gives the values in storage order, which is not age order once the ring has wrapped.
std::vector<int32_t> FirstFields(TRingList& ring) {
  std::vector<int32_t> values;
  for (int32_t i = 0; i < ring.Count(); ++i) {
    int32_t v = 0;
    ring.Get(i, &v);
    values.push_back(v);
  }
  return values;
}

TEST(TRingList, AFullRingOverwritesItsOldestRecord) {
  TRingList ring;
  ASSERT_TRUE(ring.Create(3, {8, 8}));
  for (int32_t v = 1; v <= 3; ++v) EXPECT_TRUE(ring.Add(v, 0));
  EXPECT_EQ(ring.Count(), 3);
  // The third Add fills the last slot, so the head is already back at 0, where the oldest record
  // lies.
  EXPECT_EQ(ring.Head(), 0);
  EXPECT_TRUE(ring.Full());

  EXPECT_TRUE(ring.Add(4, 0));
  EXPECT_TRUE(ring.Add(5, 0));
  EXPECT_EQ(ring.Count(), 3);
  EXPECT_EQ(ring.Head(), 2);
  // The values 4 and 5 took indices 0 and 1 from 1 and 2, leaving 3 as the oldest at the head.
  EXPECT_EQ(FirstFields(ring), (std::vector<int32_t>{4, 5, 3}));
  EXPECT_FALSE(ring.Contains(1, 0));
  EXPECT_TRUE(ring.Contains(3, 0));

  ring.Clear();
  EXPECT_EQ(ring.Count(), 0);
  EXPECT_EQ(ring.Head(), 0);
}

TEST(TRingList, ARingWithNoRoomTakesNothing) {
  TRingList ring;
  // A capacity of 0 is a valid layout, but with no record to overwrite Add has to refuse.
  ASSERT_TRUE(ring.Create(0, {8}));
  EXPECT_FALSE(ring.Add(1));
  EXPECT_EQ(ring.Count(), 0);
}

TEST(TRingList, SavedImageKeepsTheHead) {
  TRingList ring;
  ASSERT_TRUE(ring.Create(3, {8}));
  for (int32_t v = 1; v <= 4; ++v) ring.Add(v);
  const std::vector<uint8_t> image = ImageOf(ring);
  ASSERT_EQ(static_cast<int32_t>(image.size()), 3 + 4 + 12 + 4);
  EXPECT_EQ(image.back(), 0);
  // Four adds in a ring of three leave the head at 1. It is the last number in the image, low byte
  // first, so the 1 is four bytes from the end.
  EXPECT_EQ(image[image.size() - 4], 1);

  TRingList loaded;
  ASSERT_EQ(LoadImage(loaded, image), static_cast<int32_t>(image.size()));
  EXPECT_EQ(loaded.Head(), 1);
  // The next record must land on index 1, which it does only if the head was restored.
  loaded.Add(5);
  EXPECT_EQ(FirstFields(loaded), (std::vector<int32_t>{4, 5, 3}));
}

TEST(TRingList, AHeadTheRingCannotHaveFailsToLoad) {
  TRingList ring;
  ASSERT_TRUE(ring.Create(4, {8}));
  ring.Add(1);
  ring.Add(2);
  std::vector<uint8_t> image = ImageOf(ring);
  struct TCase {
    const char* what;
    uint8_t head;
  };
  // Two records in a ring of four: the next write can only go to index 2.
  for (const TCase& c : {TCase{"behind the last record", 1}, TCase{"past it", 3}, TCase{"past capacity", 4},
                         TCase{"negative", 0xFF}}) {
    std::vector<uint8_t> bad = image;
    // The other head bytes become 0, or 0xFF for the negative case, so that the four bytes
    // together read as -1.
    std::fill(bad.end() - 4, bad.end(), c.head == 0xFF ? 0xFF : 0);
    bad[bad.size() - 4] = c.head;
    TRingList loaded;
    EXPECT_EQ(LoadImage(loaded, bad), -1) << c.what;
  }
  image.pop_back();
  TRingList loaded;
  EXPECT_EQ(LoadImage(loaded, image), -1) << "head cut short";
}

}  // namespace
