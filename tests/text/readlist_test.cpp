#include "text/readlist.h"

#include <gtest/gtest.h>

#include <vector>

#include "text/listimage.h"

namespace {

// A history of the backlog layout with room for capacity entries.
void CreateHistory(TReadList& history, int32_t capacity) {
  ASSERT_TRUE(history.Create(capacity, {12, 16, 4, 24}));
}

int32_t MessageAt(TReadList& history, int32_t index) {
  int32_t unique = 0, message = 0;
  history.Get(index, &unique, &message);
  return message;
}

TEST(TReadList, LinesAccumulateAndAFullRingMovesTheBase) {
  TReadList history;
  CreateHistory(history, 3);
  history.AddLines(1, 10, 0, 2);  // ends at line 2
  history.AddLines(1, 11, 0, 3);  // ends at 5
  history.AddLines(1, 12, 0, 1);  // ends at 6
  EXPECT_EQ(history.Total(), 6);
  EXPECT_EQ(history.Base(), 0);

  // The fourth entry overwrites the first, whose lines now lie before the base.
  history.AddLines(1, 13, 0, 4);
  EXPECT_EQ(history.Base(), 2);
  EXPECT_EQ(history.Total(), 10);
  EXPECT_EQ(history.Head(), 1);
  EXPECT_EQ(MessageAt(history, 0), 13);
  int32_t u = 0, m = 0, z = 0, end = 0;
  ASSERT_TRUE(history.Get(0, &u, &m, &z, &end));
  EXPECT_EQ(end, 10);

  history.AddLines(1, 14, 0, 1);
  EXPECT_EQ(history.Base(), 5);

  history.Clear();
  EXPECT_EQ(history.Count(), 0);
  EXPECT_EQ(history.Base(), 0);
  EXPECT_EQ(history.Total(), 0);
  EXPECT_EQ(history.Head(), 0);
}

TEST(TReadList, FindLineSearchesInAgeOrderOnAWrappedRing) {
  TReadList history;
  CreateHistory(history, 4);
  // Messages 0 to 5, each two lines: after wrapping the ring holds messages
  // 2, 3, 4, 5 ending at lines 6, 8, 10, 12, with message 4 at index 0.
  for (int32_t message = 0; message < 6; ++message) history.AddLines(1, message, 0, 2);
  ASSERT_EQ(history.Head(), 2);
  ASSERT_EQ(history.Base(), 4);

  struct TCase {
    int32_t position;
    int32_t message;
  };
  // A position equal to a record's line end finds that record, one before the
  // oldest end finds the oldest and one past the newest the newest; between
  // ends the answer is where the search narrowed to.
  const TCase cases[] = {{0, 2}, {4, 2}, {6, 2}, {8, 3}, {9, 4}, {10, 4}, {11, 5}, {12, 5}, {40, 5}};
  for (const TCase& c : cases) {
    EXPECT_EQ(MessageAt(history, history.FindLine(c.position)), c.message) << c.position;
  }

  // Next walks the ring in age order from the oldest.
  int32_t index = history.FindLine(0);
  std::vector<int32_t> order;
  for (int32_t i = 0; i < history.Count(); ++i, index = history.Next(index))
    order.push_back(MessageAt(history, index));
  EXPECT_EQ(order, (std::vector<int32_t>{2, 3, 4, 5}));
}

TEST(TReadList, FindLineOnARingThatHasNotWrapped) {
  TReadList history;
  CreateHistory(history, 8);
  EXPECT_EQ(history.FindLine(3), 0);
  for (int32_t message = 0; message < 3; ++message) history.AddLines(1, message, 0, 3);  // ends 3, 6, 9
  const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {3, 0}, {6, 1}, {8, 2}, {9, 2}, {12, 2}};
  for (const auto& [position, index] : cases) EXPECT_EQ(history.FindLine(position), index) << position;
}

TEST(TReadList, FindLinePastTheTotalStaysOnTheNewestRecord) {
  // With two or five records the search for such a position narrows past the
  // last record.
  for (int32_t records : {1, 2, 5, 6}) {
    TReadList history;
    CreateHistory(history, 8);
    for (int32_t message = 0; message < records; ++message) history.AddLines(1, message, 0, 3);
    EXPECT_EQ(history.FindLine(history.Total() + 1), records - 1) << records;
    EXPECT_EQ(history.FindLine(history.Total()), records - 1) << records;
  }
}

TEST(TReadList, SavedImageKeepsHeadBaseAndTotal) {
  TReadList history;
  CreateHistory(history, 2);
  for (int32_t message = 0; message < 3; ++message) history.AddLines(7, message, 0, 5);
  const std::vector<uint8_t> image = ImageOf(history);
  ASSERT_EQ(static_cast<int32_t>(image.size()), 2 * 7 + 4 * 4 + 12 + 4 + 8);

  TReadList loaded;
  ASSERT_EQ(LoadImage(loaded, image), static_cast<int32_t>(image.size()));
  EXPECT_EQ(loaded.Head(), 1);
  EXPECT_EQ(loaded.Base(), 5);
  EXPECT_EQ(loaded.Total(), 15);
  EXPECT_EQ(ImageOf(loaded), image);

  for (size_t cut = image.size() - 8; cut < image.size(); ++cut) {
    TReadList part;
    EXPECT_EQ(part.LoadFrom(TLoadContext{}, image.data(), static_cast<int32_t>(cut)), -1) << cut;
  }
}

}  // namespace
