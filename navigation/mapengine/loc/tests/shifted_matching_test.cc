#include "loc/shifted_matching.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine_a_states_fixture.h"
#include "log_reader.h"

namespace {

using loctest::At;
using loctest::LocAt;
using loctest::StructuredRoad;
using Flag = loc::ShiftedMatching::KeyFlag;

constexpr uint8_t kShielded = 2, kOpen = 0;

// From shielded road 1: shielded road 2 goes on, street 3 turns off; beyond
// street 3 lie street 4 (whose own neighbours end the walk) and shielded road
// 5, beyond road 5 street 7, beyond street 4 street 6.
TEST(ShiftedMatchingTest, KeyListGrowsAlongTheShieldedChain) {
  const mapwriter::RoadPacket packet({StructuredRoad(1, {At(0, 0), At(100, 0)}, kShielded),
                                      StructuredRoad(2, {At(100, 0), At(200, 0)}, kShielded),
                                      StructuredRoad(3, {At(100, 0), At(100, 100)}, kOpen),
                                      StructuredRoad(4, {At(100, 100), At(200, 100)}, kOpen),
                                      StructuredRoad(5, {At(100, 100), At(100, 200)}, kShielded),
                                      StructuredRoad(6, {At(200, 100), At(300, 100)}, kOpen),
                                      StructuredRoad(7, {At(100, 200), At(100, 300)}, kOpen)});
  loc::RoadTable table;
  table.Build(packet.packet());
  loc::ShiftedMatching shifted;
  shifted.Start(table, 1);
  EXPECT_TRUE(shifted.initialised());
  // Road 1's neighbours: the shielded one goes on the chain (1), the street
  // beside it is taken one road further (2); beyond the street, a street ends
  // the walk (0) before shielded road 5 (1) is walked, so neither 6 nor 7.
  const std::vector<int32_t> keys{1, 2, 3, 4, 5};
  const std::vector<int8_t> flags{Flag::kExpandChain, Flag::kExpandChain, Flag::kExpandOneMore, Flag::kEndOfWalk,
                                  Flag::kExpandChain};
  EXPECT_EQ(shifted.keys(), keys);
  EXPECT_EQ(shifted.flags(), flags);
  shifted.Grow(table, 1);
  EXPECT_EQ(shifted.keys(), keys);
  // Matched on road 5, its own neighbours join at the end with flag 0.
  shifted.Grow(table, 5);
  EXPECT_EQ(shifted.keys(), (std::vector<int32_t>{1, 2, 3, 4, 5, 7}));
  EXPECT_EQ(shifted.flags().back(), Flag::kEndOfWalk);
}

// A shielded road ending where 99 streets begin: the list stops at 80 keys
// even in the middle of a road's neighbours.
TEST(ShiftedMatchingTest, KeyListHoldsEightyRoads) {
  std::vector<mapwriter::PacketRoad> hub{StructuredRoad(1, {At(0, 0), At(100, 0)}, kShielded)};
  for (int i = 0; i < 99; ++i) {
    const double a = i * 3.141592653589793 / 99;
    hub.push_back(StructuredRoad(i + 2, {At(100, 0), At(100 + 50 * std::sin(a), 50 * std::cos(a))}, kOpen));
  }
  const mapwriter::RoadPacket packet(hub);
  loc::RoadTable table;
  table.Build(packet.packet());
  loc::ShiftedMatching shifted;
  shifted.Start(table, 1);
  EXPECT_EQ(shifted.keys().size(), 80u);
  shifted.Grow(table, 2);
  EXPECT_EQ(shifted.keys().size(), 80u);
}

// Fixes 30 m north of a road running east: the shifted position is the
// position on the road moved by the fixes' displacement since the anchor.
TEST(ShiftedMatchingTest, ShiftCarriesTheFixesDisplacement) {
  loc::ShiftedMatching shifted;
  auto fixes = [](double east) {
    return loc::ShiftedMatching::Fixes{LocAt(east, 30), LocAt(east - 10, 30), LocAt(east - 20, 30), 3};
  };
  auto near = [](loc::Point p, double east, double north) { return loc::Distance(p, LocAt(east, north)) <= 1; };
  // First: rebased on the current position, moved by the last step.
  EXPECT_TRUE(near(shifted.Shift(fixes(20), LocAt(10, 0), false), 20, 0));
  EXPECT_TRUE(shifted.offsetValid());
  // Then the displacement from the reference fix (10, 30), added to the
  // anchor (10, 0), while the car stays within 50 m of the anchor: a current
  // position that lags does not hold the car back.
  EXPECT_TRUE(near(shifted.Shift(fixes(30), LocAt(15, 0), false), 30, 0));
  EXPECT_TRUE(near(shifted.Shift(fixes(60), LocAt(55, 0), false), 60, 0));
  // 70 m from the anchor: rebased there; near the road's start the anchor stays.
  EXPECT_TRUE(near(shifted.Shift(fixes(90), LocAt(80, 0), false), 90, 0));
  EXPECT_TRUE(near(shifted.Shift(fixes(200), LocAt(150, 0), true), 200, 0));
  // A fix 90 m from the one before is not steady: the last offset again.
  const loc::ShiftedMatching::Fixes jump{LocAt(300, 30), LocAt(210, 30), LocAt(200, 30), 3};
  EXPECT_TRUE(near(shifted.Shift(jump, LocAt(200, 0), false), 210, 0));
  // A shifted position more than 80 m from the car rebases on the last step.
  loc::ShiftedMatching far;
  far.Shift(fixes(20), LocAt(10, 0), false);
  EXPECT_TRUE(near(far.Shift(fixes(30), LocAt(-100, 0), true), -90, 0));
}

// A shielded road with the fixes 30 m north of it, where a one-way street
// runs 32 m north: the street lies nearer to the fixes, so shifted matching
// starts only when the shielded road is on the route.
class ShieldedBesideStreet : public testing::TestWithParam<bool> {};

TEST_P(ShieldedBesideStreet, ShiftedMatchingStartsOnlyOnTheRoute) {
  const bool guided = GetParam();
  loctest::EngineAFixture f(loc::kModeGps,
                            {StructuredRoad(1, {At(0, 0), At(300, 0), At(600, 0)}, kShielded),
                             StructuredRoad(2, {At(0, 32), At(600, 32)}, kOpen, 2)},
                            LocAt(0, 0));
  const tagMEKCARPOS car{LocAt(0, 0).x, LocAt(0, 0).y, 0, 1};
  ASSERT_EQ(f.module().SetCarPos(&car), 1);
  const int32_t route[] = {1};
  if (guided) f.module().UpdateGuideRoadId(1, route);
  f.DrainLog();
  for (int i = 1; i <= 30; ++i) f.Fix(LocAt(10.0 * i, 30), 0);
  EXPECT_EQ(f.Info().roadKey, 1);
  EXPECT_EQ(f.module().engineAState(), guided ? loc::kShifted : loc::kOnRoad);
  // Each shifted step logs the shifted position: on the road, not beside it.
  int offs = 0;
  for (const loctest::LogRecord& r : loctest::ReadLog(f.DrainLog())) {
    long x = 0, y = 0;
    if (std::sscanf(r.text.c_str(), "@OFF %ld %ld ", &x, &y) != 2) continue;
    ++offs;
    EXPECT_LE(loc::SegmentDistance({static_cast<int32_t>(x), static_cast<int32_t>(y)}, LocAt(0, 0), LocAt(600, 0), true),
              2);
  }
  if (guided) {
    EXPECT_GE(offs, 25);
  } else {
    EXPECT_EQ(offs, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Route, ShieldedBesideStreet, testing::Bool());

// Mode 2 starts shifted matching on the same terms while the external dead
// reckoning's word 5 is 0 (no such sample yet), not once a sample sets it.
TEST(ShiftedMatchingTest, ModeTwoStartsOnlyWithoutTheExternalWord) {
  for (const int32_t word5 : {0, 1}) {
    loctest::EngineAFixture f(loc::kModeGpsExternal, {StructuredRoad(1, {At(0, 0), At(600, 0)}, kShielded)},
                              LocAt(0, 0));
    const tagMEKCARPOS car{LocAt(0, 0).x, LocAt(0, 0).y, 0, 1};
    ASSERT_EQ(f.module().SetCarPos(&car), 1);
    if (word5 != 0) {
      tagMEKSIGNDATA s{};
      s.words[5] = word5;
      s.words[10] = f.time();
      f.module().SetSignInfo(MEK_SIGN_EXTERNAL_DR, &s);
    }
    for (int i = 1; i <= 10; ++i) f.Fix(LocAt(10.0 * i, 30), 0);
    EXPECT_EQ(f.module().engineAState(), word5 == 0 ? loc::kShifted : loc::kOnRoad) << "word 5 = " << word5;
    EXPECT_EQ(f.Info().roadKey, 1);
  }
}

// A shielded road that the route takes, 10 m beside the one the car follows
// and joined to it at the start: on the route it scores better, but the
// road followed lies nearer to the shifted position and is kept.
TEST(ShiftedMatchingTest, KeepsTheNearerRoadFollowed) {
  loctest::EngineAFixture f(loc::kModeGps,
                            {StructuredRoad(1, {At(0, 0), At(600, 0)}, kShielded),
                             StructuredRoad(2, {At(0, 0), At(20, -10), At(600, -10)}, kShielded)},
                            LocAt(0, 0));
  const tagMEKCARPOS car{LocAt(0, 0).x, LocAt(0, 0).y, 0, 1};
  ASSERT_EQ(f.module().SetCarPos(&car), 1);
  f.Fix(LocAt(10, 30), 0);
  ASSERT_EQ(f.module().engineAState(), loc::kShifted);
  const int32_t route[] = {2};
  f.module().UpdateGuideRoadId(1, route);
  f.Fix(LocAt(20, 30), 0);
  EXPECT_EQ(f.Info().roadKey, 1);
  EXPECT_EQ(f.module().engineAState(), loc::kShifted);
}

// The same, with a third shielded road 2 m south of the one followed and the
// shifted position 3 m south: the road ranked before the followed one and
// nearer than it wins. A fourth road 3 m south, on the route too but joined
// to none of them, is not one of the listed roads and is never searched.
TEST(ShiftedMatchingTest, TakesARoadNearerThanTheOneFollowed) {
  loctest::EngineAFixture f(loc::kModeGps,
                            {StructuredRoad(1, {At(0, 0), At(600, 0)}, kShielded),
                             StructuredRoad(2, {At(0, 0), At(20, -10), At(600, -10)}, kShielded),
                             StructuredRoad(3, {At(0, 0), At(20, -2), At(600, -2)}, kShielded),
                             StructuredRoad(4, {At(5, -3), At(590, -3)}, kShielded)},
                            LocAt(0, 0));
  const tagMEKCARPOS car{LocAt(0, 0).x, LocAt(0, 0).y, 0, 1};
  ASSERT_EQ(f.module().SetCarPos(&car), 1);
  f.Fix(LocAt(10, 30), 0);
  ASSERT_EQ(f.module().engineAState(), loc::kShifted);
  const int32_t route[] = {2, 4};
  f.module().UpdateGuideRoadId(2, route);
  f.Fix(LocAt(20, 27), 0);
  EXPECT_EQ(f.Info().roadKey, 3);
}

// On a one-way shielded road, a fix heading against it leaves the shifted
// position no candidate: the car is unmatched and acquiring again.
TEST(ShiftedMatchingTest, NoCandidateStartsAcquiring) {
  loctest::EngineAFixture f(loc::kModeGps, {StructuredRoad(1, {At(0, 0), At(1000, 0)}, kShielded, 2)}, LocAt(0, 0));
  const tagMEKCARPOS car{LocAt(0, 0).x, LocAt(0, 0).y, 0, 1};
  ASSERT_EQ(f.module().SetCarPos(&car), 1);
  f.Fix(LocAt(10, 30), 0);
  ASSERT_EQ(f.module().engineAState(), loc::kShifted);
  f.Fix(LocAt(20, 30), 0);
  ASSERT_EQ(f.module().engineAState(), loc::kShifted);
  EXPECT_EQ(f.Info().roadKey, 1);
  f.Fix(LocAt(15, 30), 18000);  // heading west, against the road
  EXPECT_EQ(f.module().engineAState(), loc::kAcquiring);
  EXPECT_EQ(f.Info().roadKey, 0);
}

// Fixes drifting 90 m a second away from the road: shifted matching keeps
// the car on the road until a fix lies 701 m or more from it.
TEST(ShiftedMatchingTest, LosesTheRoadSevenHundredMetresAway) {
  loctest::EngineAFixture f(loc::kModeGps, {StructuredRoad(1, {At(0, 0), At(1000, 0)}, kShielded)}, LocAt(0, 0));
  const tagMEKCARPOS car{LocAt(0, 0).x, LocAt(0, 0).y, 0, 1};
  ASSERT_EQ(f.module().SetCarPos(&car), 1);
  for (int i = 1; i <= 4; ++i) f.Fix(LocAt(10.0 * i, 30), 0);
  ASSERT_EQ(f.module().engineAState(), loc::kShifted);
  for (int k = 1; k <= 7; ++k) {
    f.Fix(LocAt(40.0 + 10 * k, 30 + 90.0 * k), 0);
    ASSERT_EQ(f.module().engineAState(), loc::kShifted) << "fix " << k << " m away " << 30 + 90 * k;
    EXPECT_EQ(f.Info().roadKey, 1);
  }
  f.Fix(LocAt(120, 750), 0);
  EXPECT_EQ(f.module().engineAState(), loc::kAcquiring);
  EXPECT_EQ(f.Info().roadKey, 0);
}

}  // namespace
