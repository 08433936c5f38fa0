/*
 * Checks the index and range rules of Vector, and how String8 treats null text, appends and
 * explicit lengths.
 */
#include <gtest/gtest.h>

#include "utils/String8.h"
#include "utils/Vector.h"

namespace {

TEST(VectorTest, InsertAndRemoveKeepOrderAndRefuseBadRanges) {
  android::Vector<int*> v;
  int a = 0, b = 0, c = 0;
  EXPECT_TRUE(v.isEmpty());
  EXPECT_EQ(v.add(&a), 0);
  EXPECT_EQ(v.add(&c), 1);
  EXPECT_EQ(v.insertAt(&b, 1), 1);
  // With three items, 3 would still append; 4 is past the end.
  EXPECT_EQ(v.insertAt(&b, 4), -1);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0], &a);
  EXPECT_EQ(v.itemAt(1), &b);
  EXPECT_EQ(v.top(), &c);
  // Only one item follows from index 2, so nothing is removed.
  EXPECT_EQ(v.removeItemsAt(2, 2), -1);
  EXPECT_EQ(v.size(), 3u);
  EXPECT_EQ(v.removeAt(0), 0);
  EXPECT_EQ(v[0], &b);
  v.clear();
  // Index 0 equals the size and passes the first check; the count of 1 is what fails.
  EXPECT_EQ(v.removeAt(0), -1);
}

TEST(String8Test, NullTextIsEmptyAndAppendsChain) {
  android::String8 s(nullptr);
  EXPECT_TRUE(s.isEmpty());
  s.append("/data/");
  s.append(android::String8("a.jpg"));
  s.append(static_cast<const char*>(nullptr));
  EXPECT_STREQ(s.string(), "/data/a.jpg");
  EXPECT_EQ(s.length(), 11u);
  EXPECT_EQ(android::String8("abc", 2), android::String8("ab"));
}

}  // namespace
