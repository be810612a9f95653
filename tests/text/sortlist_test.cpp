/*
 * Checks a packed record list that keeps itself in ascending order, so that lookups can rely on
 * the order. Records compare as the little-endian number their bytes spell, which makes later
 * fields weigh more than earlier ones. Add puts a record in its place and accepts duplicates; it
 * refuses only when the list is full. A plain sorted vector of such numbers is the reference for
 * the random test.
 */
#include "text/sortlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "text/listimage.h"

namespace {

// A record of the (12, 16, 4) layout as the number its bytes spell.
uint32_t Key(uint32_t unique, uint32_t message, uint32_t reserved) {
  // The shifts follow the widths: the message starts at bit 12 and the reserved field at bit 28.
  // Arguments must fit their widths, or they would spill into the next field.
  return unique | message << 12 | reserved << 28;
}

std::vector<uint32_t> Keys(TSortList& list) {
  std::vector<uint32_t> keys;
  for (int32_t i = 0; i < list.Count(); ++i) {
    int32_t u = 0, m = 0, r = 0;
    list.Get(i, &u, &m, &r);
    keys.push_back(Key(static_cast<uint32_t>(u), static_cast<uint32_t>(m), static_cast<uint32_t>(r)));
  }
  return keys;
}

// The seed is fixed, so a failing round can be repeated.
TEST(TSortList, MatchesAPlainSortedReferenceOverRandomInputs) {
  std::mt19937 random(12345);
  for (int round = 0; round < 40; ++round) {
    const int32_t capacity = 1 + static_cast<int32_t>(random() % 300);
    // Small value ranges in some rounds so that duplicates and equal leading
    // bytes are common.
    const uint32_t uniqueRange = round % 2 ? 4 : 4096;
    // When both ranges are small there are 4 * 8 * 16 = 512 possible records, so repeats and
    // successful lookups are frequent.
    const uint32_t messageRange = round % 3 ? 8 : 65536;
    TSortList list;
    ASSERT_TRUE(list.Create(capacity, {12, 16, 4}));
    std::vector<uint32_t> reference;
    // The five extra turns run against a full list, where Add must return false and leave the
    // order alone.
    for (int32_t i = 0; i < capacity + 5; ++i) {
      const uint32_t u = random() % uniqueRange, m = random() % messageRange, r = random() % 16;
      const bool added = list.Add(u, m, r);
      ASSERT_EQ(added, static_cast<int32_t>(reference.size()) < capacity);
      if (added)
        reference.insert(std::upper_bound(reference.begin(), reference.end(), Key(u, m, r)), Key(u, m, r));

      const uint32_t pu = random() % uniqueRange, pm = random() % messageRange, pr = random() % 16;
      ASSERT_EQ(list.Contains(pu, pm, pr),
                std::binary_search(reference.begin(), reference.end(), Key(pu, pm, pr)));
    }
    ASSERT_EQ(Keys(list), reference) << round;
    for (const uint32_t key : reference)
      ASSERT_TRUE(list.Contains(key & 0xFFF, (key >> 12) & 0xFFFF, key >> 28));
  }
}

// As numbers the four records are 0x0FFFFFFF, 0x10000000, 0x1 and 0x1000. Sorted, they put the one
// with the last field set at index 3, behind a record whose other fields are at their maximum.
TEST(TSortList, TheLastFieldWeighsMost) {
  TSortList list;
  ASSERT_TRUE(list.Create(8, {12, 16, 4}));
  list.Add(0xFFF, 0xFFFF, 0);
  list.Add(0, 0, 1);
  list.Add(1, 0, 0);
  list.Add(0, 1, 0);
  int32_t u = 0, m = 0, r = 0;
  ASSERT_TRUE(list.Get(0, &u, &m, &r));
  EXPECT_EQ(u, 1);
  ASSERT_TRUE(list.Get(1, &u, &m, &r));
  EXPECT_EQ(m, 1);
  ASSERT_TRUE(list.Get(3, &u, &m, &r));
  EXPECT_EQ(r, 1);
}

TEST(TSortList, MarkingAMessageTwiceKeepsOneRecordWhenContainsIsAskedFirst) {
  TSortList set;
  ASSERT_TRUE(set.Create(4, {12, 16, 4}));
  for (int i = 0; i < 2; ++i) {
    // Add itself does not look for an equal record, so keeping the set free of duplicates is up to
    // the caller.
    if (!set.Contains(3, 77, 0)) set.Add(3, 77, 0);
  }
  EXPECT_EQ(set.Count(), 1);
}

TEST(TSortList, AFullSetRefusesAndKeepsItsRecords) {
  TSortList set;
  ASSERT_TRUE(set.Create(2, {12, 16, 4}));
  EXPECT_TRUE(set.Add(5, 5, 0));
  EXPECT_TRUE(set.Add(1, 1, 0));
  EXPECT_FALSE(set.Add(3, 3, 0));
  EXPECT_EQ(Keys(set), (std::vector<uint32_t>{Key(1, 1, 0), Key(5, 5, 0)}));
}

TEST(TSortList, SavedSetLoadsBackWithItsLayoutAndAnswersLookups) {
  TSortList set;
  ASSERT_TRUE(set.Create(1000, {13, 16, 4}));
  // The messages rise while the UNIQUE numbers fall; the message weighs more, so each new record
  // belongs at the end.
  for (int32_t m = 0; m < 50; ++m) set.Add(0x1FFF - m, m * 3, 0);
  const std::vector<uint8_t> image = ImageOf(set);
  // The 13-bit field makes 33 bits, so the 50 records take 5 bytes each.
  ASSERT_EQ(static_cast<int32_t>(image.size()), 50 * 5 + 3 * 4 + 12);

  TSortList loaded;
  ASSERT_TRUE(loaded.Create(10, {12, 16, 4}));
  ASSERT_EQ(LoadImage(loaded, image), static_cast<int32_t>(image.size()));
  EXPECT_EQ(loaded.Capacity(), 1000);
  EXPECT_EQ(loaded.FieldWidth(0), 13);
  EXPECT_TRUE(loaded.Contains(0x1FFF - 7, 21, 0));
  EXPECT_FALSE(loaded.Contains(0x1FFF - 7, 22, 0));
  // The loaded list goes on accepting records, past the capacity of 10 it was first created with.
  EXPECT_TRUE(loaded.Add(5, 5, 0));
  EXPECT_EQ(loaded.Count(), 51);
}

}  // namespace
