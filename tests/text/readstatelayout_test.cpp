/*
 * Derives the field widths of read-state records from the largest numbers the scripts use, then
 * creates the sorted set and the backlog history with those widths. Both lists share the widths,
 * so one extra bit in the UNIQUE number changes the record size of both.
 */
#include "text/readstatelayout.h"

#include <gtest/gtest.h>

namespace {

// Each width is the larger of its minimum and the bits its largest value needs: 0xFFF still fits
// 12 bits, 0x1000 takes 13, and 0x10000 takes 17.
TEST(ReadStateLayout, WidthsGrowPastTheirMinimumsOnlyWhenTheScriptsNeedIt) {
  struct TCase {
    uint32_t largestUnique;
    uint32_t largestMessageCount;
    int32_t unique;
    int32_t message;
  };
  const TCase cases[] = {
      {0, 0, 12, 16},
      {0xFFF, 0xFFFF, 12, 16},
      {0x1000, 10, 13, 16},  // a 13-bit UNIQUE number
      {5, 0x10000, 12, 17},
  };
  for (const TCase& c : cases) {
    const TReadStateWidths widths = ReadStateWidthsFor(c.largestUnique, c.largestMessageCount);
    EXPECT_EQ(widths.unique, c.unique) << c.largestUnique;
    EXPECT_EQ(widths.message, c.message) << c.largestMessageCount;
  }
}

TEST(ReadStateLayout, AThirteenBitUniqueNumberWidensEveryRecordOfBothLists) {
  const TReadStateWidths widths = ReadStateWidthsFor(0x1ABC, 300);
  TSortList set;
  TReadList history;
  ASSERT_TRUE(CreateReadStateSet(set, 100, widths));
  ASSERT_TRUE(CreateBacklogHistory(history, 100, widths));
  // The set needs 13 + 16 + 4 = 33 bits, so 5 bytes; the history adds 24 for the line end, and 57
  // bits take 8.
  EXPECT_EQ(set.RecordSize(), 5);
  EXPECT_EQ(history.RecordSize(), 8);

  // The top UNIQUE bit survives next to a full message number.
  set.Add(0x1ABC, 0xFFFF, 0);
  // This number differs from the first in its top bit alone. It is added second but sorts first,
  // which puts 0x1ABC at index 1.
  set.Add(0x0ABC, 0xFFFF, 0);
  EXPECT_TRUE(set.Contains(0x1ABC, 0xFFFF, 0));
  int32_t unique = 0, message = 0, reserved = -1;
  ASSERT_TRUE(set.Get(1, &unique, &message, &reserved));
  EXPECT_EQ(unique, 0x1ABC);
  EXPECT_EQ(message, 0xFFFF);
  EXPECT_EQ(reserved, 0);

  // One entry of this many lines makes the line end fill all 24 bits of its field.
  history.AddLines(0x1ABC, 7, 0, 0xFFFFFF);
  int32_t lineEnd = 0;
  ASSERT_TRUE(history.Get(0, &unique, &message, &reserved, &lineEnd));
  EXPECT_EQ(unique, 0x1ABC);
  EXPECT_EQ(lineEnd, 0xFFFFFF);
}

TEST(ReadStateLayout, MinimumWidthsGiveFourAndSevenByteRecords) {
  const TReadStateWidths widths = ReadStateWidthsFor(100, 100);
  TSortList set;
  TReadList history;
  ASSERT_TRUE(CreateReadStateSet(set, 10, widths));
  ASSERT_TRUE(CreateBacklogHistory(history, 10, widths));
  EXPECT_EQ(set.RecordSize(), 4);
  EXPECT_EQ(history.RecordSize(), 7);
}

}  // namespace
