#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "loc/candidates.h"
#include "loc/road_table.h"
#include "packet_fixture.h"

namespace {

using loc::CandidateList;
using loc::RoadTable;
using loctest::At;
using loctest::LocAt;
using loctest::Road;
using mapwriter::PacketRoad;
using mapwriter::RoadPacket;

constexpr loc::ScoreWeights kWeights{10, 1, 5, 100, 50, 1000};
constexpr int32_t kEast = 0, kNorth = 9000, kWest = 18000;

struct Scene {
  explicit Scene(std::vector<PacketRoad> roads) : packet(std::move(roads)) { table.Build(packet.packet()); }
  RoadPacket packet;
  RoadTable table;
  CandidateList list;

  // Keys of the scored candidates in order.
  std::vector<int32_t> Ranked(loc::Point car, int32_t heading, int32_t currentKey = 0, bool ringState = false) {
    list.Search(table, car, heading, 30, 4500);
    list.Score(table, car, kWeights, {car, table.IndexOfKey(currentKey), ringState});
    list.Order();
    std::vector<int32_t> keys;
    for (const loc::ScoredCandidate& s : list.scored()) keys.push_back(table.road(Of(s).road).key);
    return keys;
  }
  const loc::Candidate& Of(const loc::ScoredCandidate& s) const { return list.candidates()[s.candidate]; }
  const loc::ScoredCandidate& Best() const { return list.scored().front(); }
};

// A crossing at (0, 0): two-way roads west (1), east (2), north (3) of it, a
// one-way road (4) heading east 20 m south of the crossing.
std::vector<PacketRoad> Crossing() {
  return {Road(1, 1, {At(-200, 0), At(-100, 0), At(0, 0)}), Road(2, 1, {At(0, 0), At(100, 0), At(200, 0)}),
          Road(3, 1, {At(0, 0), At(0, 200)}), Road(4, 2, {At(-200, -20), At(200, -20)})};
}

TEST(Candidates, OnTheRoadAndBesideIt) {
  Scene s(Crossing());
  EXPECT_EQ(s.Ranked(LocAt(-150, 0), kEast), (std::vector<int32_t>{1, 4}));
  const loc::Candidate& on = s.Of(s.Best());
  EXPECT_EQ(on.segment, 0);
  EXPECT_EQ(on.distance, 0);
  EXPECT_EQ(on.reversed, 0);
  EXPECT_EQ(on.code, loc::kOnSegment);
  EXPECT_LE(loc::Distance(on.foot, LocAt(-150, 0)), 1);

  EXPECT_EQ(s.Ranked(LocAt(-150, 12), kEast), (std::vector<int32_t>{1}));  // 32 m from road 4: out of reach
  EXPECT_NEAR(s.Of(s.Best()).distance, 12, 1);
  EXPECT_NEAR(s.Best().score, 10 * 12, 10);
  EXPECT_TRUE(s.Ranked(LocAt(-150, 60), kEast).empty());
}

TEST(Candidates, AtAJunctionTheRoadAheadWinsAndTheOneBehindPaysItsOvershoot) {
  Scene s(Crossing());
  const loc::Point car = LocAt(6, 1);
  EXPECT_EQ(s.Ranked(car, kEast, 1), (std::vector<int32_t>{2, 1, 4}));
  const auto& scored = s.list.scored();
  const loc::Candidate& behind = s.Of(scored[1]);
  EXPECT_EQ(behind.code, loc::kBeyondEnd);
  EXPECT_EQ(behind.foot, LocAt(0, 0));  // the end point
  // Distance to the end point plus five times the overshoot past it.
  const int32_t d = loc::Distance(car, LocAt(0, 0));
  const int32_t overshoot = loc::Distance(LocAt(6, 0), LocAt(0, 0));
  EXPECT_NEAR(scored[1].score, 10 * d + 5 * overshoot + behind.angleDifference, 6);
  EXPECT_EQ(scored[0].connected, 1);
  EXPECT_EQ(scored[1].connected, 1);  // the current road itself
  // Road 4 is not reachable from road 1 and pays for it.
  EXPECT_EQ(scored[2].connected, 0);
  EXPECT_NEAR(scored[2].score, 10 * 21 + 1000, 10);

  // Turning north at the crossing: road 3 comes first; roads 1 and 2 are
  // square to the heading and out of the window.
  EXPECT_EQ(s.Ranked(LocAt(1, 8), kNorth, 1), (std::vector<int32_t>{3}));
  EXPECT_EQ(s.Best().connected, 1);
}

TEST(Candidates, AOneWayRoadIsNotACandidateAgainstItsDirection) {
  Scene s(Crossing());
  EXPECT_EQ(s.Ranked(LocAt(-150, -18), kWest), (std::vector<int32_t>{1}));
  s.list.Search(s.table, LocAt(-150, -18), kWest, 30, 18000);
  ASSERT_EQ(s.list.candidates().size(), 2u);
  EXPECT_EQ(s.list.candidates()[1].angleDifference, 18000);
  EXPECT_EQ(s.list.candidates()[0].reversed, 1);  // the two-way road, travelled west
  EXPECT_EQ(s.list.candidates()[0].travelBearing, kWest);
}

// A road whose direction code is not 1, 2 or 3 lies across every heading.
TEST(Candidates, ARoadOfNoKnownDirectionIsNeverAlongTheHeading) {
  Scene s({Road(5, 0, {At(-100, 0), At(100, 0)})});
  EXPECT_TRUE(s.Ranked(LocAt(0, 2), kEast).empty());
  s.list.Search(s.table, LocAt(0, 2), kEast, 30, 18000);
  ASSERT_EQ(s.list.candidates().size(), 1u);
  EXPECT_EQ(s.list.candidates()[0].angleDifference, 18000);
}

TEST(Candidates, SquareToATwoWaySegmentTravelsItReversed) {
  Scene s({Road(1, 1, {{116400000, 39900000}, {116401000, 39900000}})});
  s.list.Search(s.table, {116400500, 39900050}, kNorth, 30, 9000);
  ASSERT_EQ(s.list.candidates().size(), 1u);
  EXPECT_EQ(s.list.candidates()[0].reversed, 1);
  EXPECT_EQ(s.list.candidates()[0].angleDifference, 9000);
}

TEST(Candidates, RepeatedPointsMakeNoSegment) {
  Scene s({Road(1, 1, {At(0, 0), At(0, 0), At(100, 0)}), Road(2, 1, {At(50, 5)})});
  s.list.Search(s.table, LocAt(0, 0), kEast, 30, 18000);  // any direction
  ASSERT_EQ(s.list.candidates().size(), 1u);
  EXPECT_EQ(s.list.candidates()[0].segment, 1);
}

TEST(Candidates, EqualScoresKeepTheSearchOrder) {
  Scene s({Road(1, 1, {At(-100, 5), At(100, 5)}), Road(2, 1, {At(-100, -5), At(100, -5)}),
           Road(3, 1, {At(-100, 5), At(100, 5)})});
  EXPECT_EQ(s.Ranked(LocAt(0, 0), kEast), (std::vector<int32_t>{1, 2, 3}));
  ASSERT_EQ(s.list.scored()[0].score, s.list.scored()[2].score);
  // Many equal ones too (past the few a simple sort keeps in place).
  std::vector<PacketRoad> many;
  std::vector<int32_t> keys;
  for (int32_t key = 1; key <= 40; ++key) {
    many.push_back(Road(key, 1, {At(-100, 5), At(100, 5)}));
    keys.push_back(key);
  }
  Scene m(std::move(many));
  EXPECT_EQ(m.Ranked(LocAt(0, 0), kEast), keys);
  // The same roads listed the other way round keep that order too.
  Scene t({Road(3, 1, {At(-100, 5), At(100, 5)}), Road(1, 1, {At(-100, 5), At(100, 5)})});
  EXPECT_EQ(t.Ranked(LocAt(0, 0), kEast), (std::vector<int32_t>{3, 1}));
}

TEST(Candidates, BonusesForGuideAndRingRoads) {
  std::vector<PacketRoad> roads = {Road(1, 1, {At(-100, 4), At(100, 4)}), Road(2, 1, {At(-100, -8), At(100, -8)}, 4),
                                   Road(3, 1, {At(-100, -12), At(100, -12)}, 2)};
  Scene s(std::move(roads));
  const loc::Point car = LocAt(0, 0);
  EXPECT_EQ(s.Ranked(car, kEast), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(s.Ranked(car, kEast, 0, true), (std::vector<int32_t>{2, 1, 3}));  // ring bonus 100

  const int32_t guide[] = {3};
  s.table.SetGuideKeys(1, guide);
  s.table.ApplyMarks();
  // Road 3 has the guide mark and form 2: both bonuses while marks are applied.
  EXPECT_EQ(s.Ranked(car, kEast), (std::vector<int32_t>{3, 1, 2}));
  const auto& scored = s.list.scored();
  EXPECT_NEAR(scored[0].score, 10 * 12 - 2 * 50, 10);
}

TEST(Candidates, ConnectionsDecideThePenalty) {
  // Road 1 ends at the crossing; 2 continues it; 5 starts 60 m further on,
  // reached only through 2; 6 lies beside the car unconnected.
  std::vector<PacketRoad> roads = {Road(1, 1, {At(-200, 0), At(0, 0)}), Road(2, 1, {At(0, 0), At(60, 0)}),
                                   Road(5, 1, {At(60, 0), At(200, 0)}), Road(6, 1, {At(-200, 10), At(200, 10)})};
  Scene s(std::move(roads));
  auto connected = [&](loc::Point car, int32_t currentKey) {
    s.Ranked(car, kEast, currentKey);
    std::vector<std::pair<int32_t, int32_t>> flags;
    for (const auto& e : s.list.scored()) flags.emplace_back(s.table.road(s.Of(e).road).key, e.connected);
    std::sort(flags.begin(), flags.end());
    return flags;
  };
  using Flags = std::vector<std::pair<int32_t, int32_t>>;
  // 5 m before the crossing: 2 is a direct neighbour; 6 is not connected.
  EXPECT_EQ(connected(LocAt(-5, 0), 1), (Flags{{1, 1}, {2, 1}, {6, 0}}));
  // Near road 2's end: 2's entry lies 55 m back, too far for a neighbour;
  // 5 counts at the second level (its entry 5 m away, road 1's end 55 m).
  EXPECT_EQ(connected(LocAt(55, 0), 1), (Flags{{2, 0}, {5, 1}, {6, 0}}));
  // 75 m past road 1's end the second level is not searched.
  EXPECT_EQ(connected(LocAt(75, 0), 1), (Flags{{2, 0}, {5, 0}, {6, 0}}));
  // Without a current road nothing is connected and nothing pays.
  s.Ranked(LocAt(-5, 0), kEast);
  for (const auto& e : s.list.scored()) {
    EXPECT_EQ(e.connected, 0);
    EXPECT_LT(e.score, 1000);
  }
}

TEST(Candidates, AdjustedDistanceFavoursConnectedAndGuideRoads) {
  Scene s({Road(1, 1, {At(-200, 0), At(0, 0)}), Road(2, 1, {At(0, 0), At(200, 0)}, 0),
           Road(3, 1, {At(-200, 20), At(200, 20)})});
  s.Ranked(LocAt(10, 0), kEast, 1);
  for (int e = 0; e < static_cast<int>(s.list.scored().size()); ++e) {
    const loc::Candidate& c = s.Of(s.list.scored()[e]);
    const int32_t key = s.table.road(c.road).key;
    EXPECT_EQ(s.list.AdjustedDistance(s.table, e), c.distance - (key == 3 ? 0 : 15)) << key;
  }
  const int32_t guide[] = {2};
  s.table.SetGuideKeys(1, guide);
  s.table.ApplyMarks();
  s.Ranked(LocAt(10, 0), kEast, 1);
  ASSERT_EQ(s.table.road(s.Of(s.Best()).road).key, 2);
  EXPECT_EQ(s.list.AdjustedDistance(s.table, 0), s.Of(s.Best()).distance - 25);
}

TEST(Candidates, SearchOverGivenKeys) {
  Scene s(Crossing());
  const int32_t keys[] = {4, 9};
  EXPECT_EQ(s.list.SearchKeys(s.table, LocAt(-150, 0), kEast, 30, 4500, keys, 2), 1);
  EXPECT_EQ(s.table.road(s.list.candidates()[0].road).key, 4);
  EXPECT_EQ(s.list.SearchKeys(s.table, LocAt(-150, 0), kEast, 30, 4500, nullptr, 2), 0);
}

TEST(Snapping, NearestSegmentAndThePreviousRoadNearby) {
  Scene s({Road(1, 1, {At(0, 0), At(100, 0), At(200, 0)}), Road(2, 1, {At(0, 3), At(200, 3)}),
           Road(3, 1, {At(0, 0)})});
  loc::Snapper snap;
  loc::SnapResult r = snap.Snap(s.table, LocAt(150, 1), 0, false);
  EXPECT_EQ(r.road, 0);
  EXPECT_EQ(r.segment, 1);
  EXPECT_EQ(r.code, loc::kOnSegment);
  r = snap.Snap(s.table, LocAt(250, 0), 0, false);
  EXPECT_EQ(r.segment, 1);
  EXPECT_EQ(r.code, loc::kBeyondEnd);
  EXPECT_EQ(snap.Snap(s.table, LocAt(0, 0), 2, false).segment, -1);
  EXPECT_EQ(snap.Snap(s.table, LocAt(0, 0), 7, false).segment, -1);

  // Snapped to road 1, then asked for road 2 while the car is nearer road 1
  // and the two feet lie 3 m apart: road 1 stays.
  snap.Snap(s.table, LocAt(100, 0), 0, true);
  r = snap.Snap(s.table, LocAt(110, 1), 1, true);
  EXPECT_EQ(r.road, 0);
  // Nearer road 2, road 2 is taken.
  r = snap.Snap(s.table, LocAt(120, 2), 1, true);
  EXPECT_EQ(r.road, 1);
  // Without the preference the given road always answers.
  EXPECT_EQ(snap.Snap(s.table, LocAt(110, 1), 1, false).road, 1);
}

}  // namespace
