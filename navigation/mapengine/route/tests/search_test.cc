// The route search on the synthetic city and on a generated grid of meshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "comm/last_error.h"
#include "mapwriter/generated_network.h"
#include "failalloc/failalloc.h"
#include "mektest/recorder.h"
#include "mektest/traffic.h"
#include "route/errors.h"
#include "route_fixture.h"

namespace {

using mapwriter::CityMaps;
using mapwriter::CityRoad;
using mapwriter::Point;
using route::SearchEnd;
using route::SearchRequest;
using route::SearchResult;
using routetest::Deg;
using routetest::OnRoad;
using routetest::RoadBetween;

constexpr double kKind3ClassEightWidthSix = 1.1 + -0.02;  // base factor + width term

Point P(double x, double y) { return {Deg(x), Deg(y)}; }

std::set<uint32_t> LinkIds(const SearchResult& r) {
  std::set<uint32_t> ids;
  for (const tagMEKPATHNODE& n : r.path) ids.insert(n.link >> 4);
  return ids;
}

// Every one-way link of the path is driven from its from node.
void ExpectOneWaysKept(const SearchResult& r, const mapwriter::RouteNetworkPlan& plan) {
  std::map<uint32_t, bool> oneWay;
  for (const auto& m : plan.levels[0]) {
    for (const auto& l : m.links) oneWay[l.id] = l.oneWay;
  }
  for (const tagMEKPATHNODE& n : r.path) {
    if (oneWay[n.link >> 4]) {
      EXPECT_EQ(n.link & 1, 0u) << "one-way link " << (n.link >> 4) << " driven backwards";
    }
  }
}

// Where the hand-made meshes below lie: the synthetic city's first mesh, its
// links 40,000 units below the mesh's north-west corner.
struct HandMadeMeshSite {
  HandMadeMeshSite() {
    const mapwriter::SyntheticCity city = mapwriter::MakeSyntheticCity();
    int32_t north = 0;
    mesh = city.meshes[0][0];
    mapwriter::MeshOrigin(mapwriter::DefaultGridLevel(0), mesh, &west, &north);
    y = north - 40000;
  }
  Point At(int32_t dx, int32_t dy) const { return Point{west + dx, y + dy}; }

  int32_t mesh = 0;
  int32_t west = 0;
  int32_t y = 0;
};

// Appends a link numbered after the mesh's others, id 100 + its position.
mapwriter::RouteLink& AddLink(mapwriter::RouteMeshPlan& mesh, Point from, Point to, uint32_t length) {
  mapwriter::RouteLink l;
  l.position = static_cast<uint16_t>(mesh.links.size() + 1);
  l.id = 100u + l.position;
  l.from = from;
  l.to = to;
  l.length = length;
  mesh.links.push_back(l);
  return mesh.links.back();
}

// A search end on the link at position, alongMetres from its from node.
SearchEnd EndOnLink(const mapwriter::RouteMeshPlan& mesh, uint16_t position, int alongMetres) {
  SearchEnd e;
  e.kind = SearchEnd::kOnLink;
  e.travel = 0;
  e.link = position;
  e.mesh = mesh.mesh;
  e.alongMetres = alongMetres;
  e.x = mesh.links[position - 1u].from.x;
  e.y = mesh.links[position - 1u].from.y;
  return e;
}

class CitySearch : public ::testing::Test {
 protected:
  void SetUp() override { mektest::Reset(); }

  void Write(const mapwriter::RouteLinkAdjust& adjust = {}) {
    net_.plan = mapwriter::MakeRouteNetwork(maps_, city_.areaFolder, adjust);
    for (const auto& [mesh, ban] : bans_) mapwriter::AddTurnBan(net_.plan, mesh, ban);
    for (const auto& [mesh, junction] : junctions_) {
      for (mapwriter::RouteMeshPlan& m : net_.plan.levels[0]) {
        if (m.mesh == mesh) m.junctions.push_back(junction);
      }
    }
    net_.Write();
  }
  SearchResult Plan(int kind, const SearchEnd& from, const SearchEnd& to, int slot = 0, int* found = nullptr) {
    SearchRequest request;
    request.costs.kind = kind;
    request.halfHourSlot = slot;
    request.avoid = avoid_;
    request.costs.traffic = traffic_;
    route::RouteSearch search(&net_.files);
    SearchResult result;
    const int ok = search.Search(request, from, to, &result);
    if (found != nullptr) *found = ok;
    return result;
  }
  // The barred pair or time ban from road a onto road b at their shared node.
  void Ban(const CityRoad& a, const CityRoad& b, std::vector<std::pair<uint8_t, uint8_t>> windows) {
    ASSERT_EQ(a.mesh, b.mesh);
    bans_.push_back({a.mesh, {a.roadId, b.roadId, std::move(windows)}});
  }

  mapwriter::SyntheticCity city_ = mapwriter::MakeSyntheticCity();
  CityMaps maps_ = mapwriter::MakeCityMaps(city_);
  routetest::WrittenNetwork net_;
  std::vector<std::pair<int32_t, mapwriter::RouteTurnBan>> bans_;
  std::vector<route::AvoidEntry> avoid_;
  bool traffic_ = false;
  std::vector<std::pair<int32_t, mapwriter::RouteJunction>> junctions_;
};

// Highway scenario: from the north-south street at 116.45 heading south to
// the one at 116.29; the entrance at 116.45 and the exit at 116.29 join the
// highway (class 0) at 39.838.
TEST_F(CitySearch, KindZeroTakesTheHighwayKindsThreeAndFourKeepToStreets) {
  Write();
  const CityRoad& from = RoadBetween(maps_, P(116.45, 39.85), P(116.45, 39.88));
  const CityRoad& to = RoadBetween(maps_, P(116.29, 39.85), P(116.29, 39.88));
  std::set<uint32_t> highway;
  for (const CityRoad& r : maps_.roads) {
    if (r.listA && r.roadClass == 0) highway.insert(static_cast<uint32_t>(r.countryId));
  }
  auto usesHighway = [&](const SearchResult& r) {
    for (uint32_t id : LinkIds(r)) {
      if (highway.count(id)) return true;
    }
    return false;
  };
  for (int kind : {0, 1, 2, 3, 4}) {
    int found = 0;
    const SearchResult r = Plan(kind, OnRoad(from, 1, 1500), OnRoad(to, 0, 1500), 0, &found);
    ASSERT_EQ(found, 1) << "kind " << kind;
    EXPECT_EQ(r.path.front().link >> 4, static_cast<uint32_t>(from.countryId));
    EXPECT_EQ(r.path.back().link >> 4, static_cast<uint32_t>(to.countryId));
    EXPECT_EQ(usesHighway(r), kind <= 2) << "kind " << kind;
    ExpectOneWaysKept(r, net_.plan);
  }
}

// A link jammed by the traffic module (state 4) is left for the other way
// while traffic counts.
TEST_F(CitySearch, JammedLinkTakesTheOtherWay) {
  Write();
  traffic_ = true;
  const CityRoad& from = RoadBetween(maps_, P(116.29, 39.85), P(116.29, 39.88));
  const CityRoad& to = RoadBetween(maps_, P(116.37, 39.91), P(116.37, 39.916667));
  const SearchResult free = Plan(0, OnRoad(from, 1, 1500), OnRoad(to, 0, 1500));
  ASSERT_GE(free.path.size(), 3u);
  const uint32_t jammedId = free.path[free.path.size() / 2].link >> 4;
  const CityRoad* jammed = nullptr;
  for (const CityRoad& r : maps_.roads)
    if (r.listA && static_cast<uint32_t>(r.countryId) == jammedId) jammed = &r;
  ASSERT_NE(jammed, nullptr);
  const mektest::TrafficStates traffic({{jammed->mesh, jammed->roadId, 4}});
  const SearchResult detour = Plan(0, OnRoad(from, 1, 1500), OnRoad(to, 0, 1500));
  ASSERT_FALSE(detour.path.empty());
  EXPECT_EQ(LinkIds(detour).count(jammedId), 0u);
  EXPECT_EQ(detour.path.back().link >> 4, static_cast<uint32_t>(to.countryId));
  // Without traffic the search keeps its way.
  traffic_ = false;
  EXPECT_EQ(LinkIds(Plan(0, OnRoad(from, 1, 1500), OnRoad(to, 0, 1500))), LinkIds(free));
  RTIC_TrafficFinal();
}

// Shortcut scenario: the diagonal from (116.33, 39.88) to (116.37, 39.91)
// carries flag T.
class ShortcutSearch : public CitySearch {
 protected:
  void SetUp() override {
    CitySearch::SetUp();
    from_ = &RoadBetween(maps_, P(116.33, 39.85), P(116.33, 39.88));
    to_ = &RoadBetween(maps_, P(116.37, 39.91), P(116.37, 39.916667));
    for (const CityRoad& r : maps_.roads) {
      if (r.flagByte & 0x80) shortcut_ = &r;
    }
  }
  void WriteWithFlagT() {
    Write([](const CityRoad& road, mapwriter::RouteLink& link) {
      if (road.flagByte & 0x80) link.flags |= 0x04;
    });
  }
  bool TakesShortcut(int kind, int slot = 0) {
    const SearchResult r = Plan(kind, OnRoad(*from_, 0, 1500), OnRoad(*to_, 0, 200), slot);
    EXPECT_FALSE(r.path.empty());
    return LinkIds(r).count(static_cast<uint32_t>(shortcut_->countryId)) != 0;
  }
  const CityRoad* from_ = nullptr;
  const CityRoad* to_ = nullptr;
  const CityRoad* shortcut_ = nullptr;
};

TEST_F(ShortcutSearch, KindTwoAvoidsFlagT) {
  WriteWithFlagT();
  EXPECT_TRUE(TakesShortcut(0));
  EXPECT_FALSE(TakesShortcut(2));
}

TEST_F(ShortcutSearch, TheBarredPairIsNotTaken) {
  Ban(*from_, *shortcut_, {});
  WriteWithFlagT();
  EXPECT_FALSE(TakesShortcut(0));
}

TEST_F(ShortcutSearch, TheTimeWindowBanHoldsOnlyInsideItsWindow) {
  Ban(*from_, *shortcut_, {{14, 4}});  // 07:00-09:00
  WriteWithFlagT();
  EXPECT_TRUE(TakesShortcut(0, 13));
  EXPECT_FALSE(TakesShortcut(0, 14));
  EXPECT_FALSE(TakesShortcut(0, 17));
  EXPECT_TRUE(TakesShortcut(0, 18));
}

// An avoid record on the shortcut (level 0) makes it dear; a closure only
// while traffic counts; a marked link still driven is reported.
TEST_F(ShortcutSearch, AvoidedAndClosedLinksAreMarkedAsTheirMeshLoads) {
  WriteWithFlagT();
  struct Case {
    uint8_t mark;
    bool traffic;
    bool taken;
  };
  for (const Case c : {Case{route::AvoidEntry::kAvoid, false, false}, Case{route::AvoidEntry::kClosure, false, true},
                       Case{route::AvoidEntry::kClosure, true, false}}) {
    route::AvoidEntry a;
    a.mesh[0] = shortcut_->mesh;
    a.link[0] = shortcut_->roadId;
    a.mark = c.mark;
    avoid_ = {a};
    traffic_ = c.traffic;
    EXPECT_EQ(TakesShortcut(0), c.taken) << "mark " << int(c.mark) << " traffic " << c.traffic;
  }
  traffic_ = false;
  route::AvoidEntry start;
  start.mesh[0] = from_->mesh;
  start.link[0] = from_->roadId;
  avoid_ = {start};
  const SearchResult r = Plan(0, OnRoad(*from_, 0, 1500), OnRoad(*to_, 0, 200));
  ASSERT_FALSE(r.path.empty());
  EXPECT_EQ(r.usedAvoid & route::kUsedMarkedLink, route::kUsedMarkedLink);
}

// The crossings at (116.29, 39.88) and (116.33, 39.88) as one junction: a
// route north on 116.29 to the street north on 116.33 crosses it without the
// link between them, unless the pair's value or a barred pair makes that
// dear; a search may also start on the junction.
TEST_F(CitySearch, JunctionsAreCrossedByTheirRecords) {
  const CityRoad& in = RoadBetween(maps_, P(116.29, 39.85), P(116.29, 39.88));
  const CityRoad& between = RoadBetween(maps_, P(116.29, 39.88), P(116.33, 39.88));
  const CityRoad& out = RoadBetween(maps_, P(116.33, 39.88), P(116.33, 39.91));
  // The end lies beyond out, so that the search, not the set-up, settles it.
  const CityRoad& beyond = RoadBetween(maps_, P(116.33, 39.91), P(116.33, 39.916667));
  ASSERT_EQ(in.mesh, out.mesh);
  const uint32_t betweenId = static_cast<uint32_t>(between.countryId);
  auto jumps = [&](const SearchResult& r) {
    for (size_t i = 0; i + 1 < r.path.size(); ++i) {
      if (r.path[i].link >> 4 == static_cast<uint32_t>(in.countryId) &&
          r.path[i + 1].link >> 4 == static_cast<uint32_t>(out.countryId)) {
        return true;
      }
    }
    return false;
  };
  auto junction = [&](uint16_t value) {
    mapwriter::RouteJunction j;
    j.nodes = {in.points.back(), out.points.front()};
    if (value != 0) j.pairValues.push_back({in.roadId, out.roadId, value});
    return j;
  };
  struct Case {
    const char* what;
    bool junction;
    uint16_t value;
    bool barred;
    bool jumps;
  };
  const Case cases[] = {{"no junction", false, 0, false, false},
                        {"junction", true, 0, false, true},
                        {"dear pair", true, 20000, false, false},
                        {"cheap pair", true, 100, false, true},
                        {"barred pair", true, 0, true, false}};
  for (const Case& c : cases) {
    junctions_.clear();
    bans_.clear();
    if (c.junction) junctions_.push_back({in.mesh, junction(c.value)});
    if (c.barred) bans_.push_back({in.mesh, {in.roadId, out.roadId, {}}});
    Write();
    int found = 0;
    const SearchResult r = Plan(0, OnRoad(in, 0, 1000), OnRoad(beyond, 0, 300), 0, &found);
    ASSERT_EQ(found, 1) << c.what;
    EXPECT_EQ(jumps(r), c.jumps) << c.what;
    if (c.jumps) {
      EXPECT_EQ(LinkIds(r).count(betweenId), 0u) << c.what;
    }
  }

  junctions_ = {{in.mesh, junction(0)}};
  bans_.clear();
  Write();
  SearchEnd onJunction;
  onJunction.kind = SearchEnd::kOnJunction;
  onJunction.node = 1;
  onJunction.mesh = in.mesh;
  int found = 0;
  SearchResult r = Plan(0, onJunction, OnRoad(out, 0, 1500), 0, &found);
  ASSERT_EQ(found, 1);
  EXPECT_EQ(r.path.back().link >> 4, static_cast<uint32_t>(out.countryId));
  const CityRoad& far = RoadBetween(maps_, P(116.45, 39.94), P(116.45, 39.97));
  r = Plan(0, OnRoad(far, 0, 100), onJunction, 0, &found);
  ASSERT_EQ(found, 1);
  onJunction.node = 2;  // the mesh has one junction
  Plan(0, OnRoad(far, 0, 100), onJunction, 0, &found);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(COMM_GetLastError(), route::kErrEndPosition);
  // Ends whose position is not given (0xFFFF) pass the range check and
  // cannot be seeded; so cannot an end of an unknown kind.
  SearchEnd unseeded[3] = {onJunction, OnRoad(out, 0, 1500), OnRoad(out, 0, 1500)};
  unseeded[0].node = 0xFFFF;
  unseeded[1].link = 0xFFFF;
  unseeded[2].kind = 3;
  unseeded[2].node = 0xFFFF;
  for (const SearchEnd& end : unseeded) {
    COMM_SetLastError(0);
    found = 1;
    Plan(0, OnRoad(far, 0, 100), end, 0, &found);
    EXPECT_EQ(found, 0) << end.kind;
    EXPECT_EQ(COMM_GetLastError(), route::kErrEndSeed) << end.kind;
  }
}

// The shortcut stored in an extension of its mesh (moved behind the mesh's
// other links). In the far-link range it loads when reached and is taken as
// before; in the shortcut range it waits a numbered road's amount while its
// extension is not loaded, so it is taken only when nothing else leads on; a
// start may lie on a far link but not on a shortcut.
TEST_F(ShortcutSearch, ExtensionLinksLoadWhenReached) {
  std::set<int32_t> blocked;  // every way on from the start but the shortcut
  for (auto [a, b] : {std::pair{P(116.33, 39.88), P(116.33, 39.91)}, {P(116.29, 39.88), P(116.33, 39.88)},
                      {P(116.33, 39.88), P(116.37, 39.88)}, {P(116.29, 39.85), P(116.33, 39.85)},
                      {P(116.33, 39.85), P(116.37, 39.85)}}) {
    blocked.insert(RoadBetween(maps_, a, b).countryId);
  }
  uint16_t position = 0;
  auto write = [&](bool farRange, bool block) {
    net_.plan = mapwriter::MakeRouteNetwork(maps_, city_.areaFolder, [&](const CityRoad& road, mapwriter::RouteLink& l) {
      if (road.flagByte & 0x80) l.flags |= 0x04;
      if (block && blocked.count(road.countryId)) l.passable = false;
    });
    position = routetest::MoveIntoExtension(net_.plan, shortcut_->mesh, shortcut_->roadId, farRange);
    net_.Write();
  };
  write(true, false);
  EXPECT_TRUE(TakesShortcut(0));
  write(false, false);
  EXPECT_FALSE(TakesShortcut(0));
  write(false, true);
  const SearchResult r = Plan(0, OnRoad(*from_, 0, 1500), OnRoad(*to_, 0, 200));
  EXPECT_TRUE(LinkIds(r).count(static_cast<uint32_t>(shortcut_->countryId)));

  // Starts on the shortcut itself.
  SearchEnd onShortcut = OnRoad(*shortcut_, 0, 500);
  onShortcut.link = position;
  int found = 1;
  Plan(0, onShortcut, OnRoad(*to_, 0, 200), 0, &found);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(COMM_GetLastError(), route::kErrStartMesh);
  write(true, false);
  Plan(0, onShortcut, OnRoad(*to_, 0, 200), 0, &found);
  EXPECT_EQ(found, 1);
}

// The waiting shortcut reached at its far end: on the trip the other way,
// with every other road at the shortcut's ends and at the old start's road
// closed, the only way on is the shortcut driven backwards from its to node.
TEST_F(ShortcutSearch, AWaitingShortcutIsDrivenBackwardsFromItsFarEnd) {
  const std::vector<Point> ends = {shortcut_->points.front(), shortcut_->points.back(), from_->points.front(),
                                   from_->points.back()};
  std::set<int32_t> blocked;
  for (const CityRoad& r : maps_.roads) {
    if (!r.listA || &r == shortcut_ || &r == from_ || &r == to_) continue;
    for (const Point& p : ends)
      if (r.points.front() == p || r.points.back() == p) blocked.insert(r.countryId);
  }
  auto write = [&](bool oneWay) {
    net_.plan = mapwriter::MakeRouteNetwork(maps_, city_.areaFolder, [&](const CityRoad& road, mapwriter::RouteLink& l) {
      if (blocked.count(road.countryId)) l.passable = false;
      if (&road == shortcut_) l.oneWay = oneWay;
    });
    routetest::MoveIntoExtension(net_.plan, shortcut_->mesh, shortcut_->roadId, false);
    net_.Write();
  };
  write(false);
  int found = 0;
  const SearchResult r = Plan(0, OnRoad(*to_, 1, 200), OnRoad(*from_, 1, 1500), 0, &found);
  ASSERT_EQ(found, 1);
  // (link id, travel) along the path, 1 against the road's point order.
  std::vector<std::pair<uint32_t, uint32_t>> driven;
  for (const tagMEKPATHNODE& n : r.path) driven.emplace_back(n.link >> 4, n.link & 1);
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {{static_cast<uint32_t>(to_->countryId), 1},
                                                               {static_cast<uint32_t>(shortcut_->countryId), 1},
                                                               {static_cast<uint32_t>(from_->countryId), 1}};
  EXPECT_EQ(driven, expected);
  // One way in its point order, it is not entered from that end.
  write(true);
  Plan(0, OnRoad(*to_, 1, 200), OnRoad(*from_, 1, 1500), 0, &found);
  EXPECT_EQ(found, 0);
}

// Kind 1 favours classes 12-15 more than kind 0: a wide class-4 street
// along 39.91 between 116.33 and 116.41 against a detour three times as long
// over class-14 roads through 39.97.
TEST_F(CitySearch, KindOnePrefersClassesTwelveToFifteen) {
  auto inside = [](const CityRoad& r, double west, double east, double south, double north) {
    for (const Point& p : r.points) {
      if (p.x < Deg(west) - 8 || p.x > Deg(east) + 8 || p.y < Deg(south) - 8 || p.y > Deg(north) + 8) return false;
    }
    return true;
  };
  std::set<uint32_t> detour;
  Write([&](const CityRoad& road, mapwriter::RouteLink& link) {
    const bool northSouth = road.points.front().x == road.points.back().x;
    if (inside(road, 116.33, 116.41, 39.91, 39.91)) {
      link.roadClass = 4;
      link.width = 9;
    } else if ((northSouth && (inside(road, 116.33, 116.33, 39.91, 39.97) || inside(road, 116.41, 116.41, 39.91, 39.97))) ||
               inside(road, 116.33, 116.41, 39.97, 39.97)) {
      link.roadClass = 14;
      detour.insert(link.id);
    }
  });
  const CityRoad& from = RoadBetween(maps_, P(116.29, 39.91), P(116.33, 39.91));
  const CityRoad& to = RoadBetween(maps_, P(116.41, 39.91), P(116.45, 39.91));
  auto usesDetour = [&](const SearchResult& r) {
    for (uint32_t id : LinkIds(r)) {
      if (detour.count(id)) return true;
    }
    return false;
  };
  EXPECT_FALSE(usesDetour(Plan(0, OnRoad(from, 0, 3000), OnRoad(to, 0, 300))));
  EXPECT_TRUE(usesDetour(Plan(1, OnRoad(from, 0, 3000), OnRoad(to, 0, 300))));
}

TEST_F(CitySearch, OneWayLinksAndIslands) {
  Write();
  const CityRoad& eastOnly = RoadBetween(maps_, P(116.30, 39.86), P(116.32, 39.86));
  const CityRoad& to = RoadBetween(maps_, P(116.29, 39.85), P(116.29, 39.88));
  int found = 1;
  Plan(0, OnRoad(eastOnly, 1, 500), OnRoad(to, 0, 100), 0, &found);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(COMM_GetLastError(), route::kErrStartMesh);

  // The roundabout is an island: no street reaches it.
  const CityRoad* ring = nullptr;
  for (const CityRoad& r : maps_.roads) {
    if (r.form == 4) ring = &r;
  }
  ASSERT_NE(ring, nullptr);
  const SearchResult r = Plan(0, OnRoad(to, 0, 100), OnRoad(*ring, 0, 100), 0, &found);
  EXPECT_EQ(found, 0);
  EXPECT_TRUE(r.path.empty());
  EXPECT_EQ(COMM_GetLastError(), route::kErrNoPath);
}

// Kind 5 goes straight without searching, even to an island; kinds beyond
// it are refused.
TEST_F(CitySearch, KindFiveDoesNotSearchAndLaterKindsAreRefused) {
  Write();
  const CityRoad& from = RoadBetween(maps_, P(116.29, 39.85), P(116.29, 39.88));
  const CityRoad* ring = nullptr;
  for (const CityRoad& r : maps_.roads) {
    if (r.form == 4) ring = &r;
  }
  ASSERT_NE(ring, nullptr);
  int found = 0;
  SearchResult r = Plan(5, OnRoad(from, 0, 100), OnRoad(*ring, 0, 100), 0, &found);
  EXPECT_EQ(found, 1);
  EXPECT_TRUE(r.path.empty());
  EXPECT_EQ(r.pops[0] + r.pops[1], 0u);
  for (int kind : {6, -1}) {
    COMM_SetLastError(0);
    r = Plan(kind, OnRoad(from, 0, 100), OnRoad(from, 0, 900), 0, &found);
    EXPECT_EQ(found, 0) << "kind " << kind;
    EXPECT_EQ(COMM_GetLastError(), route::kErrPlanKind) << "kind " << kind;
  }
}

TEST_F(CitySearch, EndsOnOneLink) {
  Write();
  const CityRoad& road = RoadBetween(maps_, P(116.33, 39.85), P(116.33, 39.88));
  int found = 1;
  SearchResult r = Plan(0, OnRoad(road, 0, 1000), OnRoad(road, 0, 1015), 0, &found);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(r.resultCode, route::kTooClose);
  EXPECT_EQ(COMM_GetLastError(), route::kErrTooClose);

  // 100 m before the end, asked to travel the other way: turn, then go on.
  r = Plan(0, OnRoad(road, 1, 1000), OnRoad(road, 0, 1100), 0, &found);
  ASSERT_EQ(found, 1);
  ASSERT_EQ(r.path.size(), 2u);
  EXPECT_EQ(r.path[0].link, 1u | static_cast<uint32_t>(road.countryId) << 4);
  EXPECT_EQ(r.path[1].link, 0u | static_cast<uint32_t>(road.countryId) << 4);
}


// With uniform class and width and no turn features, kind 3 is a plain
// shortest path.
TEST_F(CitySearch, KindThreeWithUniformRoadsIsTheShortestPath) {
  Write([](const CityRoad&, mapwriter::RouteLink& link) {
    link.roadClass = 8;
    link.width = 6;
  });
  const routetest::PlainDijkstra dijkstra(net_.plan, kKind3ClassEightWidthSix);
  std::vector<const CityRoad*> roads;
  for (const CityRoad& r : maps_.roads) {
    if (r.listA && r.form != 4) roads.push_back(&r);
  }
  for (size_t i = 0; i < roads.size(); i += 3) {
    for (size_t j = 1; j < roads.size(); j += 5) {
      if (roads[i] == roads[j]) continue;
      const int travel = roads[i]->direction == 1 ? int(i % 2) : 0;
      const SearchEnd from = OnRoad(*roads[i], travel, 400), to = OnRoad(*roads[j], 0, 400);
      int found = 0;
      const SearchResult r = Plan(3, from, to, 0, &found);
      const uint64_t best = dijkstra.Cheapest(from, to);
      if (best == UINT64_MAX) {
        EXPECT_EQ(found, 0);
        continue;
      }
      ASSERT_EQ(found, 1) << "roads " << roads[i]->countryId << " -> " << roads[j]->countryId << " error " << std::hex
                          << COMM_GetLastError() << std::dec << " code " << r.resultCode << " best " << best;
      if (r.cost == 0xFFFFFFFF) continue;  // adjacent ends settled by the set-up
      EXPECT_EQ(r.cost, best) << "roads " << roads[i]->countryId << " -> " << roads[j]->countryId;
    }
  }
}

// Blocks stay decoded between searches while the files are open, each
// search marking its own copies: an avoided link marks one search only.
// Opened again, the files read route.dat afresh: emptied, the start's block
// cannot be read and the search cannot start (0x3000017, -6).
TEST_F(CitySearch, EachSearchMarksItsOwnCopiesOfTheKeptBlocks) {
  Write();
  const CityRoad& from = RoadBetween(maps_, P(116.29, 39.85), P(116.29, 39.88));
  const CityRoad& to = RoadBetween(maps_, P(116.33, 39.91), P(116.33, 39.916667));
  const SearchResult first = Plan(3, OnRoad(from, 0, 100), OnRoad(to, 0, 100));
  ASSERT_FALSE(first.path.empty());
  route::AvoidEntry onPath;
  onPath.mesh[0] = from.mesh;
  onPath.link[0] = from.roadId;
  avoid_ = {onPath};
  const SearchResult avoided = Plan(3, OnRoad(from, 0, 100), OnRoad(to, 0, 100));
  ASSERT_FALSE(avoided.path.empty());
  EXPECT_EQ(avoided.usedAvoid & route::kUsedMarkedLink, route::kUsedMarkedLink);
  avoid_.clear();
  const SearchResult again = Plan(3, OnRoad(from, 0, 100), OnRoad(to, 0, 100));
  EXPECT_EQ(again.cost, first.cost);
  EXPECT_EQ(again.usedAvoid & route::kUsedMarkedLink, 0u);
  ASSERT_EQ(again.path.size(), first.path.size());
  for (size_t i = 0; i < first.path.size(); ++i) EXPECT_EQ(again.path[i].link, first.path[i].link) << i;

  const std::string routeDat = net_.root.path() + "dbdata/" + city_.areaFolder + "/route.dat";
  std::FILE* emptied = std::fopen(routeDat.c_str(), "wb");
  ASSERT_NE(emptied, nullptr) << routeDat;
  std::fclose(emptied);
  ASSERT_TRUE(net_.files.Open(net_.root.path(), routetest::kBias));
  int found = 1;
  const SearchResult reopened = Plan(3, OnRoad(from, 0, 100), OnRoad(to, 0, 100), 0, &found);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(reopened.resultCode, route::kCannotStart);
  EXPECT_EQ(COMM_GetLastError(), route::kErrStartMesh);
}

TEST(GridSearch, TheCallbackSeesProgressAndCancels) {
  mektest::Reset();
  const mapwriter::GeneratedNetwork grid = mapwriter::MakeMeshGridNetwork(110947, 8, 8, 4, 7);
  routetest::WrittenNetwork net;
  net.plan = mapwriter::MakeRouteNetwork(grid.maps, grid.area.areaFolder);
  net.Write();
  // Opposite corners of the grid: a search of many hundred pops.
  const CityRoad& from = grid.maps.roads.front();
  const CityRoad& to = grid.maps.roads.back();
  static int calls;
  static int cancelAt;
  calls = 0;
  cancelAt = 0;
  SearchRequest request;
  request.costs.kind = 3;
  request.callback = [](int level) {
    EXPECT_EQ(level, 0);
    return ++calls == cancelAt ? 1 : 0;
  };
  route::RouteSearch search(&net.files);
  SearchResult r;
  ASSERT_EQ(search.Search(request, OnRoad(from, 0, 100), OnRoad(to, 0, 100), &r), 1);
  // Called once every 201 pops, stale ones included: at least once for
  // every 201 elements expanded.
  EXPECT_GE(static_cast<uint32_t>(calls), (r.pops[0] + r.pops[1]) / 201);
  ASSERT_GT(calls, 1);
  calls = 0;
  cancelAt = 1;
  EXPECT_EQ(search.Search(request, OnRoad(from, 0, 100), OnRoad(to, 0, 100), &r), 0);
  EXPECT_EQ(r.resultCode, route::kCancelled);
  EXPECT_TRUE(r.path.empty());
  // The first call comes after 201 pops (those expanded: at most all).
  EXPECT_LE(r.pops[0] + r.pops[1], 201u);
}

// A grid of 8 x 8 meshes whose roads are all of class 8 and width 6, written:
// kind 3 costs a plain shortest path there. With typeOneEvery n, every n-th
// road (by id) is of type 1, whose links cost the class's base factor alone,
// and a step into or out of type 1 costs the type-1 border amount.
struct UniformGrid {
  UniformGrid(int streetsPerMesh, unsigned seed, uint32_t typeOneEvery = 0)
      : grid(mapwriter::MakeMeshGridNetwork(110947, 8, 8, streetsPerMesh, seed)),
        dijkstra(Written(grid, typeOneEvery, &net), Factor, typeOneEvery != 0 ? TypeOneBorder : TurnAmount{}) {}
  using TurnAmount = routetest::PlainDijkstra::TurnAmount;
  static const mapwriter::RouteNetworkPlan& Written(const mapwriter::GeneratedNetwork& grid, uint32_t typeOneEvery,
                                                    routetest::WrittenNetwork* net) {
    net->plan = mapwriter::MakeRouteNetwork(grid.maps, grid.area.areaFolder,
                                            [typeOneEvery](const CityRoad& road, mapwriter::RouteLink& l) {
                                              l.roadClass = 8;
                                              l.width = 6;
                                              if (typeOneEvery != 0 && road.countryId % typeOneEvery == 0) l.type = 1;
                                            });
    net->Write();
    return net->plan;
  }
  static double Factor(const mapwriter::RouteLink& l) {
    return l.type == 1 ? kKind3ClassEightTypeOne : kKind3ClassEightWidthSix;
  }
  static uint64_t TypeOneBorder(const mapwriter::RouteLink& left, const mapwriter::RouteLink& entered) {
    return (left.type == 1) != (entered.type == 1) ? kTypeOneBorder : 0;
  }
  static constexpr double kKind3ClassEightTypeOne = 1.1;  // base factor, no width term
  static constexpr uint64_t kTypeOneBorder = 75000;
  mapwriter::GeneratedNetwork grid;
  routetest::WrittenNetwork net;
  routetest::PlainDijkstra dijkstra;
};

// Plans kind 3 between random roads of the grid, each the cheapest route
// the reference finds (or none where it finds none).
void ExpectCheapestRoutes(UniformGrid& uniform, unsigned seed) {
  const mapwriter::GeneratedNetwork& grid = uniform.grid;
  const routetest::PlainDijkstra& dijkstra = uniform.dijkstra;
  std::mt19937 rng(seed);
  std::vector<const CityRoad*> roads;
  for (const CityRoad& r : grid.maps.roads) roads.push_back(&r);
  int compared = 0, setup = 0, unreachable = 0;
  route::RouteSearch search(&uniform.net.files);
  for (int pair = 0; pair < 200; ++pair) {
    const CityRoad& a = *roads[rng() % roads.size()];
    const CityRoad& b = *roads[rng() % roads.size()];
    if (&a == &b) continue;
    const SearchEnd from = OnRoad(a, a.direction == 1 ? int(rng() % 2) : 0, 100), to = OnRoad(b, 0, 100);
    SearchRequest request;
    request.costs.kind = 3;
    SearchResult r;
    const int found = search.Search(request, from, to, &r);
    const uint64_t best = dijkstra.Cheapest(from, to);
    if (best == UINT64_MAX) {
      EXPECT_EQ(found, 0);
      ++unreachable;
      continue;
    }
    ASSERT_EQ(found, 1) << a.countryId << " -> " << b.countryId;
    if (r.cost == 0xFFFFFFFF) {  // settled by the set-up
      ++setup;
      continue;
    }
    EXPECT_EQ(r.cost, best) << a.countryId << " -> " << b.countryId;
    ExpectOneWaysKept(r, uniform.net.plan);
    ++compared;
  }
  EXPECT_GT(compared, 150) << setup << " settled by the set-up, " << unreachable << " unreachable";
}

TEST(GridSearch, KindThreeWithUniformRoadsIsTheShortestPathOnEightByEightMeshes) {
  mektest::Reset();
  UniformGrid uniform(4, 7);
  ExpectCheapestRoutes(uniform, 11);
}

// A node's successors cost the same from every link reaching it only when
// those links are alike beside them: a search that expands a node once from
// its cheapest arrival must still expand it again from a dearer arrival on a
// road of the other type, whose steps into the node's roads cost otherwise.
TEST(GridSearch, KindThreeCountsEveryStepIntoAndOutOfTypeOneRoads) {
  mektest::Reset();
  UniformGrid uniform(4, 7, 3);
  ExpectCheapestRoutes(uniform, 13);
}

// A level-0 plan stops once the two sides' last popped costs together reach
// the best meeting plus one side's dearest step: a side reaching a link the
// other has settled meets there at once. Over legs of 3-8 km, where a step is
// a large part of the cost, the two sides pop fewer than 0.65 times the
// (link, travel) states the start alone reaches for less than the route's
// cost (0.54 here; a stop that waited for both sides' dearest steps, meeting
// only where one side settles what the other has, pops 0.77 times as many),
// and each route is still the cheapest, its path driving what it costs.
TEST(GridSearch, APlanStopsOneStepBeyondItsBestMeeting) {
  mektest::Reset();
  UniformGrid uniform(8, 5);
  std::mt19937 rng(23);
  std::vector<const CityRoad*> roads;
  for (const CityRoad& r : uniform.grid.maps.roads) {
    if (r.direction == 1) roads.push_back(&r);
  }
  const routetest::DrivableCheck drivable(uniform.net.plan);
  std::map<uint32_t, uint32_t> lengths;
  for (const mapwriter::RouteMeshPlan& m : uniform.net.plan.levels[0]) {
    for (const mapwriter::RouteLink& l : m.links) lengths[l.id] = l.length;
  }
  // The cost of driving a path from a start to an end (0.1 m from their
  // links' from nodes) along whole links between them.
  auto drivenCost = [&](const std::vector<routetest::DrivenLink>& driven, uint32_t from, uint32_t to) {
    const uint32_t first = lengths.at(driven.front().id), last = lengths.at(driven.back().id);
    uint64_t cost = uniform.dijkstra.Weight(driven.front().travel == 0 ? first - from : from);
    for (size_t i = 1; i + 1 < driven.size(); ++i) cost += uniform.dijkstra.Weight(lengths.at(driven[i].id));
    return cost + uniform.dijkstra.Weight(driven.back().travel == 0 ? to : last - to);
  };
  route::RouteSearch search(&uniform.net.files);
  size_t pops = 0, reach = 0;
  int planned = 0;
  for (int attempt = 0; attempt < 20000 && planned < 60; ++attempt) {
    const CityRoad& a = *roads[rng() % roads.size()];
    const CityRoad& b = *roads[rng() % roads.size()];
    const uint32_t leg = routetest::LegTenths(a.points.front(), b.points.front());
    if (leg < 30000 || leg > 80000) continue;
    const SearchEnd from = OnRoad(a, int(rng() % 2), 100), to = OnRoad(b, 0, 100);
    SearchRequest request;
    request.costs.kind = 3;
    SearchResult r;
    ASSERT_EQ(search.Search(request, from, to, &r), 1) << a.countryId << " -> " << b.countryId;
    ASSERT_EQ(r.level, 0) << a.countryId << " -> " << b.countryId;
    size_t cheaper = 0;
    const routetest::PlainDijkstra::LinkPoint start{from.mesh, from.link, from.travel, uint64_t(from.alongMetres) * 10};
    const routetest::PlainDijkstra::LinkPoint end{to.mesh, to.link, 0, uint64_t(to.alongMetres) * 10};
    EXPECT_EQ(r.cost, uniform.dijkstra.Cheapest(start, end, &cheaper)) << a.countryId << " -> " << b.countryId;
    const std::vector<routetest::DrivenLink> driven = routetest::Driven(r.path);
    ASSERT_GE(driven.size(), 2u) << a.countryId << " -> " << b.countryId;
    drivable.Expect(driven);
    EXPECT_EQ(drivenCost(driven, from.alongMetres * 10, to.alongMetres * 10), r.cost)
        << a.countryId << " -> " << b.countryId;
    pops += r.pops[0] + r.pops[1];
    reach += cheaper;
    ++planned;
  }
  ASSERT_EQ(planned, 60);
  EXPECT_LT(static_cast<double>(pops), 0.65 * static_cast<double>(reach)) << pops << " pops, " << reach << " states";
}

// A link's cost is worked out once a search and kept, but a marked link's
// used-avoid bit must reach every path that drives it, whichever costing of
// the link the path's element came from.
TEST(GridSearch, EveryPathDrivingAMarkedLinkReportsIt) {
  mektest::Reset();
  const mapwriter::GeneratedNetwork grid = mapwriter::MakeMeshGridNetwork(110947, 8, 8, 4, 7);
  routetest::WrittenNetwork net;
  net.plan = mapwriter::MakeRouteNetwork(grid.maps, grid.area.areaFolder);
  net.Write();
  std::mt19937 rng(5);
  std::vector<route::AvoidEntry> avoid;
  std::set<uint32_t> markedIds;
  for (const mapwriter::RouteMeshPlan& m : net.plan.levels[0]) {
    for (const mapwriter::RouteLink& l : m.links) {
      if (rng() % 4 != 0) continue;
      route::AvoidEntry a;
      a.mesh[0] = m.mesh;
      a.link[0] = l.position;
      avoid.push_back(a);
      markedIds.insert(l.id);
    }
  }
  std::vector<const CityRoad*> roads;
  for (const CityRoad& r : grid.maps.roads) roads.push_back(&r);
  int driving = 0, clear = 0;
  route::RouteSearch search(&net.files);
  for (int pair = 0; pair < 150; ++pair) {
    const CityRoad& a = *roads[rng() % roads.size()];
    const CityRoad& b = *roads[rng() % roads.size()];
    if (&a == &b) continue;
    SearchRequest request;
    request.costs.kind = pair % 2 == 0 ? 0 : 3;
    request.avoid.assign(avoid.begin(), avoid.end());
    SearchResult r;
    if (search.Search(request, OnRoad(a, 0, 100), OnRoad(b, 0, 100), &r) != 1 || r.cost == 0xFFFFFFFF) continue;
    bool drives = false;
    for (const tagMEKPATHNODE& n : r.path) drives = drives || markedIds.count(n.link >> 4) != 0;
    EXPECT_EQ((r.usedAvoid & route::kUsedMarkedLink) != 0, drives) << a.countryId << " -> " << b.countryId;
    ++(drives ? driving : clear);
  }
  EXPECT_GT(driving, 20);
  EXPECT_GT(clear, 5);
}

// A path found while the search is set up (the start's seeded successors
// already reach the end) reports a marked link too: from a marked road into
// the road it meets end to end, and from an unmarked road into a marked one.
TEST(GridSearch, APathFoundAtSetUpReportsAMarkedLink) {
  mektest::Reset();
  const mapwriter::GeneratedNetwork grid = mapwriter::MakeMeshGridNetwork(110947, 4, 4, 4, 7);
  routetest::WrittenNetwork net;
  net.plan = mapwriter::MakeRouteNetwork(grid.maps, grid.area.areaFolder);
  net.Write();
  std::set<uint32_t> marked;
  std::vector<route::AvoidEntry> avoid;
  for (const mapwriter::RouteMeshPlan& m : net.plan.levels[0]) {
    for (const mapwriter::RouteLink& l : m.links) {
      if (l.id % 3 != 0) continue;
      route::AvoidEntry a;
      a.mesh[0] = m.mesh;
      a.link[0] = l.position;
      avoid.push_back(a);
      marked.insert(l.id);
    }
  }
  route::RouteSearch search(&net.files);
  int pairs[2] = {0, 0};  // marked start, marked end
  for (const CityRoad& a : grid.maps.roads) {
    for (const CityRoad& b : grid.maps.roads) {
      const bool markedStart = marked.count(uint32_t(a.countryId)) != 0, markedEnd = marked.count(uint32_t(b.countryId)) != 0;
      if (&a == &b || markedStart == markedEnd || a.points.back().x != b.points.front().x ||
          a.points.back().y != b.points.front().y || a.mesh != b.mesh) {
        continue;
      }
      SearchRequest request;
      request.costs.kind = 3;
      request.avoid = avoid;
      SearchResult r;
      ASSERT_EQ(search.Search(request, OnRoad(a, 0, 100), OnRoad(b, 0, 100), &r), 1) << a.countryId << " -> " << b.countryId;
      ASSERT_EQ(routetest::Driven(r.path).size(), 2u) << a.countryId << " -> " << b.countryId;
      EXPECT_EQ(r.usedAvoid & route::kUsedMarkedLink, route::kUsedMarkedLink) << a.countryId << " -> " << b.countryId;
      ++pairs[markedStart ? 0 : 1];
    }
  }
  EXPECT_GT(pairs[0], 5);
  EXPECT_GT(pairs[1], 5);
}

}  // namespace

namespace {

// A generated 8 x 8-mesh grid written three ways: level 0 alone; with level
// 1 over its main roads; with level 1 over every link and level 2 over the
// main roads. Half the legs long (above 50 km), half short (below 15 km).
class LevelSearch : public ::testing::Test {
 protected:
  struct Leg {
    const CityRoad* from;
    const CityRoad* to;
    uint32_t tenths;
    int kind;
  };
  static void SetUpTestSuite() {
    grid_ = new mapwriter::GeneratedNetwork(mapwriter::MakeMeshGridNetwork(110947, 8, 8, 8, 5));
    flat_ = new routetest::WrittenNetwork;
    flat_->plan = mapwriter::MakeRouteNetwork(grid_->maps, grid_->area.areaFolder);
    flat_->Write();
    std::mt19937 rng(23);
    std::vector<const CityRoad*> roads;
    for (const CityRoad& r : grid_->maps.roads) roads.push_back(&r);
    legs_ = new std::vector<Leg>;
    while (legs_->size() < 12) {
      const CityRoad& a = *roads[rng() % roads.size()];
      const CityRoad& b = *roads[rng() % roads.size()];
      const uint32_t leg = routetest::LegTenths(a.points.front(), b.points.front());
      const bool longLeg = legs_->size() % 4 < 2;
      if (&a == &b || a.direction != 1 || (longLeg ? leg < 500000 : leg > 150000)) continue;
      legs_->push_back({&a, &b, leg, legs_->size() % 2 == 0 ? 3 : 0});
    }
  }
  static void TearDownTestSuite() {
    delete legs_;
    delete flat_;
    delete grid_;
  }
  void SetUp() override { mektest::Reset(); }

  static bool EveryLink(const mapwriter::RouteLink&) { return true; }
  static bool MainStreets(const mapwriter::RouteLink& l) { return l.roadClass == 2; }
  // The grid with level 1 over every link and level 2 over those levelTwo keeps.
  static mapwriter::RouteNetworkPlan Tiers(const mapwriter::RouteLinkFilter& levelTwo) {
    mapwriter::RouteNetworkPlan plan = flat_->plan;
    mapwriter::AddUpperLevel(plan, 1, EveryLink);
    mapwriter::AddUpperLevel(plan, 2, levelTwo);
    return plan;
  }

  static SearchRequest Request(const Leg& leg) {
    SearchRequest request;
    request.costs.kind = leg.kind;
    request.legTenths = leg.tenths;
    return request;
  }

  static mapwriter::GeneratedNetwork* grid_;
  static routetest::WrittenNetwork* flat_;
  static std::vector<Leg>* legs_;
};
mapwriter::GeneratedNetwork* LevelSearch::grid_;
routetest::WrittenNetwork* LevelSearch::flat_;
std::vector<LevelSearch::Leg>* LevelSearch::legs_;

// A leg whose level-0 search never hands over keeps the route of level 0
// alone; a long leg goes on over level 1 and still drives from the start
// link to the end link on links that follow each other, at most a little
// longer, and (kind 3) never below level 0's cheapest cost.
TEST_F(LevelSearch, LevelOneKeepsTheLevelZeroRouteUnlessItHandsOver) {
  routetest::WrittenNetwork levels;
  levels.plan = flat_->plan;
  mapwriter::AddUpperLevel(levels.plan, 1);
  levels.Write();
  const routetest::DrivableCheck drivable(levels.plan);
  route::RouteSearch alone(&flat_->files), layered(&levels.files);
  int same = 0, raised = 0;
  for (const Leg& leg : *legs_) {
    const SearchRequest request = Request(leg);
    const SearchEnd from = OnRoad(*leg.from, 0, 100), to = OnRoad(*leg.to, 0, 100);
    const std::string what = std::to_string(leg.from->countryId) + " -> " + std::to_string(leg.to->countryId);
    SearchResult one, two;
    ASSERT_EQ(alone.Search(request, from, to, &one), 1);
    ASSERT_EQ(layered.Search(request, from, to, &two), 1) << what;
    const auto driven = routetest::Driven(two.path);
    ASSERT_FALSE(driven.empty());
    EXPECT_EQ(driven.front().id, static_cast<uint32_t>(leg.from->countryId));
    EXPECT_EQ(driven.back().id, static_cast<uint32_t>(leg.to->countryId));
    const uint64_t length = drivable.Expect(driven);
    if (two.level == 0) {
      ++same;
      EXPECT_EQ(two.cost, one.cost);
      ASSERT_EQ(two.path.size(), one.path.size());
      for (size_t i = 0; i < one.path.size(); ++i) EXPECT_EQ(two.path[i].link, one.path[i].link);
      continue;
    }
    ++raised;
    for (const tagMEKPATHNODE& n : two.path) EXPECT_LE(n.link >> 1 & 7, 1u);
    const uint64_t shortest = drivable.Expect(routetest::Driven(one.path));
    if (request.costs.kind == 3) {
      // Kind 3 takes no turn amounts here: no route costs less than level
      // 0's cheapest (but for rounding).
      EXPECT_GE(two.cost, one.cost - one.cost / 1000) << what;
      EXPECT_LE(two.cost, one.cost * 13 / 10);
    }
    EXPECT_LE(length, shortest * 13 / 10) << what;
  }
  EXPECT_GE(same, 4);
  EXPECT_GE(raised, 4);
}

// The upper meshes cannot be read (their index entries name offsets below
// the data version): a leg that stops level 0 to hand over ends without a
// path (0x3000020) and without a part of one, while over readable files it
// is found on level 1; legs that stay on level 0 are found as before.
TEST_F(LevelSearch, AnUnreadableUpperMeshEndsTheLegAtTheLevelChange) {
  routetest::WrittenNetwork readable, broken;
  readable.plan = flat_->plan;
  mapwriter::AddUpperLevel(readable.plan, 1);
  broken.plan = readable.plan;
  readable.Write();
  broken.Write();
  constexpr size_t kLevelOneEntry = 124 + 12;
  const std::vector<uint8_t> entry = broken.root.Read("dbdata/idx/rouidx.dat", kLevelOneEntry, 12);
  const size_t table = entry[8] | entry[9] << 8 | entry[10] << 16 | size_t{entry[11]} << 24;
  ASSERT_FALSE(broken.plan.levels[1].empty());
  for (const mapwriter::RouteMeshPlan& m : broken.plan.levels[1]) {
    broken.root.Patch("dbdata/idx/rouidx.dat", table + 16 * static_cast<size_t>(m.mesh - 1),
                      {static_cast<uint8_t>(routetest::kBias - 1), 0, 0, 0});
  }
  ASSERT_TRUE(broken.files.Open(broken.root.path(), routetest::kBias));
  route::RouteSearch intact(&readable.files), failing(&broken.files);
  int raised = 0;
  for (const Leg& leg : *legs_) {
    const SearchRequest request = Request(leg);
    const SearchEnd from = OnRoad(*leg.from, 0, 100), to = OnRoad(*leg.to, 0, 100);
    const std::string what = std::to_string(leg.from->countryId) + " -> " + std::to_string(leg.to->countryId);
    SearchResult good, bad;
    ASSERT_EQ(intact.Search(request, from, to, &good), 1) << what;
    const int found = failing.Search(request, from, to, &bad);
    if (good.level == 0) {
      EXPECT_EQ(found, 1) << what;
      EXPECT_EQ(bad.cost, good.cost) << what;
      continue;
    }
    ++raised;
    EXPECT_EQ(found, 0) << what;
    EXPECT_TRUE(bad.path.empty()) << what;
    EXPECT_EQ(bad.resultCode, 0) << what;
    EXPECT_EQ(COMM_GetLastError(), route::kErrNoPath) << what;
  }
  EXPECT_GE(raised, 2);
}

// From a first level of 1 (every link on it), long legs hand over to level 2
// (the main roads) and still drive from start to end; a roumesh.dat whose
// region sets are all empty keeps the level-2 search inside the meshes it
// was handed.
TEST_F(LevelSearch, LevelTwoAndItsMeshMask) {
  routetest::WrittenNetwork tiers;
  tiers.plan = Tiers(MainStreets);
  tiers.Write();
  const routetest::DrivableCheck drivable(tiers.plan);
  std::map<uint32_t, int32_t> levelTwoMesh;  // level-0 id -> its level-2 mesh
  for (const mapwriter::RouteMeshPlan& m : tiers.plan.levels[2]) {
    for (const mapwriter::RouteLink& l : m.links) {
      for (uint32_t id = l.id; id <= l.id + l.idCount; ++id) levelTwoMesh[id] = m.mesh;
    }
  }
  ASSERT_GT(tiers.plan.levels[2].size(), 1u);
  std::map<std::pair<int32_t, uint32_t>, uint16_t> up;  // level-0 (mesh, position) -> level-1 position
  for (const mapwriter::RouteMeshPlan& m : tiers.plan.levels[0]) {
    for (const mapwriter::RouteLink& l : m.links) up[{m.mesh, l.position}] = l.up;
  }
  auto atLevelOne = [&](const CityRoad& road) {
    SearchEnd e = OnRoad(road, 0, 100);
    e.link = up.at({road.mesh, road.roadId});
    e.mesh = mapwriter::LevelOneMesh(road.mesh, tiers.plan.columns);
    return e;
  };
  // Meshes of the level-2 nodes, in path order.
  auto levelTwoMeshes = [&](const SearchResult& r) {
    std::vector<int32_t> meshes;
    for (const tagMEKPATHNODE& n : r.path) {
      if ((n.link >> 1 & 7) == 2) meshes.push_back(levelTwoMesh.at(n.link >> 4));
    }
    return meshes;
  };
  route::RouteSearch alone(&flat_->files), tiered(&tiers.files);
  int raised = 0;
  std::vector<const Leg*> crossing;
  for (const Leg& leg : *legs_) {
    if (leg.tenths < 500000 || leg.kind != 3) continue;
    SearchRequest request = Request(leg);
    request.option = 1 << 2;
    SearchResult one, three;
    ASSERT_EQ(alone.Search(Request(leg), OnRoad(*leg.from, 0, 100), OnRoad(*leg.to, 0, 100), &one), 1);
    ASSERT_EQ(tiered.Search(request, atLevelOne(*leg.from), atLevelOne(*leg.to), &three), 1);
    const auto driven = routetest::Driven(three.path);
    EXPECT_EQ(driven.front().id, static_cast<uint32_t>(leg.from->countryId));
    EXPECT_EQ(driven.back().id, static_cast<uint32_t>(leg.to->countryId));
    drivable.Expect(driven);
    EXPECT_GE(three.cost, one.cost - one.cost / 1000);
    if (three.level != 2) continue;
    ++raised;
    const std::vector<int32_t> meshes = levelTwoMeshes(three);
    if (std::adjacent_find(meshes.begin(), meshes.end(), std::not_equal_to<>()) != meshes.end()) {
      crossing.push_back(&leg);
    }
  }
  EXPECT_GE(raised, 2);
  ASSERT_GE(crossing.size(), 1u);

  mapwriter::RouteRegions regions;
  for (const mapwriter::RouteMeshPlan& m : tiers.plan.levels[2]) {
    regions.regionOfMesh[m.mesh] = ++regions.regionCount;
  }
  mapwriter::WriteRouteRegions(tiers.root, regions);
  for (const Leg* leg : crossing) {
    SearchRequest request = Request(*leg);
    request.option = 1 << 2;
    SearchResult three;
    if (tiered.Search(request, atLevelOne(*leg->from), atLevelOne(*leg->to), &three) == 0) continue;
    const std::vector<int32_t> meshes = levelTwoMeshes(three);
    EXPECT_EQ(std::adjacent_find(meshes.begin(), meshes.end(), std::not_equal_to<>()), meshes.end());
  }
}

// From level 0 with level 1 over every link and level 2 over the main
// streets, long legs between side streets climb through both seams and come
// down through both: their nodes rise from level 0 and fall back to it (a
// lower node wholly inside the upper one it comes down from is dropped at
// the seam, so a level 1 may vanish on the way down; one leg keeps
// 0, 1, 2, 1, 0), and the joined path still drives from the start link to the
// end link on links that follow each other, never one link twice in one
// direction.
TEST_F(LevelSearch, LongLegsCrossTheSeamsOfAllThreeLevels) {
  routetest::WrittenNetwork tiers;
  tiers.plan = Tiers(MainStreets);
  tiers.Write();
  const routetest::DrivableCheck drivable(tiers.plan);
  std::vector<const CityRoad*> sideStreets;
  for (const CityRoad& r : grid_->maps.roads) {
    if (r.roadClass == 8 && r.direction == 1) sideStreets.push_back(&r);
  }
  std::mt19937 rng(5);
  route::RouteSearch search(&tiers.files);
  int crossed = 0;
  for (int tries = 0, legs = 0; legs < 6 && tries < 1000; ++tries) {
    const CityRoad& a = *sideStreets[rng() % sideStreets.size()];
    const CityRoad& b = *sideStreets[rng() % sideStreets.size()];
    Leg leg{&a, &b, routetest::LegTenths(a.points.front(), b.points.front()), legs % 2 == 0 ? 3 : 0};
    if (leg.tenths < 600000) continue;
    ++legs;
    SearchResult r;
    ASSERT_EQ(search.Search(Request(leg), OnRoad(a, 0, 100), OnRoad(b, 0, 100), &r), 1);
    const auto driven = routetest::Driven(r.path);
    ASSERT_FALSE(driven.empty());
    EXPECT_EQ(driven.front().id, static_cast<uint32_t>(a.countryId));
    EXPECT_EQ(driven.back().id, static_cast<uint32_t>(b.countryId));
    drivable.Expect(driven);
    std::set<std::pair<uint32_t, uint32_t>> once;
    for (const routetest::DrivenLink& d : driven) {
      EXPECT_TRUE(once.insert({d.id, d.travel}).second) << "id " << d.id << " twice";
    }
    // The levels met along the path, repeats folded.
    std::vector<uint32_t> levels;
    for (const tagMEKPATHNODE& n : r.path) {
      const uint32_t level = n.link >> 1 & 7;
      if (levels.empty() || levels.back() != level) levels.push_back(level);
    }
    const auto top = std::max_element(levels.begin(), levels.end());
    EXPECT_TRUE(std::is_sorted(levels.begin(), top + 1) && std::is_sorted(levels.rbegin(), std::make_reverse_iterator(top)))
        << "levels do not rise and fall once";
    EXPECT_EQ(levels.front(), 0u);
    EXPECT_EQ(levels.back(), 0u);
    if (r.level == 2) {
      EXPECT_EQ(*top, 2u);
    }
    if (levels == std::vector<uint32_t>{0, 1, 2, 1, 0}) ++crossed;
  }
  EXPECT_GE(crossed, 1);
}

// A search whose first level is 2 reads its ends' large meshes trimmed in
// its set-up (no level search has asked for whole meshes yet): a start on a
// link beyond the kept ones is refused there, while it is usable in the mesh
// read whole.
TEST_F(LevelSearch, ASetUpOnLevelTwoReadsLargeMeshesTrimmed) {
  routetest::WrittenNetwork whole, trimmed;
  whole.plan = Tiers(EveryLink);
  auto& top = whole.plan.levels[2];
  auto largest = std::max_element(top.begin(), top.end(), [](const auto& a, const auto& b) {
    return a.links.size() < b.links.size();
  });
  ASSERT_GT(largest->links.size(), 500u);
  trimmed.plan = whole.plan;
  trimmed.plan.levels[2][static_cast<size_t>(largest - top.begin())].keptLinks = 300;
  whole.Write();
  trimmed.Write();
  SearchRequest request;
  request.costs.kind = 3;
  request.option = 2 << 2;
  SearchEnd from, to;
  from.travel = to.travel = 2;
  from.mesh = to.mesh = largest->mesh;
  from.link = 400;
  to.link = 10;
  SearchResult r;
  route::RouteSearch inTrimmed(&trimmed.files), inWhole(&whole.files);
  EXPECT_EQ(inTrimmed.Search(request, from, to, &r), 0);
  EXPECT_EQ(COMM_GetLastError(), route::kErrStartMesh);
  COMM_SetLastError(0);
  inWhole.Search(request, from, to, &r);
  EXPECT_NE(COMM_GetLastError(), route::kErrStartMesh);
  from.link = 200;
  COMM_SetLastError(0);
  inTrimmed.Search(request, from, to, &r);
  EXPECT_NE(COMM_GetLastError(), route::kErrStartMesh);
}

}  // namespace

namespace {

// Three meshes of 40 streets each way in a row (over 3,000 links each), and
// the long leg across them: from the westmost street of class 8 driven one
// way to the eastmost.
class LargeMeshSearch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    grid_ = new mapwriter::GeneratedNetwork(mapwriter::MakeMeshGridNetwork(110947, 3, 1, 40, 7));
    for (const CityRoad& r : grid_->maps.roads) {
      if (r.roadClass != 8 || r.direction != 1) continue;
      if (from_ == nullptr || r.points.front().x < from_->points.front().x) from_ = &r;
      if (to_ == nullptr || r.points.front().x > to_->points.front().x) to_ = &r;
    }
  }
  static void TearDownTestSuite() {
    from_ = to_ = nullptr;
    delete grid_;
  }
  void SetUp() override { ASSERT_TRUE(from_ != nullptr && to_ != nullptr); }

  // Kind 3 over the leg's length.
  static SearchRequest LegRequest() {
    SearchRequest request;
    request.costs.kind = 3;
    request.legTenths = routetest::LegTenths(from_->points.front(), to_->points.front());
    return request;
  }
  static route::SearchEnd From() { return OnRoad(*from_, 0, 100); }
  static route::SearchEnd To() { return OnRoad(*to_, 0, 100); }

  static mapwriter::GeneratedNetwork* grid_;
  static const CityRoad* from_;
  static const CityRoad* to_;
};
mapwriter::GeneratedNetwork* LargeMeshSearch::grid_;
const CityRoad* LargeMeshSearch::from_;
const CityRoad* LargeMeshSearch::to_;

// Three meshes of 40 streets each way, the middle one closed: each side
// searches a whole mesh and runs dry, enough to grow its pools. Each
// allocation of the search is refused in turn, the search object made afresh
// (its pools too). Without a refusal there is no path; where a pool was
// refused and an element dropped, the answer is the memory code, not "no
// path" (the search may have missed a path). Refusals that throw end the
// search with the memory code too.
TEST_F(LargeMeshSearch, ARefusedPoolKeepsTheMemoryCode) {
  routetest::WrittenNetwork net;
  net.plan = mapwriter::MakeRouteNetwork(grid_->maps, grid_->area.areaFolder);
  int closed = 0;
  for (mapwriter::RouteMeshPlan& m : net.plan.levels[0]) {
    if (m.mesh == from_->mesh || m.mesh == to_->mesh) continue;
    for (mapwriter::RouteLink& l : m.links) l.passable = false;
    ++closed;
  }
  ASSERT_EQ(closed, 1);
  net.Write();
  const SearchRequest request = LegRequest();
  {
    route::RouteSearch whole(&net.files);  // also reads the blocks once, kept by the files
    SearchResult r;
    EXPECT_EQ(whole.Search(request, From(), To(), &r), 0);
    EXPECT_EQ(COMM_GetLastError(), route::kErrNoPath);
  }
  int droppedUnderWay = 0;  // the search went on past a refused pool
  bool failed = true;
  for (long n = 0; failed; ++n) {
    route::RouteSearch search(&net.files);
    SearchResult r;
    COMM_SetLastError(0);
    failalloc::Refuse(n);
    const int found = search.Search(request, From(), To(), &r);
    failed = failalloc::Stop();
    const uint32_t error = COMM_GetLastError();
    EXPECT_EQ(found, 0) << "allocation " << n;
    if (!failed) {
      EXPECT_EQ(error, route::kErrNoPath) << "allocation " << n;
      continue;
    }
    // A queue bucket the ring does without drops nothing: "no path" stands.
    EXPECT_TRUE(error == route::kErrMemory || error == route::kErrNoPath) << "allocation " << n << std::hex << error;
    if (error == route::kErrMemory && !r.seeds.empty()) ++droppedUnderWay;
  }
  EXPECT_GT(droppedUnderWay, 0);
}

// Three meshes of 40 streets each way (over 3,000 links each), each with
// one link in an extension: far from its origin after 1,000 pops, a side
// no longer enters side streets of sub-class 5, while sub-class 4 stays
// open: the pruned search pops less and costs no less.
TEST_F(LargeMeshSearch, MinorLinksArePrunedFarOutInMeshesOfThreeThousandLinks) {
  const SearchRequest request = LegRequest();
  ASSERT_GT(request.legTenths, 200000u);
  SearchResult results[2];
  for (int minor = 0; minor < 2; ++minor) {
    routetest::WrittenNetwork net;
    net.plan = mapwriter::MakeRouteNetwork(grid_->maps, grid_->area.areaFolder,
                                           [&](const CityRoad& road, mapwriter::RouteLink& l) {
                                             if (road.roadClass == 8) l.subClass = minor == 1 ? 5 : 4;
                                           });
    for (mapwriter::RouteMeshPlan& m : net.plan.levels[0]) {
      ASSERT_GE(m.links.size(), 3000u);
      routetest::MoveIntoExtension(net.plan, m.mesh, static_cast<uint16_t>(m.links.size()), true);
    }
    net.Write();
    route::RouteSearch search(&net.files);
    ASSERT_EQ(search.Search(request, From(), To(), &results[minor]), 1);
  }
  const SearchResult& open = results[0];
  const SearchResult& pruned = results[1];
  EXPECT_LT(pruned.pops[0] + pruned.pops[1], open.pops[0] + open.pops[1]);
  EXPECT_GE(pruned.cost, open.cost);
}

// Three meshes of 40 streets each way (over 3,000 links each, extended),
// the west one keeping only its side streets: the way from it into the
// middle mesh is across the border onto one of the middle's side streets.
// The start's side reaches the border over 6 km out after more than 1,000
// pops: it leaves out a crossing street of sub-class 5 as it leaves out any
// other successor of that sub-class there, and so does the end's side on
// its way back west: there is no route. Of sub-class 4 the streets are open.
TEST_F(LargeMeshSearch, MinorLinksArePrunedFarOutAcrossMeshBordersToo) {
  const int32_t west = grid_->area.meshes[0][0], middle = grid_->area.meshes[0][1];
  struct Case {
    uint8_t middleSubClass;  // of the middle mesh's side streets
    int found;
  };
  for (const Case& c : {Case{4, 1}, Case{5, 0}}) {
    routetest::WrittenNetwork net;
    net.plan = mapwriter::MakeRouteNetwork(grid_->maps, grid_->area.areaFolder,
                                           [&](const CityRoad& road, mapwriter::RouteLink& l) {
                                             if (road.mesh == middle) {
                                               if (road.roadClass == 8) l.subClass = c.middleSubClass;
                                             } else {
                                               l.subClass = 4;
                                               l.passable = road.roadClass == 8 || road.mesh != west;
                                             }
                                           });
    for (mapwriter::RouteMeshPlan& m : net.plan.levels[0]) {
      routetest::MoveIntoExtension(net.plan, m.mesh, static_cast<uint16_t>(m.links.size()), true);
    }
    net.Write();
    route::RouteSearch search(&net.files);
    SearchResult r;
    COMM_SetLastError(0);
    EXPECT_EQ(search.Search(LegRequest(), From(), To(), &r), c.found)
        << "sub-class " << int(c.middleSubClass);
    if (c.found == 0) {
      EXPECT_EQ(COMM_GetLastError(), route::kErrNoPath);
    }
  }
}

// Searches of kind 3 over one hand-made mesh at the site, written as the
// network's only mesh.
class HandMadeMeshSearch : public ::testing::Test {
 protected:
  void SetUp() override { mektest::Reset(); }

  Point At(int32_t dx, int32_t dy) const { return site_.At(dx, dy); }
  // A new mesh at the site, for the test to add its links to.
  mapwriter::RouteMeshPlan& NewMesh() {
    mesh_ = mapwriter::RouteMeshPlan{};
    mesh_.mesh = site_.mesh;
    return mesh_;
  }
  // Writes the mesh as it stands into a network of its own.
  void Write() {
    net_.emplace();
    net_->plan.levels[0].push_back(mesh_);
    net_->Write();
  }
  SearchEnd End(uint16_t position, int alongMetres) const { return EndOnLink(mesh_, position, alongMetres); }
  // A search over the network written last, legTenths the leg's length (0
  // none given).
  int Search(uint32_t legTenths, const SearchEnd& from, const SearchEnd& to, SearchResult* r) {
    SearchRequest request;
    request.costs.kind = 3;
    request.legTenths = legTenths;
    route::RouteSearch search(&net_->files);
    return search.Search(request, from, to, r);
  }

  const HandMadeMeshSite site_;
  mapwriter::RouteMeshPlan mesh_;
  std::optional<routetest::WrittenNetwork> net_;
};
using DrySideSearch = HandMadeMeshSearch;
using ExtensionSearch = HandMadeMeshSearch;
using BarredSearch = HandMadeMeshSearch;

// A side whose queue runs dry after settling a link the other side has
// queued has touched the other: that side goes on alone, settles the link
// and meets there. S -> A -> B is an ordinary one-way chain whose only way on is the
// restricted link R (type 5) into the end's restricted link T; X, a short
// restricted dead end, also comes into T. The forward side settles A, the
// backward side R (queueing B), the forward side B, the backward side X
// (cheaper than B), and then the forward side, refused R from an ordinary
// link, has nothing left while no meeting has been found yet.
TEST_F(DrySideSearch, TheOtherSideGoesOnToMeetWhereTheSidesTouched) {
  struct Planned {
    Point from, to;
    uint32_t length;  // 0.1 m
    uint8_t type;
  };
  // S, A, B, R, T, X in position order, ids 101-106, all one way.
  const Planned links[] = {{At(10000, 0), At(12400, 0), 2000, 3},  {At(12400, 0), At(14800, 0), 2000, 3},
                           {At(14800, 0), At(18400, 0), 3000, 3},  {At(18400, 0), At(19600, 0), 1000, 5},
                           {At(19600, 0), At(22000, 0), 2000, 5},  {At(19600, 1350), At(19600, 0), 1500, 5}};
  mapwriter::RouteMeshPlan& mesh = NewMesh();
  for (const Planned& p : links) {
    mapwriter::RouteLink& l = AddLink(mesh, p.from, p.to, p.length);
    l.oneWay = true;
    l.type = p.type;
  }
  Write();
  SearchResult r;
  ASSERT_EQ(Search(0, End(1, 50), End(5, 100), &r), 1) << std::hex << COMM_GetLastError();
  // The forward side popped A and B only: its queue ran dry before the meeting.
  EXPECT_EQ(r.pops[0], 2u);
  EXPECT_EQ(r.cost, routetest::PlainDijkstra(net_->plan, kKind3ClassEightWidthSix).Cheapest(End(1, 50), End(5, 100)));
  const std::vector<routetest::DrivenLink> driven = routetest::Driven(r.path);
  ASSERT_EQ(driven.size(), 5u);
  for (size_t i = 0; i < driven.size(); ++i) {
    EXPECT_EQ(driven[i].id, 101u + i) << "link " << i;
    EXPECT_EQ(driven[i].travel, 0u) << "link " << i;
  }
  routetest::DrivableCheck(net_->plan).Expect(driven);
}

// Node C of a hand-made mesh has successors in extensions of their own:
// short dead ends (extensions 1 to n) and then the 100 m link C -> D
// (extension n + 1, the far-link range), against the 4 km way round through
// F. The end side, 5.9 km beyond D on a 10 km leg, may not enter that far
// link, so the start side, 50 m before C, must. One expansion loads at most
// five extensions: after four dead ends C -> D is taken at once; after five
// it is refused, and the start side comes back to C from a dead end, its
// second expansion loading C -> D (a U-turn at the dead end beats the way
// round). An extension whose records the file lacks (cut off its end) does
// not load: C -> D stays closed and the route goes round.
TEST_F(ExtensionSearch, OneExpansionLoadsAtMostFiveExtensions) {
  const Point c = At(1200, 0), d = At(2400, 0), f = At(1800, 24000);
  struct Planned {
    Point from, to;
    uint32_t length;  // 0.1 m
    uint8_t extension;
  };
  struct Case {
    uint8_t deadEnds;
    bool cut;
  };
  for (const Case run : {Case{4, false}, Case{5, false}, Case{4, true}}) {
    SCOPED_TRACE(testing::Message() << int{run.deadEnds} << (run.cut ? ", cut" : ""));
    const uint8_t deadEnds = run.deadEnds;
    // S, C -> F, F -> D, D -> E, the dead ends, C -> D; ids from 101.
    std::vector<Planned> links = {
        {At(0, 0), c, 1000, 0}, {c, f, 20000, 0}, {f, d, 20000, 0}, {d, At(74400, 0), 60000, 0}};
    for (uint8_t k = 1; k <= deadEnds; ++k) links.push_back({c, At(1200 + 600 * k, -1200), 500, k});
    links.push_back({c, d, 1000, static_cast<uint8_t>(deadEnds + 1)});
    const auto spoke = static_cast<uint16_t>(links.size());
    mapwriter::RouteMeshPlan& mesh = NewMesh();
    for (const Planned& p : links) {
      mapwriter::RouteLink& l = AddLink(mesh, p.from, p.to, p.length);
      l.extension = p.extension;
    }
    mesh.farFirst = spoke;
    mesh.farCount = 1;
    Write();
    if (run.cut) {
      // The block's last bytes are the last extension's one link record.
      const std::string routeDat = net_->root.path() + "dbdata/china/route.dat";
      std::filesystem::resize_file(routeDat, std::filesystem::file_size(routeDat) - 1);
    }
    SearchResult r;
    ASSERT_EQ(Search(100001, End(1, 50), End(4, 5900), &r), 1) << std::hex << COMM_GetLastError();
    const uint32_t direct =
        routetest::PlainDijkstra(net_->plan, kKind3ClassEightWidthSix).Cheapest(End(1, 50), End(4, 5900));
    std::vector<uint32_t> ids;
    for (const routetest::DrivenLink& l : routetest::Driven(r.path)) ids.push_back(l.id);
    if (run.cut) {
      EXPECT_GT(r.cost, direct + 30000) << "the way round";
      EXPECT_EQ(ids, (std::vector<uint32_t>{101, 102, 103, 104}));
    } else if (deadEnds == 4) {
      EXPECT_EQ(r.cost, direct);
      EXPECT_EQ(ids, (std::vector<uint32_t>{101, 100u + spoke, 104}));
    } else {
      constexpr uint32_t kDeadEndThereAndBack = static_cast<uint32_t>(2 * 500 * kKind3ClassEightWidthSix);
      EXPECT_EQ(r.cost, direct + kDeadEndThereAndBack);
      ASSERT_EQ(ids.size(), 5u);
      EXPECT_EQ(ids[1], ids[2]) << "there and back";
      EXPECT_TRUE(ids[1] > 104 && ids[1] < 100u + spoke) << ids[1];
      EXPECT_EQ(ids[3], 100u + spoke);
    }
  }
}

// S -> K, K -> B (6 km), B -> M (6 km), M -> E, the turn at B from the first
// long link onto the second barred, and n short dead ends near K and M.
// Without dead ends each side reaches B within 500 pops: the barred turn is
// taken at its amount. With 600 at each end both sides come to B more than
// 5 km out after more than 500 pops and refuse it: no route.
TEST_F(BarredSearch, ABarredTurnFarOutAfterFiveHundredPopsIsRefused) {
  const Point k = At(1200, 0), b = At(2400, 0), m = At(3600, 0);
  struct Planned {
    Point from, to;
    uint32_t length;  // 0.1 m
  };
  for (const int deadEnds : {0, 600}) {
    SCOPED_TRACE(deadEnds);
    std::vector<Planned> links = {{At(0, 0), k, 1000}, {k, b, 60000}, {b, m, 60000}, {m, At(4800, 0), 1000}};
    // Hung on 20 hubs a metre off K and M, 30 each: no node has many links.
    for (const Point end : {k, m}) {
      for (int hub = 0; hub < deadEnds / 30; ++hub) {
        const Point h{end.x + hub * 40, end.y + 300};
        links.push_back({end, h, 10});
        for (int t = 0; t < 30; ++t) links.push_back({h, Point{h.x + t, h.y + 300}, 100});
      }
    }
    mapwriter::RouteMeshPlan& mesh = NewMesh();
    for (const Planned& p : links) AddLink(mesh, p.from, p.to, p.length);
    mesh.bans.push_back({2, 3, {}});
    Write();
    SearchResult r;
    const int found = Search(120000, End(1, 50), End(4, 50), &r);
    if (deadEnds == 0) {
      ASSERT_EQ(found, 1) << std::hex << COMM_GetLastError();
      EXPECT_GE(r.cost, route::kBarredTurn);
      std::vector<uint32_t> ids;
      for (const routetest::DrivenLink& l : routetest::Driven(r.path)) ids.push_back(l.id);
      EXPECT_EQ(ids, (std::vector<uint32_t>{101, 102, 103, 104}));
    } else {
      EXPECT_EQ(found, 0);
      EXPECT_EQ(COMM_GetLastError(), route::kErrNoPath);
    }
  }
}

// Three two-way links of one mesh, each starting at the end node of the one
// before: for searches around those nodes.
struct LinkChain {
  const CityRoad* first = nullptr;
  const CityRoad* middle = nullptr;
  const CityRoad* last = nullptr;
};
LinkChain ThreeLinks(const CityMaps& maps) {
  auto follows = [](const CityRoad& a, const CityRoad& b) {
    return &a != &b && b.listA && b.direction == 1 && b.mesh == a.mesh && b.points.front() == a.points.back();
  };
  for (const CityRoad& a : maps.roads) {
    if (!a.listA || a.direction != 1) continue;
    for (const CityRoad& c : maps.roads) {
      if (!follows(a, c)) continue;
      for (const CityRoad& b : maps.roads) {
        if (follows(c, b) && &b != &a) return {&a, &c, &b};
      }
    }
  }
  return {};
}

// A search that meets within 20 m (200 tenths) gives no path: 0x3000024 and
// result code -2; one tenth more is a route. The first link is made 500 m
// long and the middle one short, so that the meeting's length is exact.
TEST_F(CitySearch, AMeetingOfTwentyMetresOrLessIsTooClose) {
  const LinkChain chain = ThreeLinks(maps_);
  ASSERT_NE(chain.first, nullptr);
  constexpr int kFirstMetres = 500;
  struct Case {
    int metresBeforeNode, metresAfterNode;
    uint32_t middleTenths;
  };
  for (const Case& c : {Case{1, 1, 50}, Case{5, 10, 50}, Case{5, 10, 51}, Case{10, 10, 0}, Case{10, 10, 1},
                        Case{10, 10, 50}}) {
    Write([&](const CityRoad& road, mapwriter::RouteLink& link) {
      if (&road == chain.first) link.length = kFirstMetres * 10;
      if (&road == chain.middle) link.length = c.middleTenths;
    });
    const uint32_t length = 10 * uint32_t(c.metresBeforeNode + c.metresAfterNode) + c.middleTenths;
    COMM_SetLastError(0);
    int found = -1;
    const SearchResult r = Plan(0, OnRoad(*chain.first, 0, kFirstMetres - c.metresBeforeNode),
                                OnRoad(*chain.last, 0, c.metresAfterNode), 0, &found);
    SCOPED_TRACE(testing::Message() << "meeting " << length << " tenths");
    if (length > 200) {
      EXPECT_EQ(found, 1);
      EXPECT_EQ(r.resultCode, 0);
      EXPECT_EQ(routetest::Driven(r.path).size(), 3u);
    } else {
      EXPECT_EQ(found, 0);
      EXPECT_EQ(r.resultCode, route::kTooClose);
      EXPECT_EQ(COMM_GetLastError(), route::kErrTooClose);
      EXPECT_TRUE(r.path.empty());
    }
  }
}

// The start is seeded in travel 1 when asked for it, else in travel 0; on a
// link narrower than 3, a start asked for a travel other than 0, 1 or 2
// (either) is seeded against it and costs 50,000 more.
TEST_F(CitySearch, ANarrowStartSeededAgainstItsTravelCostsMore) {
  const LinkChain chain = ThreeLinks(maps_);
  ASSERT_NE(chain.first, nullptr);
  const CityRoad& far = RoadBetween(maps_, P(116.29, 39.85), P(116.29, 39.88));
  ASSERT_NE(far.mesh, 0);
  constexpr uint32_t kWrongWayCost = 50000;
  auto cost = [&](uint8_t width, int travel) {
    Write([&](const CityRoad& road, mapwriter::RouteLink& link) {
      if (&road == chain.middle) link.width = width;
    });
    int found = 0;
    const SearchResult r = Plan(0, OnRoad(*chain.middle, travel, 5), OnRoad(far, 0, 100), 0, &found);
    EXPECT_EQ(found, 1) << "width " << int(width) << " travel " << travel;
    return r.cost;
  };
  struct Case {
    uint8_t width;
    int travel;
    uint32_t extra;
  };
  for (const Case& c : {Case{2, 3, kWrongWayCost}, Case{0, -1, kWrongWayCost}, Case{2, 2, 0}, Case{3, 3, 0},
                        Case{8, -1, 0}}) {
    SCOPED_TRACE(testing::Message() << "width " << int(c.width) << " travel " << c.travel);
    EXPECT_EQ(cost(c.width, c.travel), cost(c.width, 0) + c.extra);
  }
}

}  // namespace
