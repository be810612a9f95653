/*
 * Checks a table of fixed-size records whose fields are packed bit by bit to widths chosen at run
 * time. Create sets the capacity and the widths, Add and Get move values in and out of the packed
 * form, and the saved image carries the layout along with the records. The tests compare exact
 * bytes, so they pin the saved format as well as the behaviour. They also fix how failures differ:
 * a refused Create leaves a list without fields, while a refused load leaves the list untouched.
 */
#include "text/bitelementlist.h"

#include <gtest/gtest.h>

#include <vector>

#include "text/listimage.h"

namespace {

// Padding is added once per record, not per field: 12 + 16 + 4 = 32 bits fill 4 bytes, and 13 + 16
// + 4 = 33 bits need 5.
TEST(TBitElementList, RecordSizeIsTheWidthsRoundedUpToBytes) {
  struct TCase {
    std::vector<int32_t> widths;
    int32_t recordSize;
  };
  const TCase cases[] = {
      {{12, 16, 4}, 4},      // read-state set at its minimum widths
      {{12, 16, 4, 24}, 7},  // backlog history
      {{13, 16, 4}, 5},      // one more bit of UNIQUE number
      {{32, 32}, 8},        {{1}, 1},
  };
  for (const TCase& c : cases) {
    TBitElementList list;
    ASSERT_TRUE(list.Create(10, static_cast<int32_t>(c.widths.size()), c.widths.data()));
    EXPECT_EQ(list.RecordSize(), c.recordSize);
    EXPECT_EQ(list.FieldWidth(0), c.widths[0]);
    // An index outside the fields, at either end, has width 0.
    EXPECT_EQ(list.FieldWidth(static_cast<int32_t>(c.widths.size())), 0);
    EXPECT_EQ(list.FieldWidth(-1), 0);
  }
}

TEST(TBitElementList, FieldsArePackedLeastSignificantBitFirst) {
  TBitElementList list;
  ASSERT_TRUE(list.Create(4, {12, 16, 4}));
  ASSERT_TRUE(list.Add(0xABC, 0x1234, 0x5));
  // 0xABC in bits 0-11, 0x1234 in bits 12-27, 0x5 in bits 28-31.
  const std::vector<uint8_t> image = ImageOf(list);
  // The image is 12 bytes for capacity, field count and record count, 4 for each of the three
  // widths, then one 4-byte record.
  ASSERT_EQ(image.size(), 12u + 3 * 4 + 4);
  // The three fields combine to 0x51234ABC, stored low byte first. The second byte, 0x4A, is
  // shared: its low half ends the first field and its high half begins the second.
  EXPECT_EQ(std::vector<uint8_t>(image.end() - 4, image.end()),
            (std::vector<uint8_t>{0xBC, 0x4A, 0x23, 0x51}));

  // Values at the top of each width come back whole; a 32-bit field is not
  // masked.
  TBitElementList wide;
  // The 32-bit field starts at bit 3 and ends at bit 34, so it touches all five bytes of the
  // record. The value -1 sets each of its bits and would show any that was lost.
  ASSERT_TRUE(wide.Create(4, {3, 32, 5}));
  ASSERT_TRUE(wide.Add(7, -1, 31));
  int32_t a = 0, b = 0, c = 0;
  ASSERT_TRUE(wide.Get(0, &a, &b, &c));
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, -1);
  EXPECT_EQ(c, 31);
  EXPECT_EQ(wide.RecordSize(), 5);
}

TEST(TBitElementList, AddGetAndContainsOnAnUnsortedTable) {
  TBitElementList list;
  ASSERT_TRUE(list.Create(2, {12, 16, 4}));
  EXPECT_FALSE(list.Contains(1, 2, 0));
  EXPECT_TRUE(list.Add(5, 6, 0));
  EXPECT_TRUE(list.Add(1, 2, 0));
  EXPECT_FALSE(list.Add(3, 3, 0));  // full
  EXPECT_EQ(list.Count(), 2);
  EXPECT_TRUE(list.Contains(1, 2, 0));
  // The lookup compares the whole record, so a difference in the last field alone is a miss.
  EXPECT_FALSE(list.Contains(1, 2, 1));

  int32_t u = -1, m = -1, z = -1;
  ASSERT_TRUE(list.Get(0, &u, &m, &z));
  EXPECT_EQ(u, 5);
  EXPECT_EQ(m, 6);
  EXPECT_FALSE(list.Get(2, &u, &m, &z));
  EXPECT_FALSE(list.Get(-1, &u, &m, &z));
  EXPECT_EQ(u, 5);  // outputs unchanged by a failed Get

  // Clear drops the records but keeps the capacity and the layout, so the list takes new records
  // without another Create.
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 2);
  EXPECT_TRUE(list.Add(9, 9, 0));
}

TEST(TBitElementList, CreateRefusesImpossibleLayouts) {
  struct TCase {
    const char* what;
    int32_t capacity;
    std::vector<int32_t> widths;
  };
  const TCase cases[] = {
      {"negative capacity", -1, {8}},
      {"no fields", 4, {}},
      {"zero width", 4, {8, 0}},
      {"wider than a value", 4, {33}},
      {"table too large", 0x7FFFFFFF, {32, 32, 32, 32, 32, 32, 32, 32}},
      {"too many fields", 4, std::vector<int32_t>(TBitElementList::kMaxFields + 1, 1)},
  };
  for (const TCase& c : cases) {
    TBitElementList list;
    // The list starts out usable, so the checks below show that a refused Create also discards the
    // earlier layout, after which Add fails too.
    ASSERT_TRUE(list.Create(4, {8}));
    EXPECT_FALSE(list.Create(c.capacity, static_cast<int32_t>(c.widths.size()), c.widths.data())) << c.what;
    EXPECT_EQ(list.FieldCount(), 0) << c.what;
    EXPECT_FALSE(list.Add(1)) << c.what;
  }
}

TEST(TBitElementList, SavedImageHoldsLayoutAndRecordsAndLoadsBack) {
  TBitElementList list;
  ASSERT_TRUE(list.Create(100, {12, 16, 4}));
  list.Add(1, 2, 0);
  list.Add(0xFFF, 0xFFFF, 0);
  // Two 4-byte records, three widths and three other 4-byte numbers make 32 bytes.
  ASSERT_EQ(list.SavedSize(), 4 * 2 + 3 * 4 + 12);
  const std::vector<uint8_t> image = ImageOf(list);
  EXPECT_EQ(
      std::vector<uint8_t>(image.begin(), image.begin() + 24),
      (std::vector<uint8_t>{100, 0, 0, 0, 3, 0, 0, 0, 12, 0, 0, 0, 16, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0}));

  TBitElementList loaded;
  // The target has another capacity and layout, so the load must take both from the image.
  ASSERT_TRUE(loaded.Create(5, {1}));
  ASSERT_EQ(LoadImage(loaded, image), static_cast<int32_t>(image.size()));
  EXPECT_EQ(loaded.Capacity(), 100);
  EXPECT_EQ(loaded.FieldCount(), 3);
  EXPECT_EQ(loaded.Count(), 2);
  EXPECT_TRUE(loaded.Contains(0xFFF, 0xFFFF, 0));
  EXPECT_EQ(ImageOf(loaded), image);
  // A null source returns 0 and changes nothing, which differs from the -1 for a bad image.
  EXPECT_EQ(loaded.LoadFrom(TLoadContext{}, nullptr, 10), 0);
  EXPECT_EQ(loaded.Count(), 2);
}

// An image of capacity, field count, widths, count and record bytes.
std::vector<uint8_t> TableImage(int32_t capacity, std::vector<int32_t> widths, int32_t count,
                                size_t recordBytes) {
  std::vector<uint8_t> image;
  auto put = [&image](int32_t v) {
    // Numbers are written low byte first, as in the saved image. The shift is done on an unsigned
    // value so that negative test values keep their bit pattern.
    for (int i = 0; i < 4; ++i) image.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  };
  put(capacity);
  put(static_cast<int32_t>(widths.size()));
  for (int32_t w : widths) put(w);
  put(count);
  image.resize(image.size() + recordBytes, 0x5A);
  return image;
}

// A load has to check the image before it gives up the old contents: after each failure the one
// record and the capacity of 3 must still be there. In the case of records cut short, two records
// need 8 bytes and 7 are given.
TEST(TBitElementList, ImpossibleImagesFailAndLeaveTheListAsItWas) {
  struct TCase {
    const char* what;
    std::vector<uint8_t> image;
  };
  const TCase cases[] = {
      {"count above the capacity", TableImage(2, {12, 16, 4}, 3, 12)},
      {"negative count", TableImage(2, {12, 16, 4}, -1, 0)},
      {"negative capacity", TableImage(-2, {8}, 0, 0)},
      {"field wider than a value", TableImage(2, {40}, 1, 5)},
      {"zero-width field", TableImage(2, {0, 8}, 1, 1)},
      {"no fields", TableImage(2, {}, 0, 0)},
      {"capacity beyond any table", TableImage(0x7FFFFFFF, {32, 32, 32, 32, 32, 32, 32, 32}, 0, 0)},
      {"records cut short", TableImage(4, {12, 16, 4}, 2, 7)},
      {"field count past the data", {4, 0, 0, 0, 40, 0, 0, 0, 8, 0, 0, 0}},
  };
  for (const TCase& c : cases) {
    TBitElementList list;
    ASSERT_TRUE(list.Create(3, {8}));
    list.Add(42);
    EXPECT_EQ(LoadImage(list, c.image), -1) << c.what;
    EXPECT_EQ(list.Capacity(), 3) << c.what;
    EXPECT_TRUE(list.Contains(42)) << c.what;
  }

  // Every cut of a good image fails too.
  TBitElementList good;
  ASSERT_TRUE(good.Create(4, {12, 16, 4}));
  good.Add(1, 2, 0);
  const std::vector<uint8_t> image = ImageOf(good);
  // The cut at 0 passes a valid pointer with no bytes, which is a failure and not the harmless
  // null case.
  for (size_t cut = 0; cut < image.size(); ++cut) {
    TBitElementList list;
    EXPECT_EQ(list.LoadFrom(TLoadContext{}, image.data(), static_cast<int32_t>(cut)), -1) << cut;
  }
}

}  // namespace
