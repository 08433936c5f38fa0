/*
 * Checks when sp takes, shares, moves and drops references, using an object that reports its first
 * reference and its deletion.
 */
#include <gtest/gtest.h>

#include "utils/RefBase.h"

namespace {

// The counters live outside the object so they can still be read after it is deleted.
struct Tracked : android::RefBase {
  Tracked(int* firstRefs, int* deletions) : firstRefs(firstRefs), deletions(deletions) {}
  ~Tracked() override { ++*deletions; }
  void onFirstRef() override { ++*firstRefs; }
  int* firstRefs;
  int* deletions;
};

TEST(RefBaseTest, LastStrongReferenceDeletesOnce) {
  int firstRefs = 0, deletions = 0;
  auto* raw = new Tracked(&firstRefs, &deletions);
  {
    android::sp<Tracked> a = raw;
    EXPECT_EQ(firstRefs, 1);
    EXPECT_EQ(raw->getStrongCount(), 1);
    android::sp<Tracked> b = a;
    // The move hands over b's reference, so the count stays at 2.
    android::sp<Tracked> c(std::move(b));
    EXPECT_FALSE(b);
    EXPECT_EQ(raw->getStrongCount(), 2);
    android::sp<Tracked>& same = a;
    // Assignment takes the new reference before dropping the old one: 2, 3, then 2 again.
    a = same;  // self-assignment keeps the object
    a.clear();
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(raw->getStrongCount(), 1);
  }
  EXPECT_EQ(firstRefs, 1);
  EXPECT_EQ(deletions, 1);
}

TEST(RefBaseTest, ReassignmentReleasesThePreviousObject) {
  int firstRefs = 0, deletions = 0;
  android::sp<Tracked> p = new Tracked(&firstRefs, &deletions);
  // The first object's only reference goes here, so it is deleted at once.
  p = new Tracked(&firstRefs, &deletions);
  EXPECT_EQ(deletions, 1);
  android::sp<android::RefBase> base = p;  // converting copy shares the count
  // base still holds the second object, whose count falls from 2 to 1.
  p = nullptr;
  EXPECT_EQ(deletions, 1);
  base.clear();
  EXPECT_EQ(deletions, 2);
  EXPECT_EQ(firstRefs, 2);
}

}  // namespace
