#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <iterator>
#include <tuple>
#include <vector>

#include "loc/rings.h"
#include "loc/road_table.h"
#include "packet_fixture.h"

namespace {

using loc::RoadTable;
using loctest::At;
using loctest::LocAt;
using loctest::Road;
using mapwriter::PacketRoad;
using mapwriter::RoadPacket;

// (road, neighbour, code) of every connection, list by list.
using Links = std::vector<std::tuple<int32_t, int32_t, int32_t>>;

Links LinksOf(const RoadTable& t) {
  Links links;
  for (int32_t i = 0; i < t.count(); ++i) {
    for (int32_t e = t.road(i).firstConnection; e >= 0; e = t.connection(e).next) {
      links.emplace_back(i, t.connection(e).road, t.connection(e).code);
    }
  }
  return links;
}

// The plain rule: every road against every other, end points in test order;
// for every step-th road's list.
Links AllPairs(const std::vector<PacketRoad>& roads, size_t step = 1) {
  auto meet = [](mapwriter::Point a, mapwriter::Point b) {
    return std::abs(int64_t(a.x) - b.x) <= 14 && std::abs(int64_t(a.y) - b.y) <= 14;
  };
  auto known = [](uint8_t d) { return d >= 1 && d <= 3; };
  Links links;
  for (size_t i = 0; i < roads.size(); i += step) {
    const PacketRoad& ri = roads[i];
    if (!known(ri.direction)) continue;
    for (size_t k = 0; k < roads.size(); ++k) {
      const PacketRoad& rk = roads[k];
      if (k == i || !known(rk.direction)) continue;
      const bool iFirst = ri.direction != 2, iLast = ri.direction != 3;
      const bool kFirst = rk.direction != 3, kLast = rk.direction != 2;
      int code = 0;
      if (iFirst && kFirst && meet(rk.points.front(), ri.points.front())) code = 1;
      else if (iFirst && kLast && meet(rk.points.back(), ri.points.front())) code = 2;
      else if (iLast && kFirst && meet(rk.points.front(), ri.points.back())) code = 3;
      else if (iLast && kLast && meet(rk.points.back(), ri.points.back())) code = 4;
      if (code) links.emplace_back(int32_t(i), int32_t(k), code);
    }
  }
  return links;
}

RoadTable Built(const RoadPacket& packet) {
  RoadTable t;
  t.Build(packet.packet());
  return t;
}

TEST(RoadTable, OneWayRoadsHeadToTailConnectOnlyForward) {
  const RoadPacket packet({Road(1, 2, {At(0, 0), At(100, 0)}), Road(2, 2, {At(100, 0), At(200, 0)})});
  const RoadTable t = Built(packet);
  EXPECT_EQ(LinksOf(t), (Links{{0, 1, loc::kFirstMeetsLast}}));
}

TEST(RoadTable, EndPointsMeetWithin14Units) {
  struct Case {
    int dx, dy;
    bool meet;
  };
  for (const Case& c : {Case{14, 0, true}, Case{0, -14, true}, Case{14, 14, true}, Case{15, 0, false},
                        Case{0, 15, false}, Case{-15, 3, false}}) {
    const mapwriter::Point end = At(100, 0);
    const RoadPacket packet({Road(1, 1, {At(0, 0), end}), Road(2, 1, {{end.x + c.dx, end.y + c.dy}, At(200, 0)})});
    EXPECT_EQ(Built(packet).ConnectionCount(0), c.meet ? 1 : 0) << c.dx << "," << c.dy;
  }
}

TEST(RoadTable, TwoWayRoadsListEachOtherWithTheCodeOfTheirEnds) {
  // Road 0 runs west to east; 1 leaves its first point, 2 ends at its last
  // point, 3 starts at its last point; 4 has no direction code and takes no part.
  const RoadPacket packet({Road(10, 1, {At(0, 0), At(100, 0)}), Road(11, 1, {At(0, 0), At(0, 100)}),
                           Road(12, 1, {At(100, 100), At(100, 0)}), Road(13, 1, {At(100, 0), At(200, 0)}),
                           Road(14, 0, {At(100, 0), At(100, -100)})});
  const RoadTable t = Built(packet);
  const Links all = LinksOf(t);
  EXPECT_EQ(Links(all.begin(), all.begin() + 3),
            (Links{{0, 1, loc::kFirstMeetsFirst}, {0, 2, loc::kLastMeetsLast}, {0, 3, loc::kFirstMeetsLast}}));
  EXPECT_EQ(all, AllPairs(packet.roads()));
  EXPECT_EQ(t.ConnectionCount(4), 0);

  int32_t out[10];
  ASSERT_EQ(t.Successors(0, true, out), 1);
  EXPECT_EQ(out[0], 1);
  ASSERT_EQ(t.Successors(0, false, out), 2);
  EXPECT_EQ(std::vector<int32_t>(out, out + 2), (std::vector<int32_t>{2, 3}));
}

TEST(RoadTable, AFullPacketConnectsAsEveryPairComparedWould) {
  const RoadPacket packet(mapwriter::StreetGrid(loctest::kOrigin, RoadTable::kMaxRoads, 10, 80));
  ASSERT_EQ(packet.packet()->count, 2000);
  const RoadTable t = Built(packet);
  EXPECT_EQ(t.count(), 2000);
  const Links links = LinksOf(t);
  EXPECT_GT(links.size(), 4000u);
  // Every 20th list against the plain rule (all of them take a second under the sanitizers).
  Links sampled;
  std::copy_if(links.begin(), links.end(), std::back_inserter(sampled),
               [](const auto& link) { return std::get<0>(link) % 20 == 0; });
  EXPECT_EQ(sampled, AllPairs(packet.roads(), 20));
  EXPECT_EQ(t.road(1999).pointCount, 10);
  EXPECT_EQ(t.road(1999).points[9], (loc::Point{packet.roads()[1999].points[9].x, packet.roads()[1999].points[9].y}));
}

TEST(RoadTable, PacketCountsAreBoundedByTheTable) {
  std::vector<PacketRoad> roads = mapwriter::StreetGrid(loctest::kOrigin, 2100, 2, 50);
  roads[0].name = "Main";
  RoadPacket packet(std::move(roads));
  RoadTable t = Built(packet);
  EXPECT_EQ(t.count(), RoadTable::kMaxRoads);
  EXPECT_STREQ(t.road(0).name, "Main");
  EXPECT_STREQ(t.road(1).name, "EW0");  // each name ends in its zero in the pool
  EXPECT_EQ(t.road(t.count() - 1).name, nullptr);

  tagMEKMAPLINEPACKET* p = packet.mutable_packet();
  p->lines[0].pointCount = -5;
  p->lines[1].points = nullptr;
  p->lines[2].name = nullptr;
  p->lines[2].nameLength = 40;
  p->count = 3;
  t.Build(p);
  ASSERT_EQ(t.count(), 3);
  EXPECT_EQ(t.road(0).pointCount, 0);
  EXPECT_EQ(t.road(1).pointCount, 0);
  EXPECT_EQ(t.road(2).name, nullptr);
  EXPECT_EQ(t.road(2).nameLength, 0);
  EXPECT_EQ(t.ConnectionCount(0), 0);
  p->count = -1;
  t.Build(p);
  EXPECT_EQ(t.count(), 0);
  t.Build(nullptr);
  EXPECT_EQ(t.count(), 0);

  // Two roads of 60,000 points: the second gets what the pool has left.
  std::vector<mapwriter::Point> points(60000);
  for (size_t i = 0; i < points.size(); ++i) points[i] = {loctest::kOrigin.x + int32_t(i), loctest::kOrigin.y};
  t.Build(RoadPacket({Road(1, 1, points), Road(2, 1, points)}).packet());
  ASSERT_EQ(t.count(), 2);
  EXPECT_EQ(t.road(0).pointCount, 60000);
  EXPECT_EQ(t.road(1).pointCount, RoadTable::kMaxPoints - 60000);
}

TEST(RoadTable, KeysAndGuideMarks) {
  const RoadPacket packet({Road(0, 1, {At(0, 0), At(10, 0)}), Road(7, 1, {At(0, 0), At(0, 10)}),
                           Road(9, 1, {At(0, 0), At(-10, 0)}), Road(5, 1, {At(0, 0), At(0, -10)})});
  RoadTable t = Built(packet);
  EXPECT_EQ(t.IndexOfKey(0), -1);
  EXPECT_EQ(t.IndexOfKey(9), 2);
  EXPECT_EQ(t.IndexOfKey(7), 1);
  EXPECT_EQ(t.IndexOfKey(8), -1);

  auto marks = [&] {
    std::vector<int> m;
    for (int32_t i = 0; i < t.count(); ++i) m.push_back(t.road(i).mark);
    return m;
  };
  const int32_t guide[] = {9, 5, 100};
  t.SetGuideKeys(3, guide);
  EXPECT_EQ(t.guideKeys(), (std::vector<int32_t>{5, 9, 100}));
  t.ApplyMarks();
  EXPECT_EQ(marks(), (std::vector<int>{1, 1, 2, 2}));
  const int32_t changed[] = {7};
  t.SetGuideKeys(1, changed);
  t.ApplyMarks();
  EXPECT_EQ(marks(), (std::vector<int>{1, 2, 2, 2}));  // dropped roads keep theirs until the next packet
  t.SetGuideKeys(0, changed);
  t.ApplyMarks();
  EXPECT_EQ(marks(), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_FALSE(t.marksApplied());
}

TEST(RoadTable, TravelSenseAndRemainingLength) {
  const RoadPacket packet({Road(1, 1, {At(0, 0), At(50, 0), At(100, 0)}), Road(2, 2, {At(0, 0), At(0, 50)}),
                           Road(3, 3, {At(0, 0), At(0, 50)}), Road(4, 0, {At(0, 0), At(0, 50)})});
  const RoadTable t = Built(packet);
  EXPECT_EQ(t.TravelSense(0, 0), 0);       // heading east on a road drawn east
  EXPECT_EQ(t.TravelSense(18000, 0), 1);
  EXPECT_EQ(t.TravelSense(9100, 0), 1);    // just past square to the road
  EXPECT_EQ(t.TravelSense(8900, 0), 0);
  EXPECT_EQ(t.TravelSense(18000, 1), 0);   // one way: by its code alone
  EXPECT_EQ(t.TravelSense(0, 2), 1);
  EXPECT_EQ(t.TravelSense(0, 3), -1);

  const loc::Point q = LocAt(20, 0);
  const int32_t toEnd = t.RoadRemaining(0, 0, q, false);
  EXPECT_NEAR(toEnd, 80, 1);
  EXPECT_NEAR(t.RoadRemaining(0, 0, q, true), 20, 1);
  EXPECT_EQ(t.RoadRemaining(0, 2, q, false), 0);
  EXPECT_EQ(t.RoadRemaining(7, 0, q, false), 0);
}

// A road whose 400 points zigzag along the equator between 70 and 140 degrees
// east: 399 legs of some 7,800 km, so the road is longer than int's greatest
// number of metres. The length left from its start, and the length behind a
// car on its last leg, read that number, never a wrapped, negative one.
TEST(RoadTable, ARoadLongerThanIntsEndReadsIntsEnd) {
  std::vector<mapwriter::Point> points;
  for (int i = 0; i < 400; ++i) points.push_back({i % 2 == 0 ? 70000000 : 140000000, 0});
  const RoadTable t = Built(RoadPacket({Road(1, 1, points)}));
  ASSERT_EQ(t.road(0).pointCount, 400);
  EXPECT_EQ(t.RoadRemaining(0, 0, {70000000, 0}, false), INT32_MAX);
  EXPECT_EQ(t.RoadRemaining(0, 398, {140000000, 0}, true), INT32_MAX);
}

// A roundabout of radius 30 m around (0, 100): four one-way arcs of three
// segments each, counter-clockwise, with a road coming in from the south.
std::vector<PacketRoad> Roundabout() {
  std::vector<PacketRoad> roads;
  constexpr double kPi = 3.14159265358979;
  for (int arc = 0; arc < 4; ++arc) {
    std::vector<mapwriter::Point> points;
    for (int s = 0; s <= 3; ++s) {
      const double a = -kPi / 2 + (arc * 3 + s) * kPi / 6;
      points.push_back(At(30 * std::cos(a), 100 + 30 * std::sin(a)));
    }
    roads.push_back(Road(20 + arc, 2, points, loc::kRingForm));
  }
  roads.push_back(Road(1, 1, {At(0, -100), At(0, 0)}));
  roads.push_back(Road(2, 1, {At(0, 0), roads[0].points[0]}));
  return roads;
}

TEST(Rings, FoundThroughConnectionsAndByDistance) {
  const RoadPacket packet(Roundabout());
  const RoadTable t = Built(packet);
  const int32_t approach = t.IndexOfKey(1), link = t.IndexOfKey(2);
  EXPECT_EQ(loc::FindConnectedRing(t, approach), t.IndexOfKey(20));
  EXPECT_EQ(loc::FindConnectedRing(t, -1), -1);

  EXPECT_EQ(loc::NearRing(t, -1, LocAt(0, 0)), 0);
  EXPECT_EQ(loc::NearRing(t, t.IndexOfKey(21), LocAt(0, 0)), 1);
  EXPECT_EQ(loc::NearRing(t, link, LocAt(0, 65)), 1);   // 5 m from the ring's entry
  EXPECT_EQ(loc::NearRing(t, link, LocAt(0, 50)), -1);  // 20 m

  EXPECT_EQ(loc::NearestRing(t, LocAt(35, 100)), t.IndexOfKey(20));
  EXPECT_EQ(loc::NearestRing(t, LocAt(0, 240)), -1);
  EXPECT_NEAR(loc::RingDistance(t, LocAt(0, 60)), 10, 1);
  EXPECT_EQ(loc::RingDistance(t, LocAt(0, -200)), 100);
}

TEST(Rings, MembersAreTheRoadsAroundTheRing) {
  // An exit east from the ring's east point (40), and a road beyond it (41),
  // listed before the ring so that the exit comes first in the ring's list.
  std::vector<PacketRoad> roads = {Road(41, 1, {At(100, 100), At(200, 100)}), Road(40, 1, {At(30, 100), At(100, 100)})};
  for (PacketRoad& r : Roundabout()) roads.push_back(std::move(r));
  const RoadPacket packet(std::move(roads));
  const RoadTable t = Built(packet);
  std::vector<int32_t> members = loc::RingMembers(t, t.IndexOfKey(20));
  ASSERT_FALSE(members.empty());
  EXPECT_EQ(members[0], 20);
  std::sort(members.begin(), members.end());
  // The roads that leave the ring are members; the walk follows the ring, not them.
  EXPECT_EQ(members, (std::vector<int32_t>{2, 20, 21, 22, 23, 40}));
  EXPECT_TRUE(loc::RingMembers(t, -1).empty());
}

TEST(Rings, CentreIsHalfwayAcrossTheRing) {
  const RoadPacket packet(Roundabout());
  const RoadTable t = Built(packet);
  loc::Point centre{};
  for (loc::RingFeet feet : {loc::RingFeet::kEngineA, loc::RingFeet::kEngineB}) {
    const int32_t half = loc::RingCentre(t, LocAt(0, 70), 250, feet, &centre);
    // The farthest foot is the top segments' point nearest the car, a little
    // short of the ring's far side.
    EXPECT_NEAR(half, 28, 3);
    EXPECT_LE(loc::Distance(centre, LocAt(0, 100)), 5);
  }
  EXPECT_EQ(loc::RingCentre(t, LocAt(0, 70), 10, loc::RingFeet::kEngineB, &centre), 0);  // one foot only

  // A lone ring segment in range: engine A never takes its only foot as the
  // farthest too; engine B does, and the span is 0.
  const RoadPacket single({Road(30, 2, {At(-20, 0), At(20, 0)}, loc::kRingForm)});
  const RoadTable s = Built(single);
  EXPECT_EQ(loc::RingCentre(s, LocAt(0, 5), 250, loc::RingFeet::kEngineA, &centre), 0);
  EXPECT_EQ(loc::RingCentre(s, LocAt(0, 5), 250, loc::RingFeet::kEngineB, &centre), 0);

  // Segments met far first, then near: engine A's only candidates for the
  // farthest foot were each the nearest when met, so it finds no span.
  const RoadPacket hook({Road(31, 2, {At(-50, 60), At(50, 60), At(50, -10)}, loc::kRingForm)});
  const RoadTable h = Built(hook);
  EXPECT_EQ(loc::RingCentre(h, LocAt(30, 0), 250, loc::RingFeet::kEngineA, &centre), 0);
  EXPECT_NEAR(loc::RingCentre(h, LocAt(30, 0), 250, loc::RingFeet::kEngineB, &centre), 31, 1);
}

TEST(ShieldedRoads, NearestInTheDirectionOfTravel) {
  std::vector<PacketRoad> roads = {Road(1, 1, {At(0, 0), At(200, 0)}),   Road(2, 1, {At(0, 20), At(200, 20)}),
                                   Road(3, 3, {At(0, -10), At(200, -10)}), Road(4, 1, {At(0, 5), At(200, 5)}),
                                   Road(5, 2, {At(0, -40), At(200, -40)}), Road(6, 0, {At(0, 60), At(200, 60)})};
  for (int i : {0, 1, 2, 4, 5}) roads[static_cast<size_t>(i)].structure = loc::kShieldedStructure;
  const RoadTable t = Built(RoadPacket(std::move(roads)));
  const loc::Point car = LocAt(100, -9);  // 1 m from one-way 2, which runs west
  EXPECT_EQ(loc::NearestShielded(t, car, 0, 50), 0);
  EXPECT_EQ(loc::NearestShielded(t, car, 18000, 50), 2);
  EXPECT_EQ(loc::NearestShielded(t, car, 17000, 50), 2);   // 10 degrees off still counts
  EXPECT_EQ(loc::NearestShielded(t, car, 4500, 50), -1);   // 45 degrees off every road
  EXPECT_EQ(loc::NearestShielded(t, car, 0, 5), -1);       // the two-way one lies 9 m off
  EXPECT_EQ(loc::NearestShielded(t, LocAt(100, 19), 0, 50), 1);
  EXPECT_EQ(loc::NearestShielded(t, LocAt(100, 200), 0, 50), -1);
  // One-way 5 runs east; road 6 has no known direction and is never taken.
  EXPECT_EQ(loc::NearestShielded(t, LocAt(100, -39), 0, 5), 4);
  EXPECT_EQ(loc::NearestShielded(t, LocAt(100, -39), 18000, 5), -1);
  EXPECT_EQ(loc::NearestShielded(t, LocAt(100, 59), 0, 5), -1);
  EXPECT_EQ(loc::NearestShielded(t, LocAt(100, 59), 18000, 5), -1);
}

}  // namespace
