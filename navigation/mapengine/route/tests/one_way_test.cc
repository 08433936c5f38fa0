// Journeys bound with MEK_GetBindRoad and planned with MEK_GetRoutePlan on
// generated networks, against a shortest path over the writer's link plan.
// A journey point's distance counts from its road's first point; the
// reference finds which end of the link that point is from the plan's
// geometry, so it cannot share the planner's reading of direction codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "comm/last_error.h"
#include "guide/route_object.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_route.h"
#include "mapwriter/generated_network.h"
#include "mapwriter/guide_data.h"
#include "mektest/recorder.h"
#include "modules/guide.h"
#include "modules/map.h"
#include "modules/route.h"
#include "route/plan.h"
#include "route_fixture.h"

namespace one_way_test {

using mapwriter::CityRoad;
using mapwriter::Point;

constexpr double kKind3ClassEightWidthSix = 1.1 + -0.02;  // base factor + width term
constexpr int kPlanKindShortest = 3;

struct RouteFree {
  void operator()(tagMEKROUTE* r) const { GUIDE_FreeRoute(r); }
};
using RoutePtr = std::unique_ptr<tagMEKROUTE, RouteFree>;

class OneWayJourneys : public ::testing::TestWithParam<unsigned> {
 protected:
  void SetUp() override {
    mektest::Reset();
    // Six streets a mesh each way: streets 3 and 5 run one way, in point
    // order and against it; one class and width, so kind 3 is the shortest.
    grid_ = mapwriter::MakeMeshGridNetwork(110947, 3, 3, 6, GetParam());
    plan_ = mapwriter::MakeRouteNetwork(grid_.maps, grid_.area.areaFolder, [](const CityRoad&, mapwriter::RouteLink& l) {
      l.roadClass = 8;
      l.width = 6;
    });
    mapwriter::WriteGeneratedNetwork(root_, grid_);
    mapwriter::WriteRouteNetwork(root_, plan_, routetest::kBias);
    mapwriter::WriteNetworkGuideData(root_, grid_.maps, plan_);
    ASSERT_EQ(MAP_Init(root_.path().c_str()), 1);
    ASSERT_EQ(ROUTE_Init(root_.path().c_str(), routetest::kBias), 1);
    ROUTE_SetParam(route::kParamPlanKind, kPlanKindShortest);
    for (const mapwriter::RouteMeshPlan& m : plan_.levels[0]) {
      for (const mapwriter::RouteLink& l : m.links) links_[{m.mesh, l.position}] = &l;
    }
    for (const mapwriter::RouteMeshPlan& m : plan_.levels[0]) {
      for (const mapwriter::RouteLink& l : m.links) byId_[l.id] = &l;
    }
  }
  void TearDown() override {
    ROUTE_Release();
    MAP_Release();
  }

  // A journey record for the point a fraction of the way along the road's
  // first segment, bound by the engine; false when the road is not among
  // the candidates.
  bool Bind(const CityRoad& road, double fraction, tagMEKBINDROAD* out) const {
    const Point a = road.points[0], b = road.points[1];
    const int32_t x = a.x + static_cast<int32_t>((b.x - a.x) * fraction);
    const int32_t y = a.y + static_cast<int32_t>((b.y - a.y) * fraction);
    tagMEKBINDROAD* found = nullptr;
    const int n = MEK_GetBindRoad(&found, x, y, -1);
    for (int i = 0; i < n; ++i) {
      if (found[i].chinaRoadId == road.countryId) {
        *out = found[i];
        out->sideFlag = 0;  // toward the link's to node: with the road, or its one way
        return true;
      }
    }
    return false;
  }

  // Where a journey record lies on its link, measured from the link's from
  // node: the plan's from point is the road's first or last point.
  routetest::PlainDijkstra::LinkPoint OnLink(const tagMEKBINDROAD& r, const CityRoad& road) const {
    const mapwriter::RouteLink& l = *links_.at({r.meshNo, static_cast<uint32_t>(r.roadId)});
    const uint64_t fromFirst = std::min<uint64_t>(uint64_t(r.alongDistance) * 10, l.length);
    const bool fromIsFirst = l.from == road.points.front();
    EXPECT_TRUE(fromIsFirst || l.from == road.points.back());
    return {r.meshNo, static_cast<uint32_t>(r.roadId), 0, fromIsFirst ? fromFirst : l.length - fromFirst};
  }

  // The cost of the links the route drives with the reference's weights,
  // the first and last only from and to the journey points; a link driven
  // against its one way or not following on fails the test.
  uint64_t DrivenCost(const tagMEKROUTE& route, const routetest::PlainDijkstra& reference,
                      const routetest::PlainDijkstra::LinkPoint& from,
                      const routetest::PlainDijkstra::LinkPoint& to) const {
    std::vector<routetest::DrivenLink> driven = routetest::RouteDriven(route);
    if (driven.empty()) {
      ADD_FAILURE() << "a route without links";
      return UINT64_MAX;
    }
    routetest::DrivableCheck(plan_).Expect(driven);
    const mapwriter::RouteLink& first = *byId_.at(driven.front().id);
    const mapwriter::RouteLink& last = *byId_.at(driven.back().id);
    if (driven.size() == 1) {
      const bool ahead = driven[0].travel == 0 ? to.fromTenths > from.fromTenths : to.fromTenths < from.fromTenths;
      EXPECT_TRUE(ahead) << "link " << first.id << " driven away from the end";
      return reference.Weight(static_cast<uint32_t>(to.fromTenths > from.fromTenths ? to.fromTenths - from.fromTenths
                                                                                      : from.fromTenths - to.fromTenths));
    }
    auto rest = [](const mapwriter::RouteLink& l, uint64_t at, uint32_t travel, bool leaving) {
      const uint64_t towardTo = l.length - std::min<uint64_t>(at, l.length);
      return static_cast<uint32_t>((travel == 0) == leaving ? towardTo : std::min<uint64_t>(at, l.length));
    };
    uint64_t cost = reference.Weight(rest(first, from.fromTenths, driven.front().travel, true));
    for (size_t i = 1; i + 1 < driven.size(); ++i) cost += reference.Weight(byId_.at(driven[i].id)->length);
    cost += reference.Weight(rest(last, to.fromTenths, driven.back().travel, false));
    return cost;
  }

  struct Tally {
    int compared = 0, unreachable = 0;
  };

  // Plans one journey and checks it against the reference.
  void Check(const CityRoad& a, double fa, const CityRoad& b, double fb, const routetest::PlainDijkstra& reference,
             Tally* tally) {
    tagMEKBINDROAD journey[2];
    if (!Bind(a, fa, &journey[0]) || !Bind(b, fb, &journey[1])) return;
    const auto from = OnLink(journey[0], a), to = OnLink(journey[1], b);
    const uint64_t diff = from.fromTenths > to.fromTenths ? from.fromTenths - to.fromTenths : to.fromTenths - from.fromTenths;
    if (&a == &b && diff <= 200) return;  // within 20 m: refused as too close
    tagMEKROUTEREQUEST request{};
    request.journeyCount = 2;
    request.journey = journey;
    const intptr_t r = MEK_GetRoutePlan(&request);
    const uint64_t best = reference.Cheapest(from, to);
    const std::string what = "roads " + std::to_string(a.countryId) + " (code " + std::to_string(a.direction) +
                             ") -> " + std::to_string(b.countryId) + " (code " + std::to_string(b.direction) + ")";
    if (best == UINT64_MAX) {
      EXPECT_LE(r, 0) << what;
      if (r > 0) GUIDE_FreeRoute(reinterpret_cast<tagMEKROUTE*>(r));
      ++tally->unreachable;
      return;
    }
    ASSERT_GT(r, 0) << what << ", last error " << std::hex << COMM_GetLastError();
    RoutePtr route(reinterpret_cast<tagMEKROUTE*>(r));
    EXPECT_EQ(DrivenCost(*route, reference, from, to), best) << what;
    ++tally->compared;
  }

  mapwriter::DataRoot root_;
  mapwriter::GeneratedNetwork grid_;
  mapwriter::RouteNetworkPlan plan_;
  std::map<std::pair<int32_t, uint32_t>, const mapwriter::RouteLink*> links_;
  std::map<uint32_t, const mapwriter::RouteLink*> byId_;
};

// For each direction code: both ends on one road (the end ahead and behind),
// and journeys leaving and reaching a road of that code from and to others.
TEST_P(OneWayJourneys, EveryDirectionCodeDrivesTheShortestPath) {
  const routetest::PlainDijkstra reference(plan_, kKind3ClassEightWidthSix);
  std::mt19937 rng(GetParam());
  std::map<int, std::vector<const CityRoad*>> byCode;
  for (const CityRoad& r : grid_.maps.roads) byCode[r.direction].push_back(&r);
  ASSERT_EQ(byCode.size(), 3u);
  const std::vector<const CityRoad*>& all = byCode[1];
  std::uniform_real_distribution<double> fraction(0.1, 0.9);
  for (int code = 1; code <= 3; ++code) {
    const std::vector<const CityRoad*>& roads = byCode[code];
    Tally sameRoad, crossRoad;
    for (int i = 0; i < 12; ++i) {
      const CityRoad& road = *roads[rng() % roads.size()];
      double f1 = fraction(rng), f2 = fraction(rng);
      if (code == 1 && f2 < f1) std::swap(f1, f2);  // behind would turn on the spot
      Check(road, f1, road, f2, reference, &sameRoad);
      const CityRoad& other = *all[rng() % all.size()];
      const double f3 = fraction(rng), f4 = fraction(rng), f5 = fraction(rng), f6 = fraction(rng);
      Check(road, f3, other, f4, reference, &crossRoad);
      Check(other, f5, road, f6, reference, &crossRoad);
    }
    EXPECT_GE(sameRoad.compared, 9) << "code " << code;
    EXPECT_GE(crossRoad.compared, 16) << "code " << code;
  }
}

// A plan stops once no meeting still to come can beat its best: the two
// sides together pop fewer than twice the (link, travel) states the start
// alone reaches for less than the route's cost (each side searching on until
// its own cost reaches the best pops more than twice that on these grids),
// and the route is still the cheapest. Pops are seen through the progress
// callback, called every 201 pops.
TEST_P(OneWayJourneys, APlanStopsOnceNoMeetingCanBeatItsBest) {
  const routetest::PlainDijkstra reference(plan_, kKind3ClassEightWidthSix);
  static int calls;
  std::vector<const CityRoad*> roads;
  for (const CityRoad& r : grid_.maps.roads) {
    if (r.direction == 1) roads.push_back(&r);
  }
  std::mt19937 rng(GetParam());
  int planned = 0;
  for (int attempt = 0; attempt < 400 && planned < 6; ++attempt) {
    const CityRoad& a = *roads[rng() % roads.size()];
    const CityRoad& b = *roads[rng() % roads.size()];
    if (routetest::LegTenths(a.points.front(), b.points.front()) < 150000) continue;
    tagMEKBINDROAD journey[2];
    if (!Bind(a, 0.5, &journey[0]) || !Bind(b, 0.5, &journey[1])) continue;
    size_t reach = 0;
    const uint64_t best = reference.Cheapest(OnLink(journey[0], a), OnLink(journey[1], b), &reach);
    tagMEKROUTEREQUEST request{};
    request.journeyCount = 2;
    request.journey = journey;
    calls = 0;
    request.progress = [](int) {
      ++calls;
      return 0;
    };
    const intptr_t r = MEK_GetRoutePlan(&request);
    const std::string what = "roads " + std::to_string(a.countryId) + " -> " + std::to_string(b.countryId);
    ASSERT_GT(r, 0) << what;
    RoutePtr route(reinterpret_cast<tagMEKROUTE*>(r));
    EXPECT_EQ(DrivenCost(*route, reference, OnLink(journey[0], a), OnLink(journey[1], b)), best) << what;
    EXPECT_LT(201u * static_cast<size_t>(calls), 2 * reach) << what;
    ++planned;
  }
  EXPECT_EQ(planned, 6);
}


// A plan asked for from another plan's progress callback (here the way
// back) searches on its own: both drive their cheapest routes, the outer one
// unharmed by the search run inside it.
TEST_P(OneWayJourneys, APlanFromAnotherPlansProgressSearchesOnItsOwn) {
  const routetest::PlainDijkstra reference(plan_, kKind3ClassEightWidthSix);
  static const tagMEKROUTEREQUEST* inner;
  static intptr_t innerRoute;
  std::vector<const CityRoad*> roads;
  for (const CityRoad& r : grid_.maps.roads) {
    if (r.direction == 1) roads.push_back(&r);
  }
  std::mt19937 rng(GetParam());
  for (int attempt = 0; attempt < 400; ++attempt) {
    const CityRoad& a = *roads[rng() % roads.size()];
    const CityRoad& b = *roads[rng() % roads.size()];
    if (routetest::LegTenths(a.points.front(), b.points.front()) < 150000) continue;
    tagMEKBINDROAD there[2], back[2];
    if (!Bind(a, 0.5, &there[0]) || !Bind(b, 0.5, &there[1]) || !Bind(b, 0.5, &back[0]) || !Bind(a, 0.5, &back[1])) {
      continue;
    }
    const uint64_t bestThere = reference.Cheapest(OnLink(there[0], a), OnLink(there[1], b));
    const uint64_t bestBack = reference.Cheapest(OnLink(back[0], b), OnLink(back[1], a));
    tagMEKROUTEREQUEST wayBack{};
    wayBack.journeyCount = 2;
    wayBack.journey = back;
    tagMEKROUTEREQUEST outer{};
    outer.journeyCount = 2;
    outer.journey = there;
    inner = &wayBack;
    innerRoute = 0;
    outer.progress = [](int) {
      if (innerRoute == 0) innerRoute = MEK_GetRoutePlan(inner);
      return 0;
    };
    const intptr_t r = MEK_GetRoutePlan(&outer);
    ASSERT_GT(innerRoute, 0) << "no progress call, or the inner plan failed";
    RoutePtr nested(reinterpret_cast<tagMEKROUTE*>(innerRoute));
    ASSERT_GT(r, 0);
    RoutePtr route(reinterpret_cast<tagMEKROUTE*>(r));
    EXPECT_EQ(DrivenCost(*nested, reference, OnLink(back[0], b), OnLink(back[1], a)), bestBack);
    EXPECT_EQ(DrivenCost(*route, reference, OnLink(there[0], a), OnLink(there[1], b)), bestThere);
    return;
  }
  FAIL() << "no pair of roads far enough apart";
}


// A waypoint halfway along a road of each direction code, asked for either
// way on two-way roads, after a start left either way: the car leaves the
// start as asked, reaches the waypoint the cheapest way and goes on in the
// direction it arrived, turning back only at a node. The route drives what
// the network's shortest path for such a car drives (within a unit for each
// part the waypoint cuts off); a next leg started against the arrival would
// turn on the spot, which the route draws as a drive to the road's end and
// back, past the waypoint again.
TEST_P(OneWayJourneys, AWaypointIsPassedInTheDirectionItIsReached) {
  const routetest::PlainDijkstra reference(plan_, kKind3ClassEightWidthSix);
  std::mt19937 rng(GetParam());
  std::map<int, std::vector<const CityRoad*>> byCode;
  for (const CityRoad& r : grid_.maps.roads) byCode[r.direction].push_back(&r);
  const std::vector<const CityRoad*>& twoWay = byCode[1];
  constexpr uint64_t kRounding = 2;  // the waypoint's parts are weighed apart
  for (int code = 1; code <= 3; ++code) {
    int compared = 0, askedAgainstArrival = 0;
    for (int i = 0; i < 40; ++i) {
      const CityRoad& a = *twoWay[rng() % twoWay.size()];
      const CityRoad& w = *byCode[code][rng() % byCode[code].size()];
      const CityRoad& c = *twoWay[rng() % twoWay.size()];
      const int asked = code == 1 ? static_cast<int>(rng() % 2) : 0;
      tagMEKBINDROAD journey[3];
      if (&a == &w || &w == &c || &a == &c || !Bind(a, 0.3, &journey[0]) || !Bind(w, 0.5, &journey[1]) ||
          !Bind(c, 0.7, &journey[2])) {
        continue;
      }
      journey[0].sideFlag = static_cast<int>(rng() % 2);  // the car's way on the two-way start road
      journey[1].sideFlag = asked;
      auto from = OnLink(journey[0], a);
      from.travel = journey[0].sideFlag;
      const auto to = OnLink(journey[2], c);
      auto via = OnLink(journey[1], w);
      // The cheapest arrival at the waypoint (either way, ties both), then
      // on from it in the direction of arrival.
      uint64_t reach[2], onward[2];
      for (int t = 0; t < 2; ++t) {
        via.travel = t;
        reach[t] = reference.Cheapest(from, via, nullptr, t);
        onward[t] = reference.Cheapest(via, to);
      }
      const uint64_t cheapest = std::min(reach[0], reach[1]);
      if (cheapest == UINT64_MAX) continue;
      uint64_t best = UINT64_MAX, worst = 0;
      for (int t = 0; t < 2; ++t) {
        if (reach[t] != cheapest || onward[t] == UINT64_MAX) continue;
        best = std::min(best, reach[t] + onward[t]);
        worst = std::max(worst, reach[t] + onward[t]);
      }
      if (best == UINT64_MAX) continue;  // the only arrivals lead nowhere
      const std::string what = "roads " + std::to_string(a.countryId) + " -> " + std::to_string(w.countryId) +
                               " (code " + std::to_string(code) + ", asked " + std::to_string(asked) + ") -> " +
                               std::to_string(c.countryId);
      tagMEKROUTEREQUEST request{};
      request.journeyCount = 3;
      request.journey = journey;
      const intptr_t r = MEK_GetRoutePlan(&request);
      ASSERT_GT(r, 0) << what << ", last error " << std::hex << COMM_GetLastError();
      RoutePtr route(reinterpret_cast<tagMEKROUTE*>(r));
      const uint64_t driven = DrivenCost(*route, reference, from, to);
      EXPECT_GE(driven + kRounding, best) << what;
      EXPECT_LE(driven, worst + kRounding) << what;
      askedAgainstArrival += reach[asked] != cheapest;
      ++compared;
    }
    EXPECT_GE(compared, 25) << "code " << code;
    if (code == 1) {
      EXPECT_GE(askedAgainstArrival, 3) << "journeys asking against the cheapest arrival";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, OneWayJourneys, ::testing::Values(2u, 13u, 71u));

}  // namespace one_way_test
