// Route files that cannot be opened or read, met by a plan on the synthetic
// city (2 x 2 level-0 meshes): the result and last error a caller gets, no
// route object left behind, the search going round what it cannot read, and
// the reader still serving the readable meshes afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "comm/last_error.h"
#include "guide/route_object.h"
#include "mapengine/mapengine_route.h"
#include "mapwriter/guide_data.h"
#include "mektest/recorder.h"
#include "modules/route.h"
#include "route/errors.h"
#include "route/route_module.h"
#include "route_fixture.h"

namespace route_errors_test {

using mapwriter::CityRoad;
using mapwriter::RouteBlockDamage;
using routetest::Deg;

constexpr int kPlanKind = 3;
constexpr intptr_t kRouteMade = 1;  // expected result: a route object
const std::string kOtherArea = "c1102";

struct RouteFree {
  void operator()(tagMEKROUTE* r) const { GUIDE_FreeRoute(r); }
};
using RoutePtr = std::unique_ptr<tagMEKROUTE, RouteFree>;

// The city's four meshes by where they lie.
enum Quarter { kNorthWest, kNorthEast, kSouthWest, kSouthEast };

class RouteFileErrors : public ::testing::Test {
 protected:
  void SetUp() override { mektest::Reset(); }
  void TearDown() override { ROUTE_Release(); }

  // A fresh data root with the city's network; the blocks of the quarters in
  // `elsewhere` go to the other area's route.dat.
  void Write(const std::vector<Quarter>& elsewhere = {}) {
    ROUTE_Release();
    root_ = std::make_unique<mapwriter::DataRoot>();
    plan_ = mapwriter::MakeRouteNetwork(maps_, city_.areaFolder);
    for (Quarter q : elsewhere) plan_.meshAreas[Mesh(q)] = kOtherArea;
    mapwriter::WriteRouteNetwork(*root_, plan_, routetest::kBias);
    mapwriter::WriteNetworkGuideData(*root_, maps_, plan_);
    ASSERT_EQ(ROUTE_Init(root_->path().c_str(), routetest::kBias), 1);
  }

  static int32_t Mesh(Quarter q) {
    const bool west = q == kNorthWest || q == kSouthWest, north = q == kNorthWest || q == kNorthEast;
    return mapwriter::MeshNumber(mapwriter::DefaultGridLevel(0), Deg(west ? 116.3 : 116.45), Deg(north ? 39.95 : 39.86));
  }

  // The nth road of the quarter's mesh, bound 50 m along it.
  tagMEKBINDROAD In(Quarter q, int nth = 0) const {
    for (const CityRoad& r : maps_.roads) {
      if (r.listA && r.mesh == Mesh(q) && nth-- == 0) return routetest::Bound(r, 0, 50);
    }
    ADD_FAILURE() << "too few roads in quarter " << q;
    return {};
  }

  // The plan's result; a route object is checked, its level-0 link ids kept
  // in `driven`, and freed.
  intptr_t Plan(Quarter from, Quarter to, std::set<uint32_t>* driven = nullptr) {
    return Plan(In(from), In(to), driven);
  }
  intptr_t Plan(const tagMEKBINDROAD& from, const tagMEKBINDROAD& to, std::set<uint32_t>* driven = nullptr) {
    ROUTE_SetParam(route::kParamPlanKind, kPlanKind);
    std::vector<tagMEKBINDROAD> journey = {from, to};
    tagMEKROUTEREQUEST request{};
    request.journeyCount = static_cast<int32_t>(journey.size());
    request.journey = journey.data();
    const intptr_t result = MEK_GetRoutePlan(&request);
    if (result <= 0) return result;
    RoutePtr route(reinterpret_cast<tagMEKROUTE*>(result));
    const std::vector<routetest::DrivenLink> links = routetest::RouteDriven(*route);
    EXPECT_FALSE(links.empty());
    if (!links.empty()) {
      EXPECT_EQ(links.front().id, static_cast<uint32_t>(journey.front().chinaRoadId));
      EXPECT_EQ(links.back().id, static_cast<uint32_t>(journey.back().chinaRoadId));
    }
    if (driven != nullptr) {
      for (const routetest::DrivenLink& d : links) driven->insert(d.id);
    }
    return kRouteMade;
  }

  // The level-0 link ids of the quarter's mesh.
  std::set<uint32_t> LinkIds(Quarter q) const {
    std::set<uint32_t> ids;
    for (const mapwriter::RouteMeshPlan& m : plan_.levels[0]) {
      if (m.mesh != Mesh(q)) continue;
      for (const mapwriter::RouteLink& l : m.links) {
        for (uint32_t i = 0; i <= l.idCount; ++i) ids.insert(l.id + i);
      }
    }
    return ids;
  }

  static bool Shares(const std::set<uint32_t>& a, const std::set<uint32_t>& b) {
    for (uint32_t id : a) {
      if (b.count(id) != 0) return true;
    }
    return false;
  }

  std::string OtherRouteDat() const { return *root_ / mapwriter::RouteDatPath(kOtherArea); }

  mapwriter::SyntheticCity city_ = mapwriter::MakeSyntheticCity();
  mapwriter::CityMaps maps_ = mapwriter::MakeCityMaps(city_);
  std::unique_ptr<mapwriter::DataRoot> root_;
  mapwriter::RouteNetworkPlan plan_;
};

// The north-west mesh kept in an area whose route.dat is missing. An end
// there fails with the set-up's code for that end (the reader's 0x3020009 is
// replaced by it); a plan that only spreads into it goes round by the south
// east. Each time a plan within the readable area still makes its route, and
// the missing file, once back, is read on the next plan.
TEST_F(RouteFileErrors, AnAreaWithoutRouteDat) {
  struct Case {
    const char* name;
    Quarter from, to;
    intptr_t result;
    uint32_t error;  // when no route is made
  };
  const Case cases[] = {
      {"start in the missing area", kNorthWest, kSouthWest, route::kCannotStart, route::kErrStartMesh},
      {"end in the missing area", kSouthWest, kNorthWest, 0, route::kErrEndMesh},
      {"spreading into the missing area", kNorthEast, kSouthWest, kRouteMade, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write({kNorthWest});
    const std::string hidden = OtherRouteDat() + ".away";
    std::filesystem::rename(OtherRouteDat(), hidden);

    std::set<uint32_t> driven;
    COMM_SetLastError(0);
    EXPECT_EQ(Plan(c.from, c.to, &driven), c.result);
    if (c.result != kRouteMade) {
      EXPECT_EQ(COMM_GetLastError(), c.error);
    }
    EXPECT_FALSE(Shares(driven, LinkIds(kNorthWest)));

    EXPECT_EQ(Plan(kSouthEast, kSouthWest), kRouteMade) << std::hex << COMM_GetLastError();
    std::filesystem::rename(hidden, OtherRouteDat());
    EXPECT_EQ(Plan(c.from, c.to), kRouteMade) << std::hex << COMM_GetLastError();
  }
}

// A block damaged on disk, met while the search spreads across a mesh border.
// One damaged mesh is gone round; with both meshes between the ends damaged
// the plan fails, either way round, with the search's code for a neighbour
// that cannot be loaded and no path (the load's 0x3000022 is replaced by the
// search's 0x3000020), leaving no route object. The readable meshes still
// plan afterwards.
TEST_F(RouteFileErrors, ADamagedBlockMetWhileSpreading) {
  struct Damage {
    const char* name;
    RouteBlockDamage kind;
  };
  const Damage damages[] = {{"garbled", RouteBlockDamage::kGarbled},
                            {"runs past the end of route.dat", RouteBlockDamage::kRunsPastEnd},
                            {"holds no mesh", RouteBlockDamage::kNoMeshes}};
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    Write();
    mapwriter::DamageRouteBlock(*root_, 0, Mesh(kNorthWest), routetest::kBias, d.kind);
    std::set<uint32_t> driven;
    ASSERT_EQ(Plan(kNorthEast, kSouthWest, &driven), kRouteMade) << std::hex << COMM_GetLastError();
    EXPECT_FALSE(Shares(driven, LinkIds(kNorthWest)));
    EXPECT_TRUE(Shares(driven, LinkIds(kSouthEast)));

    // Blocks read once stay cached while the files are open: damage both
    // before the first plan.
    Write();
    for (Quarter q : {kNorthWest, kSouthEast}) mapwriter::DamageRouteBlock(*root_, 0, Mesh(q), routetest::kBias, d.kind);
    COMM_SetLastError(0);
    EXPECT_EQ(Plan(kNorthEast, kSouthWest), route::kNeighbourLoad);
    EXPECT_EQ(COMM_GetLastError(), route::kErrNoPath);
    COMM_SetLastError(0);
    EXPECT_EQ(Plan(kSouthWest, kNorthEast), route::kNeighbourLoad);
    EXPECT_EQ(COMM_GetLastError(), route::kErrNoPath);
    EXPECT_EQ(Plan(In(kSouthWest, 0), In(kSouthWest, 1)), kRouteMade) << std::hex << COMM_GetLastError();
  }
}

}  // namespace route_errors_test
