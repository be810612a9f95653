/*
 * Checks an owning list through elements that count themselves: alive shows whether an object was
 * destroyed, and the values 0 to 4 show whether order was kept.
 */
#include "qelib/tlistobject.h"

#include <gtest/gtest.h>

namespace {

// Not copyable, so alive changes just once per object at each end of its life.
struct TCounted {
  explicit TCounted(int v, int& alive) : value(v), alive(alive) { ++alive; }
  ~TCounted() { --alive; }
  TCounted(const TCounted&) = delete;
  TCounted& operator=(const TCounted&) = delete;
  int value;
  int& alive;
};

TEST(TListObject, AppendInsertRemoveKeepOrderAndOwnership) {
  int alive = 0;
  {
    qelib::TListObject<TCounted> list;
    EXPECT_EQ(list.Append(new TCounted(1, alive)), 0);
    EXPECT_EQ(list.Append(new TCounted(3, alive)), 1);
    EXPECT_EQ(list.InsertAt(1, new TCounted(2, alive)), 1);
    EXPECT_EQ(list.InsertAt(0, new TCounted(0, alive)), 0);
    EXPECT_EQ(list.InsertAt(9, new TCounted(4, alive)), 4);  // beyond the end appends
    ASSERT_EQ(list.Count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list.At(i)->value, i);
    EXPECT_EQ(list.At(5), nullptr);
    EXPECT_EQ(list.At(-1), nullptr);

    // Walking backwards after a forward walk restarts from the head.
    EXPECT_EQ(list.At(4)->value, 4);
    EXPECT_EQ(list.At(1)->value, 1);

    TCounted* kept = list.At(2);
    // With false the object leaves the list undestroyed, so alive stays 5 and the caller must
    // delete it.
    list.RemoveAt(2, false);
    EXPECT_EQ(alive, 5);
    delete kept;
    list.RemoveAt(0, true);
    EXPECT_EQ(alive, 3);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.At(0)->value, 1);
    EXPECT_EQ(list.At(2)->value, 4);
  }
  // The end of the scope destroyed the list together with its last three objects.
  EXPECT_EQ(alive, 0);
}

}  // namespace
