// Joining a path's nodes where it changes level.
#include <gtest/gtest.h>

#include <vector>

#include "route/path_seams.h"

namespace {

using route::MergeSteps;

// Packs travel into bit 0, the level from bit 1 and the first id from bit 4, so a level above 7
// would run into the id. Step(1, 0, 10, 15) gives link 0xA2 and attribute 5.
tagMEKPATHNODE Step(int level, uint32_t travel, uint32_t first, uint32_t last) {
  tagMEKPATHNODE n{};
  n.link = travel | static_cast<uint32_t>(level) << 1 | first << 4;
  // Holds the distance to the last id, not a count: 0 is a single id. first must not exceed last,
  // or the cast wraps.
  n.attribute = static_cast<uint16_t>(last - first);
  return n;
}

struct Range {
  uint32_t first, last;
};
// Undoes Step's packing; both ends of the range are inclusive.
Range Of(const tagMEKPATHNODE& n) { return {route::NodeLinkId(n), route::NodeLinkId(n) + n.attribute}; }

// P then Q, one a level above the other: which one is trimmed, or Q dropped.
TEST(PathSeams, EachRuleOfTheSeam) {
  struct Case {
    const char* what;
    int pLevel;
    uint32_t travel;
    // Written low id first for either travel. With P at 12 and Q at 10-15, travel 0 leaves Q 13-15
    // and travel 1 leaves it 10-11.
    Range p, q;
    bool dropped;
    // A dropped row leaves qAfter empty, as the loop skips it.
    Range pAfter, qAfter;
  };
  const Case cases[] = {
      {"lower, travel 0: Q trimmed past P", 0, 0, {12, 12}, {10, 15}, false, {12, 12}, {13, 15}},
      {"lower, travel 0: P is Q's last piece", 0, 0, {15, 15}, {10, 15}, true, {15, 15}, {}},
      {"lower, travel 0: the same step", 1, 0, {10, 15}, {10, 15}, true, {10, 15}, {}},
      {"lower, travel 0: apart", 0, 0, {30, 30}, {10, 15}, false, {30, 30}, {10, 15}},
      {"lower, travel 1: Q trimmed before P", 0, 1, {12, 12}, {10, 15}, false, {12, 12}, {10, 11}},
      {"lower, travel 1: P is Q's first piece", 0, 1, {10, 10}, {10, 15}, true, {10, 10}, {}},
      {"lower, travel 1: apart", 0, 1, {9, 9}, {10, 15}, false, {9, 9}, {10, 15}},
      {"higher, travel 0: P ends with Q", 1, 0, {10, 15}, {12, 12}, true, {10, 12}, {}},
      {"higher, travel 0: Q is P's last piece", 1, 0, {10, 15}, {15, 15}, true, {10, 15}, {}},
      {"higher, travel 0: apart", 1, 0, {10, 15}, {20, 20}, false, {10, 15}, {20, 20}},
      {"higher, travel 1: P ends with Q", 1, 1, {10, 15}, {12, 12}, true, {12, 15}, {}},
      {"higher, travel 1: the same first id", 1, 1, {10, 15}, {10, 10}, true, {10, 15}, {}},
      {"higher, travel 1: apart", 1, 1, {10, 15}, {16, 16}, false, {10, 15}, {16, 16}},
  };
  for (const Case& c : cases) {
    const int qLevel = c.pLevel == 0 ? 1 : 0;
    tagMEKPATHNODE p = Step(c.pLevel, c.travel, c.p.first, c.p.last);
    tagMEKPATHNODE q = Step(qLevel, c.travel, c.q.first, c.q.last);
    // Edits both nodes in place, so the ranges are read back only afterwards.
    EXPECT_EQ(MergeSteps(&p, &q), c.dropped) << c.what;
    EXPECT_EQ(Of(p).first, c.pAfter.first) << c.what;
    EXPECT_EQ(Of(p).last, c.pAfter.last) << c.what;
    // Level and travel share the link word with the first id, so moving P's start from 10 to 12
    // must not disturb them.
    EXPECT_EQ(route::NodeLevel(p), c.pLevel) << c.what;
    EXPECT_EQ(route::NodeTravel(p), c.travel) << c.what;
    if (c.dropped) continue;
    EXPECT_EQ(Of(q).first, c.qAfter.first) << c.what;
    EXPECT_EQ(Of(q).last, c.qAfter.last) << c.what;
  }
}

// Up onto a level-1 link and down again: the two level-0 links and the part
// of the level-1 link between them, each id once.
TEST(PathSeams, UpAndDownAgainDrivesEachIdOnce) {
  // Step 12 cuts 10-20 to 13-20, then 17 ends it at 13-17 and is dropped, while 7 and 40 touch
  // nothing: five steps become four.
  std::vector<tagMEKPATHNODE> path{Step(0, 0, 7, 7), Step(0, 0, 12, 12), Step(1, 0, 10, 20), Step(0, 0, 17, 17),
                                   Step(0, 0, 40, 40)};
  route::JoinLevelSeams(&path);
  // Fatal on failure, since the checks below index up to path[3].
  ASSERT_EQ(path.size(), 4u);
  EXPECT_EQ(Of(path[1]).first, 12u);
  EXPECT_EQ(Of(path[2]).first, 13u);
  EXPECT_EQ(Of(path[2]).last, 17u);
  EXPECT_EQ(route::NodeLevel(path[2]), 1);
  EXPECT_EQ(Of(path[3]).first, 40u);
}

}  // namespace
