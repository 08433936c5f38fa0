// The result store on engine records made here: duplicates by name and
// place, the two orders, user data replacing a held record, the capacity.
#include "../src/poi_result_store.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace {

using midsearch::PoiResultStore;

// The record starts zeroed and snprintf cuts a long name to the field and ends it with a null.
// Category 10100 is positive, so a record counts as user data only where a test sets the high bit
// itself.
tagMEKPOI Record(const char* name, int32_t x, int32_t y, int32_t score, int32_t distance) {
  tagMEKPOI r{};
  std::snprintf(r.name, sizeof r.name, "%s", name);
  r.x = x;
  r.y = y;
  r.score = score;
  r.distance = distance;
  r.category = 10100;
  return r;
}

// Each name is followed by a space, so the expected texts end in one too.
std::string Names(const PoiResultStore& store) {
  std::string text;
  for (int32_t i = 0; i < store.count(); ++i) text += std::string(store[i].name) + " ";
  return text;
}

TEST(PoiResultStore, SameNameWithinTenUnitsIsOneResult) {
  struct Case {
    int32_t dx, dy;
    int32_t kept;
  };
  // The limit holds per axis and includes 10: offsets (10, 10) merge although the straight
  // distance is about 14, while 11 on one axis alone keeps both.
  for (const Case& c : {Case{10, 10, 1}, Case{-10, 10, 1}, Case{11, 0, 2}, Case{0, -11, 2}}) {
    PoiResultStore store;
    store.Clear(false);
    const tagMEKPOI batch[] = {Record("Tower", 1000, 1000, 0, 5), Record("Tower", 1000 + c.dx, 1000 + c.dy, 0, 7)};
    store.Add(batch, 2);
    EXPECT_EQ(store.count(), c.kept) << c.dx << "," << c.dy;
  }
  PoiResultStore store;
  store.Clear(false);
  const tagMEKPOI batch[] = {Record("Tower", 1000, 1000, 0, 5), Record("Bridge", 1000, 1000, 0, 7)};
  store.Add(batch, 2);
  EXPECT_EQ(store.count(), 2);
}

TEST(PoiResultStore, UserDataReplacesTheHeldDuplicate) {
  PoiResultStore store;
  store.Clear(false);
  tagMEKPOI user = Record("Tower", 1005, 1000, 0, 9);
  // The high bit makes the category negative, here -2147473548, which is what the last check looks
  // for.
  user.category = static_cast<int32_t>(0x80000000u | 10100u);
  // The user record is the farther one, 9 against 5, so being nearer cannot be why it stays.
  const tagMEKPOI batch[] = {Record("Tower", 1000, 1000, 0, 5), user};
  store.Add(batch, 2);
  ASSERT_EQ(store.count(), 1);
  EXPECT_EQ(store[0].x, 1005);
  EXPECT_LT(store[0].category, 0);
}

TEST(PoiResultStore, WithAKeywordScoreFirstThenDistance) {
  PoiResultStore store;
  store.Clear(true);
  const tagMEKPOI first[] = {Record("a", 0, 0, 5, 300), Record("b", 100, 0, 9, 900), Record("c", 200, 0, 5, 100)};
  const tagMEKPOI second[] = {Record("d", 300, 0, 9, 50), Record("e", 400, 0, 0, 5000), Record("f", 500, 0, 7, 1)};
  // By score and then distance: d 9/50, b 9/900, f 7/1, c 5/100, a 5/300, e 0/5000. The second
  // batch has to be merged between records of the first.
  store.Add(first, 3);
  store.Add(second, 3);
  EXPECT_EQ(Names(store), "d b f c a e ");

  store.Clear(false);  // without one, by distance alone
  store.Add(first, 3);
  store.Add(second, 3);
  EXPECT_EQ(Names(store), "f d c a b e ");
}

TEST(PoiResultStore, StopsAtFiveHundredKeepingTheNearest) {
  PoiResultStore store;
  store.Clear(false);
  std::vector<tagMEKPOI> records;
  for (int32_t i = 0; i < 1200; ++i) {
    // 7919 and 1200 share no factor, so the remainders 0, 719, 238 and so on don't repeat within
    // 1200 steps.
    const int32_t distance = (i * 7919) % 1200;  // every distance once, shuffled
    // Names differ and places lie at least 100 units apart, so no two records merge and only the
    // capacity limits the count.
    records.push_back(Record(std::to_string(distance).c_str(), distance * 100, 0, 0, distance));
  }
  // Five batches reach 500; nearer records in the later seven must push out farther ones.
  for (size_t at = 0; at < records.size(); at += 100) store.Add(&records[at], 100);
  ASSERT_EQ(store.count(), 500);
  for (int32_t i = 0; i < 500; ++i) EXPECT_EQ(store[i].distance, i) << i;
}

}  // namespace
