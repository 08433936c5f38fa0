// Road queries over the synthetic city, its roads named through the POI
// dictionary of the same root: nearest roads against a brute-force search of
// the writer's road plan, binding with and without headings, names, details
// and avoid roads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "../../comm/tests/engine_fixture.h"
#include "comm/common_context.h"
#include "comm/geometry.h"
#include "comm/last_error.h"
#include "guide/guidance.h"
#include "map/bind_list.h"
#include "map/map_module.h"
#include "map/road_queries.h"
#include "map/road_shapes.h"
#include "map/roads.h"
#include "mapwriter/city_class_roads.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/city_road_ids.h"
#include "mapwriter/drive_network.h"
#include "mapwriter/drive_network_root.h"
#include "mapwriter/formats.h"
#include "mapwriter/generated_network.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_loc.h"
#include "mapengine/mapengine_map.h"
#include "mapwriter/icon_data.h"
#include "mapwriter/poi_data.h"
#include "modules/guide.h"
#include "modules/icon.h"
#include "modules/map.h"
#include "modules/poi.h"
#include "modules/route.h"
#include "mapwriter/route_network.h"
#include "mapwriter/route_road_map.h"
#include "modules/view.h"

namespace {

using mapwriter::CityRoad;
using mapwriter::Point;

constexpr double kPi = 3.14159265358979323846;

int32_t Deg(double d) { return static_cast<int32_t>(std::lround(d * 1000000)); }

// Nearest distance in metres from p to the road's shape, on the flat earth
// the engine measures with.
double BruteDistance(const CityRoad& road, Point p) {
  double best = 1e18;
  for (size_t i = 0; i + 1 < road.points.size(); ++i) {
    const double ax = (road.points[i].x - double(p.x)) * kMetresPerUnitX, ay = (road.points[i].y - double(p.y)) * kMetresPerUnitY;
    const double bx = (road.points[i + 1].x - double(p.x)) * kMetresPerUnitX,
                 by = (road.points[i + 1].y - double(p.y)) * kMetresPerUnitY;
    const double dx = bx - ax, dy = by - ay, square = dx * dx + dy * dy;
    const double t = square == 0 ? 0 : std::clamp(-(ax * dx + ay * dy) / square, 0.0, 1.0);
    best = std::min(best, std::hypot(ax + t * dx, ay + t * dy));
  }
  return best;
}

class RoadQueriesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    mapwriter::WriteCityRoot(root_, city_, maps_);
    COMM_Init(root_.path().c_str(), user_.c_str());
    ASSERT_EQ(VIEW_Init(), 1);  // its point buffers clip the avoid roads
    ASSERT_EQ(MAP_Init(root_.path().c_str()), 1);
    ASSERT_EQ(POI_Init(root_.path().c_str(), nullptr, 0, 0, -1), 1);
  }
  void TearDown() override {
    POI_Uninit();
    MAP_Release();
    VIEW_Release();
    COMM_Release();
  }
  // Loads the four meshes into the cache (the searches then find them there).
  void CacheCity() {
    mapdata::MeshRequest requests[mapdata::kMeshSlots];
    ASSERT_EQ(mapdata::MAP_LoadMeshesForRect(0, requests, Deg(116.374), 39917667, Deg(116.376), 39915667), 4);
  }
  const CityRoad& RoadNamed(const std::string& name) {
    for (const CityRoad& r : maps_.roads) {
      if (r.name == name) return r;
    }
    throw std::logic_error("no road " + name);
  }
  const CityRoad& Road(const tagMEKBINDROAD& bound) {
    for (const CityRoad& r : maps_.roads) {
      if (r.mesh == bound.meshNo && r.roadId == bound.roadId) return r;
    }
    throw std::logic_error("no such road");
  }
  // A north-up 480 x 272 screen of 100 units a pixel around the point.
  static tagMEKMAPOBJECT* ShowMainMapAt(int32_t x, int32_t y) {
    tagMEKMAPOBJECT* main = VIEW_GetMainMapObject();
    VIEW_BuildMapObject(x, y, 0, 0, 480, 272, 100, 100, 240, 136, 0, 0, 0.0, main);
    return main;
  }
  // Screen pixels east of the centre for dx units east: x counts
  // cos(latitude) at street scale.
  static int32_t PixelsEast(const tagMEKMAPOBJECT* view, int32_t dx) {
    return static_cast<int32_t>(dx * std::cos(view->centerY * kPi / 180e6) / 100);
  }
  std::string DictionaryText(const std::string& utf8) {
    const std::vector<uint16_t> numbers = mapwriter::NumberPoiDictionary(mapwriter::SyntheticPoiSet()).Encode(utf8);
    char text[200];
    POI_GetTextByIndex(numbers.data(), static_cast<int>(numbers.size()), text, sizeof text);
    return text;
  }

  mapwriter::SyntheticCity city_ = mapwriter::MakeSyntheticCity();
  mapwriter::CityMaps maps_ = mapwriter::MakeCityMaps(city_);
};

// On, beside and between roads, across mesh borders and beyond road ends,
// cold (each mesh loaded for the search) and warm (from the cache).
TEST_F(RoadQueriesTest, NearestRoadEqualsABruteForceSearch) {
  std::vector<Point> points = {
      {Deg(116.31), Deg(39.85)},          // on a street
      {Deg(116.31), Deg(39.8502)},        // beside it
      {Deg(116.35), Deg(39.895)},         // on the shortcut
      {Deg(116.315), Deg(39.865)},        // between the one-way pair
      {Deg(116.3751), Deg(39.9167)},      // at the mesh corner
      {Deg(116.3748), Deg(39.94)},        // west of the border, nearest road east of it
      {Deg(116.40), Deg(39.91669)},       // just south of the border row
      {Deg(116.257), Deg(39.838)},        // beyond the highway's west end
      {Deg(116.433), Deg(39.9574)},       // inside the roundabout
      {Deg(116.46), Deg(39.99)},          // north-east, beyond the grid
  };
  std::mt19937 rng(7);
  for (int i = 0; i < 40; ++i) {
    points.push_back({city_.west + static_cast<int32_t>(rng() % 250000), city_.south + static_cast<int32_t>(rng() % 166666)});
  }
  for (bool warm : {false, true}) {
    if (warm) CacheCity();
    for (Point p : points) {
      tagMEKBINDROAD* out = nullptr;
      ASSERT_EQ(mapdata::MAP_FindNearestRoad(5000, &out, p.x, p.y, 1), 1) << p.x << "," << p.y;
      double best = 1e18;
      for (const CityRoad& r : maps_.roads) {
        if (r.listA) best = std::min(best, BruteDistance(r, p));
      }
      // Under 181 m the rough distance takes the view's table root, up to 1% short.
      EXPECT_NEAR(out[0].distance, best, 1.0 + best * 0.01) << p.x << "," << p.y << " warm " << warm;
      EXPECT_LE(BruteDistance(Road(out[0]), p), best + 1.0) << p.x << "," << p.y;
      EXPECT_EQ(out[0].x, p.x);
      EXPECT_EQ(out[0].chinaRoadId, Road(out[0]).countryId);
    }
  }
}

// The distance the nearest-road search gives a road, from the writer's shape:
// per segment the rough distance to the perpendicular foot when it falls on
// the segment, else to the nearer end.
int RoughRoadDistance(const CityRoad& road, Point p) {
  int best = 1000000;
  for (size_t i = 0; i + 1 < road.points.size(); ++i) {
    const Point a = road.points[i], b = road.points[i + 1];
    int32_t fx = p.x, fy = p.y;
    int d;
    if (COMM_FootOnSegment(a.x, a.y, b.x, b.y, &fx, &fy) != kNoFootOnSegment) {
      d = COMM_CalcRoughDistance(p.x, p.y, fx, fy);
    } else {
      d = std::min(COMM_CalcRoughDistance(p.x, p.y, a.x, a.y), COMM_CalcRoughDistance(p.x, p.y, b.x, b.y));
    }
    best = std::min(best, d);
  }
  return best;
}

// Long result lists, cold and warm, hold exactly the nearest distances of all
// roads in reach: none skipped, none measured differently.
TEST_F(RoadQueriesTest, NearestRoadListsHoldTheNearestDistances) {
  constexpr int32_t kReach = 3000;
  constexpr int kWanted = 31;
  std::mt19937 rng(11);
  for (bool warm : {false, true}) {
    if (warm) CacheCity();
    for (int i = 0; i < 60; ++i) {
      const Point p{city_.west + static_cast<int32_t>(rng() % 250000), city_.south + static_cast<int32_t>(rng() % 166666)};
      std::vector<int> expected;
      for (const CityRoad& r : maps_.roads) {
        const int d = r.listA && r.points.size() >= 2 ? RoughRoadDistance(r, p) : kReach;
        if (d < kReach) expected.push_back(d);
      }
      std::sort(expected.begin(), expected.end());
      expected.resize(std::min<size_t>(expected.size(), kWanted));
      tagMEKBINDROAD* out = nullptr;
      const int n = mapdata::MAP_FindNearestRoad(kReach, &out, p.x, p.y, kWanted);
      std::vector<int> got;
      for (int k = 0; k < n; ++k) {
        got.push_back(out[k].distance);
        EXPECT_EQ(RoughRoadDistance(Road(out[k]), p), out[k].distance) << p.x << "," << p.y;
      }
      EXPECT_EQ(got, expected) << p.x << "," << p.y << " warm " << warm;
    }
  }
}

TEST_F(RoadQueriesTest, NearestRoadsAreSortedAndBounded) {
  tagMEKBINDROAD* out = nullptr;
  const int32_t x = Deg(116.315), y = Deg(39.865);
  const int n = mapdata::MAP_FindNearestRoad(2000, &out, x, y, 6);
  int within = 0;
  for (const CityRoad& r : maps_.roads) within += r.listA && BruteDistance(r, {x, y}) < 2000;
  ASSERT_EQ(n, std::min(within, 6));
  for (int i = 0; i + 1 < n; ++i) EXPECT_LE(out[i].distance, out[i + 1].distance);
  for (int i = 0; i < n; ++i) EXPECT_LT(out[i].distance, 2000);
  // Only roads within the distance are given.
  EXPECT_EQ(mapdata::MAP_FindNearestRoad(600, &out, x, y, 6), 2);
  // Past the result area: nothing, the pointer untouched.
  tagMEKBINDROAD* untouched = reinterpret_cast<tagMEKBINDROAD*>(16);
  EXPECT_EQ(mapdata::MAP_FindNearestRoad(2000, &untouched, x, y, 32), 0);
  EXPECT_EQ(untouched, reinterpret_cast<tagMEKBINDROAD*>(16));
  EXPECT_EQ(mapdata::MAP_FindNearestRoad(2000, &out, x, y, 0), 0);
  // A point exactly on a road: distance 0, the point itself nearest; the
  // distance along the road counts from its first point.
  const CityRoad& nanjing = RoadNamed("南京路");
  const Point on{nanjing.points[0].x + 4000, nanjing.points[0].y};
  ASSERT_EQ(mapdata::MAP_FindNearestRoad(100, &out, on.x, on.y, 1), 1);
  EXPECT_EQ(out[0].distance, 0);
  EXPECT_EQ(out[0].nearestX, on.x);
  EXPECT_NEAR(out[0].alongDistance, 4000 * kMetresPerUnitX, 1);
}

// Names come through the POI dictionary as GBK; the name filter takes a road
// whose name lies inside the filter text, never the other way round.
TEST_F(RoadQueriesTest, NamesAndTheNameFilter) {
  const CityRoad& nanjing = RoadNamed("南京路");
  const Point p{nanjing.points[0].x + 4000, nanjing.points[0].y + 300};
  tagMEKBINDROAD* out = nullptr;
  ASSERT_EQ(mapdata::MAP_FindNearestRoad(100, &out, p.x, p.y, 1), 1);
  EXPECT_EQ(std::string(out[0].name), mapwriter::Gbk("南京路"));
  EXPECT_EQ(std::string(out[0].name), DictionaryText("南京路"));
  const std::string filter = mapwriter::Gbk("南京路东口");
  // The export searches 10,000 m around the point with the filter.
  ASSERT_EQ(MEK_GetBindRoadbyName(&out, p.x, p.y, 3, filter.c_str()), 3);  // three links named so
  for (int i = 0; i < 3; ++i) EXPECT_EQ(std::string(out[i].name), mapwriter::Gbk("南京路"));
  EXPECT_EQ(out[0].segmentX, Road(out[0]).points[size_t(out[0].segmentIndex)].x);
  EXPECT_EQ(MEK_GetBindRoadbyName(&out, p.x, p.y, 3, mapwriter::Gbk("京路").c_str()), 0);

  // Unnamed roads: the roundabout and a plain street, in both text modes.
  const Point ring{Deg(116.433), Deg(39.955)}, street{Deg(116.29), Deg(39.865)};
  for (int english : {0, 1}) {
    COMM_SetParam(34, english);
    MAP_SetParam(34, english);
    ASSERT_EQ(mapdata::MAP_FindNearestRoad(2000, &out, ring.x, ring.y, 1), 1);
    EXPECT_EQ(std::string(out[0].name), english ? "Roundabout" : mapwriter::Gbk("环岛"));
    ASSERT_EQ(mapdata::MAP_FindNearestRoad(100, &out, street.x, street.y, 1), 1);
    EXPECT_EQ(std::string(out[0].name), english ? "No Defined Road" : mapwriter::Gbk("未知道路"));
  }
}

// The client re-opens the POI data (MEK_POI_Uninit, MEK_POI_Init), which
// starts the common cells afresh: the map module keeps the text mode and the
// data set it was given, so names stay English and the cache stays filled.
TEST_F(RoadQueriesTest, TextModeAndDataSetOutliveAPoiReopen) {
  const int32_t left = Deg(116.374), top = 39917667, right = Deg(116.376), bottom = 39915667;
  MEK_SetParam(34, 1);
  MEK_SetParam(40, 1);
  CacheCity();
  POI_Uninit();  // the fixture's; the re-open starts its own
  MEK_POI_Uninit();
  ASSERT_EQ(MEK_POI_Init(root_.path().c_str(), root_.path().c_str(), user_.c_str()), 1);
  ASSERT_EQ(COMM_GetParam(34), 0);
  ASSERT_EQ(COMM_GetParam(40), 0);

  const Point street{Deg(116.29), Deg(39.865)};
  tagMEKBINDROAD* out = nullptr;
  ASSERT_GE(MEK_GetBindRoad(&out, street.x, street.y, -1), 1);
  EXPECT_STREQ(out[0].name, "No Defined Road");
  // One mesh loaded again: the other three stay cached.
  mapdata::MeshRequest one[mapdata::kMeshSlots];
  ASSERT_EQ(mapdata::MAP_LoadMeshesForRect(0, one, street.x, street.y, street.x + 1, street.y - 1), 1);
  mapdata::MeshRequest entries[4];
  mapdata::MeshSlot* slots = nullptr;
  const int n = mapdata::MAP_FindCachedMeshes(entries, &slots, left, top, right, bottom);
  EXPECT_EQ(std::count_if(entries, entries + n, [](const mapdata::MeshRequest& e) { return e.slot >= 0; }), 4);

  // Values the map module refuses leave its own as they were.
  MEK_SetParam(34, -1);
  MEK_SetParam(40, 2);
  EXPECT_EQ(mapdata::MapTextMode(), 1);
  EXPECT_EQ(mapdata::MapDataSet(), 1);
}

// A point between the one-way pair (in point order at 39.86, against it at
// 39.87), nearer the second: a heading east binds the first, west the second.
TEST_F(RoadQueriesTest, HeadingsBindTheRoadTravelledThatWay) {
  const CityRoad& inOrder = RoadNamed("东大路");
  const CityRoad& against = RoadNamed("西大路");
  ASSERT_EQ(inOrder.direction, 2);
  ASSERT_EQ(against.direction, 3);
  const int32_t x = Deg(116.31), y = Deg(39.866);
  tagMEKBINDROAD* out = nullptr;
  ASSERT_GT(mapdata::MAP_BindRoad(&out, x, y, -1), 1);
  EXPECT_EQ(out[0].chinaRoadId, against.countryId);  // the nearer one without a heading
  ASSERT_GT(mapdata::MAP_BindRoad(&out, x, y, 0), 1);
  EXPECT_EQ(out[0].chinaRoadId, inOrder.countryId);
  EXPECT_EQ(out[0].x, x);
  ASSERT_GT(mapdata::MAP_BindRoad(&out, x, y, 180), 1);
  EXPECT_EQ(out[0].chinaRoadId, against.countryId);
  // Heading east: the road one way against its points reads "reverse".
  ASSERT_GT(mapdata::MAP_BindRoad(&out, x, y + 2000, 0), 1);
  const mapdata::RoadState& s = mapdata::MapState()->roads;
  for (int i = 0; i < 4; ++i) {
    if (s.bindStore[i].chinaRoadId == against.countryId) {
      EXPECT_EQ(std::string(s.typeTexts[i]), mapwriter::Gbk("反向"));
    }
    if (s.bindStore[i].chinaRoadId == inOrder.countryId) {
      EXPECT_EQ(std::string(s.typeTexts[i]), "");
    }
  }
}

// The distance binding gives a road without a heading, from the writer's
// shape: per segment the spherical distance to the perpendicular foot (in
// doubles, cut to whole units) when it falls inside, else to the nearer end;
// links and ramps 20 m farther.
int BindDistance(const CityRoad& road, Point p) {
  int best = 15000;
  for (size_t i = 0; i + 1 < road.points.size(); ++i) {
    const Point a = road.points[i], b = road.points[i + 1];
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, square = dx * dx + dy * dy;
    const double t = square == 0 ? -1 : (dx * (double(p.x) - a.x) + dy * (double(p.y) - a.y)) / square;
    if (t > 0 && t <= 1) {
      const int32_t fx = static_cast<int32_t>(a.x + t * dx), fy = static_cast<int32_t>(a.y + t * dy);
      best = std::min(best, COMM_CalcDistance(p.x, p.y, fx, fy));
    } else {
      best = std::min({best, COMM_CalcDistance(p.x, p.y, a.x, a.y), COMM_CalcDistance(p.x, p.y, b.x, b.y)});
    }
  }
  const bool linkOrRamp = road.form == 3 || road.form == 6 || road.form == 8 || road.form == 9 || road.form == 10;
  return best + (linkOrRamp ? 20 : 0);
}

// Where the nearest road lies within 300 m (found at the first box margin),
// binding without a heading gives it among its candidates, and every two-way
// candidate at its distance. False when the point does not qualify.
bool BindingFindsTheNearestRoad(const std::vector<CityRoad>& roads, Point p) {
  std::vector<std::pair<int, const CityRoad*>> nearest;
  for (const CityRoad& r : roads) {
    if (r.listA && r.roadId != 0 && r.form != 2 && r.points.size() >= 2) nearest.push_back({BindDistance(r, p), &r});
  }
  std::stable_sort(nearest.begin(), nearest.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (nearest.size() < 2 || nearest[0].first >= 300 || nearest[0].first == nearest[1].first) return false;
  tagMEKBINDROAD* out = nullptr;
  const int n = mapdata::MAP_BindRoad(&out, p.x, p.y, -1);
  const CityRoad& want = *nearest[0].second;
  EXPECT_TRUE(std::any_of(out, out + n, [&](const tagMEKBINDROAD& r) {
    return r.meshNo == want.mesh && r.roadId == want.roadId;
  })) << p.x << "," << p.y << " road " << want.countryId;
  for (int k = 0; k < n; ++k) {
    for (const CityRoad& road : roads) {
      if (road.mesh == out[k].meshNo && road.roadId == out[k].roadId && road.listA && road.direction == 1) {
        EXPECT_EQ(out[k].distance, BindDistance(road, p)) << p.x << "," << p.y;
      }
    }
  }
  return true;
}

// Cold and warm over the city.
TEST_F(RoadQueriesTest, BindingFindsTheNearestRoad) {
  std::mt19937 rng(5);
  int compared = 0;
  for (bool warm : {false, true}) {
    if (warm) CacheCity();
    for (int i = 0; i < 150; ++i) {
      const Point p{city_.west + static_cast<int32_t>(rng() % 250000), city_.south + static_cast<int32_t>(rng() % 166666)};
      compared += BindingFindsTheNearestRoad(maps_.roads, p) ? 1 : 0;
    }
  }
  EXPECT_GT(compared, 40);
}

TEST_F(RoadQueriesTest, TwoWayRoadsGiveTheSideAndLinksTheirPenalty) {
  const CityRoad& nanjing = RoadNamed("南京路");
  const int32_t x = nanjing.points[0].x + 4000, y = nanjing.points[0].y;
  tagMEKBINDROAD* out = nullptr;
  for (auto [dy, side] : {std::pair{300, 1}, {-300, 0}}) {  // north of an eastward street is its left
    ASSERT_GE(mapdata::MAP_BindRoad(&out, x, y + dy, -1), 1);
    EXPECT_EQ(out[0].chinaRoadId, nanjing.countryId);
    EXPECT_EQ(out[0].sideFlag, side) << dy;
    EXPECT_EQ(out[0].perpendicular, 1);
    EXPECT_EQ(out[0].nearestY, y);
    EXPECT_NEAR(out[0].distance, COMM_CalcDistance(x, y + dy, x, y), 1);
  }
  // The exit ramp (form 9) found without a heading carries 20 m more, which
  // the weighting of one-way roads then halves with the rest of the distance.
  const CityRoad* exit = nullptr;
  for (const CityRoad& r : maps_.roads) exit = r.form == 9 ? &r : exit;
  ASSERT_NE(exit, nullptr);
  const Point mid{exit->points[0].x, (exit->points[0].y + exit->points[1].y) / 2};
  ASSERT_GE(mapdata::MAP_BindRoad(&out, mid.x, mid.y, -1), 1);
  EXPECT_EQ(out[0].chinaRoadId, exit->countryId);
  EXPECT_EQ(out[0].distance, (0 + 20) / 2);
}

// Guidance on a one-road route over a road makes it the current guide road.
class GuidedRoad {
 public:
  explicit GuidedRoad(int32_t guideRoad) {
    point_.shapeCount = 2;
    point_.lastShape = 1;
    point_.shape = shape_;
    point_.shapeDistances = distances_;
    point_.guideRoadNo = guideRoad;
    route_.pointCount = 1;
    route_.points = &point_;
    GUIDE_Init("");
    guide::State()->StartGuide(&route_);
  }
  ~GuidedRoad() { GUIDE_Release(); }

 private:
  int32_t shape_[4] = {116300000, 39880000, 116300100, 39880000};
  uint16_t distances_[2] = {1, 0};
  tagMEKGUIDEPOINT point_{};
  tagMEKROUTE route_{};
};

// Type texts and route flags: candidate 0 when bound, the others within 119
// m, and never more than four looked at; only those four records are cleared
// whatever count the caller gives.
TEST_F(RoadQueriesTest, BindRoadInfoLooksAtFourCandidatesAtMost) {
  const int32_t x = Deg(116.33), y = Deg(39.88);  // a crossing where the shortcut starts: five roads
  tagMEKBINDROAD* out = nullptr;
  ASSERT_EQ(mapdata::MAP_BindRoad(&out, x, y, -1), 4);
  mapdata::RoadState& s = mapdata::MapState()->roads;
  for (int i = 4; i < 8; ++i) {  // left by an earlier parallel-road query
    s.bindStore[i] = s.bindStore[0];
  }
  tagMEKBINDROADINFO infos[8];
  // Not guiding, there is no guidance road: a candidate without a
  // country-wide id is not on it.
  const int32_t firstId = s.bindStore[0].chinaRoadId;
  s.bindStore[0].chinaRoadId = 0;
  ASSERT_EQ(mapdata::MAP_GetBindRoadInfoEx(infos, 1), 1);
  EXPECT_EQ(infos[0].onRoute, 0);
  s.bindStore[0].chinaRoadId = firstId;
  const GuidedRoad guided(out[1].chinaRoadId);
  std::memset(infos, 0x55, sizeof infos);
  EXPECT_EQ(mapdata::MAP_GetBindRoadInfoEx(infos, 8), 4);
  EXPECT_EQ(infos[0].onRoute, 0);
  EXPECT_EQ(infos[1].onRoute, 1);
  EXPECT_EQ(infos[3].typeText[199], 0);  // cleared
  EXPECT_EQ(infos[4].onRoute, 0x55555555);  // past the four: left as they were
  EXPECT_EQ(infos[7].typeText[199], 0x55);
  std::memset(infos, 0x55, sizeof infos);
  EXPECT_EQ(mapdata::MAP_GetBindRoadInfoEx(infos, INT32_MAX), 4);  // within the eight records given
  EXPECT_EQ(infos[4].onRoute, 0x55555555);
  EXPECT_EQ(mapdata::MAP_GetBindRoadInfoEx(infos, 1), 1);
  // A far first candidate is not taken; nor are the others beyond 119 m.
  ASSERT_EQ(mapdata::MAP_BindRoad(&out, x, y + 5000, -1), 4);
  EXPECT_EQ(mapdata::MAP_GetBindRoadInfoEx(infos, 8), 1);
}

TEST_F(RoadQueriesTest, BindByCountryWideId) {
  const CityRoad& road = RoadNamed("淮海路");
  const int32_t x = road.points[0].x + 2000, y = road.points[0].y + 100;
  tagMEKBINDROAD bound{};
  ASSERT_EQ(mapdata::MAP_BindRoadById(&bound, x, y, -1, road.countryId), 1);
  EXPECT_EQ(bound.meshNo, road.mesh);
  EXPECT_EQ(bound.roadId, road.roadId);
  EXPECT_EQ(bound.x, x);
  EXPECT_EQ(bound.nearestY, road.points[0].y);
  EXPECT_EQ(mapdata::MAP_BindRoadById(&bound, x, y, -1, 99999), 0);
  EXPECT_EQ(bound.meshNo, -1);
  EXPECT_EQ(bound.distance, 1000000);
  // A heading is taken modulo 65,536, as binding takes it, the int range's
  // ends included: the side is the one of the heading it stands for.
  struct Heading {
    int32_t value, standsFor;
  } headings[] = {{65536 + 180, 180}, {INT32_MIN, 0}, {INT32_MIN + 180, 180}, {INT32_MAX, 65535}};
  // A road running north (heading 90), two-way, beside the point.
  const CityRoad* north = nullptr;
  for (const CityRoad& r : maps_.roads) {
    if (north == nullptr && r.listA && r.direction == 1 && r.countryId > 0 && r.points.size() >= 2 &&
        r.points[0].x == r.points[1].x && r.points[1].y - r.points[0].y > 2000) {
      north = &r;
    }
  }
  ASSERT_NE(north, nullptr);
  const int32_t nx = north->points[0].x + 100, ny = north->points[0].y / 2 + north->points[1].y / 2;
  for (const Heading& h : headings) {
    tagMEKBINDROAD plain{}, wide{};
    ASSERT_EQ(MEK_GetBindRoadbyChinaId(&plain, nx, ny, h.standsFor, north->countryId), 1) << h.value;
    ASSERT_EQ(MEK_GetBindRoadbyChinaId(&wide, nx, ny, h.value, north->countryId), 1) << h.value;
    EXPECT_EQ(wide.sideFlag, plain.sideFlag) << h.value;
  }
}

TEST_F(RoadQueriesTest, ParallelRoadsFollowTheHeading) {
  CacheCity();
  const CityRoad& road = RoadNamed("东大路");
  const int32_t x = road.points[0].x + 4000, y = road.points[0].y + 50;
  tagMEKBINDROAD* out = nullptr;
  const int32_t east[3] = {x, y, 0}, west[3] = {x, y, 180};
  ASSERT_EQ(MEK_GetParallelRoad(east, &out), 1);
  EXPECT_EQ(out[0].chinaRoadId, road.countryId);
  EXPECT_EQ(out[0].perpendicular, 1);
  EXPECT_EQ(MEK_GetParallelRoad(west, &out), 0);  // against the one-way road
  EXPECT_EQ(MEK_GetParallelRoad(nullptr, &out), 0);
  // The heading is read as a 16-bit value, as binding reads it: whole turns
  // of 65,536 and the int range's ends are headings like any other.
  struct Heading {
    int32_t value;
    int found;
  } headings[] = {{65536, 1}, {65536 + 180, 0}, {INT32_MIN, 1}, {INT32_MIN + 180, 0}, {INT32_MAX, 1}};
  for (const Heading& h : headings) {
    const int32_t point[3] = {x, y, h.value};
    EXPECT_EQ(MEK_GetParallelRoad(point, &out), h.found) << h.value;
  }
  MAP_FreeAllMeshData();
  EXPECT_EQ(MEK_GetParallelRoad(east, &out), 0);  // cached meshes only
}

// Two roads beside a point heading east, where the city has no other road
// within range: one 18 m off at 50 degrees, one 25 m off running east. By
// distance the slanted one is nearer; with the heading difference weighed in
// (distance x 2 / 3 + difference / 3: about 26 against 23) it comes second.
TEST_F(RoadQueriesTest, ParallelRoadsAreSortedWithTheirHeadingsWeighed) {
  const Point at{Deg(116.31), Deg(39.895)};
  auto from = [&](double east, double north) {
    return Point{at.x + int32_t(std::lround(east / kMetresPerUnitX)), at.y + int32_t(std::lround(north / kMetresPerUnitY))};
  };
  const double c = std::cos(50 * kPi / 180), s = std::sin(50 * kPi / 180);
  CityRoad slanted, straight;
  slanted.countryId = 900001;
  slanted.points = {from(-18 * s - 150 * c, 18 * c - 150 * s), from(-18 * s + 150 * c, 18 * c + 150 * s)};
  straight.countryId = 900002;
  straight.points = {from(-150, -25), from(150, -25)};
  mapwriter::CityMaps maps = maps_;
  const mapwriter::PoiDictionary names = mapwriter::NumberPoiDictionary(mapwriter::SyntheticPoiSet());
  for (const CityRoad& r : {slanted, straight}) mapwriter::AddCityRoad(maps, r, false, names);
  for (mapwriter::CityMeshBlock& m : maps.meshes) {
    m.built = mapwriter::BuildMeshBlock(mapwriter::DefaultGridLevel(0), m.originX, m.originY, m.content);
  }
  MAP_Release();
  mapwriter::WriteCityRoot(root_, city_, maps);
  ASSERT_EQ(MAP_Init(root_.path().c_str()), 1);
  CacheCity();
  tagMEKBINDROAD* out = nullptr;
  const int32_t east[3] = {at.x, at.y, 0};
  ASSERT_EQ(MEK_GetParallelRoad(east, &out), 2);
  EXPECT_EQ(out[0].chinaRoadId, straight.countryId);
  EXPECT_EQ(out[1].chinaRoadId, slanted.countryId);
  EXPECT_NEAR(out[0].distance, 23, 2);
  EXPECT_NEAR(out[1].distance, 26, 2);
}

// Points where a road starts or ends bind to it within 200 units in both x
// and y. The points lie in the north-west mesh: a point's mesh is known only
// where the mesh south-east of it has data.
TEST_F(RoadQueriesTest, PointListsBindAtRoadEnds) {
  const Point crossing{Deg(116.33), Deg(39.97)};  // the top row: street ends meet here
  auto point = [&](int32_t dx, int32_t dy, int16_t endFlag) {
    return tagMEKBINDPOINT{crossing.x + dx, crossing.y + dy, 8, 0, 0, endFlag};
  };
  std::vector<tagMEKBINDPOINT> points = {point(200, -200, 0), point(-200, 0, 1), point(201, 0, 0),
                                         point(0, 201, 1)};
  std::vector<tagMEKBINDROAD> out(points.size());
  EXPECT_EQ(MAP_BindRoadsForPoints(out.data(), points.data(), 4), 2);
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_NE(out[i].roadId, 0) << i;
    const CityRoad& road = Road(out[i]);
    // Side 0: the road leaves the point in its direction, 1: it arrives there.
    const bool startsHere = (out[i].sideFlag == 0) == (points[i].endFlag == 0);
    const Point end = startsHere ? road.points.front() : road.points.back();
    EXPECT_EQ(end, crossing) << i;
  }
  EXPECT_EQ(out[2].roadId, 0);  // 201 units off
  EXPECT_EQ(out[3].roadId, 0);
  out[0].roadId = 77;
  EXPECT_EQ(MAP_BindRoadsForPoints(out.data(), points.data(), 0), 0);
  EXPECT_EQ(out[0].roadId, 77);

  // Past the hit table: the first 35,000 are bound, the rest left unbound and
  // the overflow reported.
  std::vector<tagMEKBINDPOINT> many(35001, points[0]);
  std::vector<tagMEKBINDROAD> manyOut(many.size());
  COMM_SetLastError(0);
  EXPECT_EQ(MAP_BindRoadsForPoints(manyOut.data(), many.data(), 35001), 35000);
  EXPECT_EQ(COMM_GetLastError(), mekerr::kMapPointListOverflow);
  EXPECT_NE(manyOut[34999].roadId, 0);
  EXPECT_EQ(manyOut[35000].roadId, 0);
}

// Puts the car (the positioning module's position) at x, y, on no road.
void PlaceCar(int32_t x, int32_t y) {
  const tagMEKCARPOS car{x, y, 9000, 0};
  ASSERT_EQ(MEK_LOC_SetCarPos(&car), 1);
}

// The current road name at street scale, else the admin area's; the text is
// cut to the caller's size and nothing past it is written.
TEST_F(RoadQueriesTest, CurrentRoadNameKeepsToTheCallersBuffer) {
  VIEW_GetMainMapObject()->level = 8;
  const CityRoad& road = RoadNamed("人民路");
  PlaceCar(road.points[0].x + 3000, road.points[0].y + 100);
  char text[300];
  std::memset(text, 'x', sizeof text);
  EXPECT_EQ(mapdata::MAP_FindCurRoadName(text, 128, road.countryId), 1);
  EXPECT_EQ(std::string(text), mapwriter::Gbk("人民路"));
  std::memset(text, 'x', sizeof text);
  EXPECT_EQ(mapdata::MAP_FindCurRoadName(text, 5, -1), 1);
  EXPECT_LT(std::strlen(text), 5u);
  EXPECT_EQ(mapwriter::Gbk("人民路").compare(0, std::strlen(text), text), 0);
  EXPECT_EQ(text[5], 'x');
  EXPECT_EQ(mapdata::MapState()->roads.underCar.mesh, road.mesh);
  // No room at all: nothing is given, nothing written.
  std::memset(text, 'x', sizeof text);
  EXPECT_EQ(MEK_GetCurRoadName(text, 0, -1), 0);
  EXPECT_EQ(text[0], 'x');

  // An unnamed street under the car: the admin area's name.
  PlaceCar(Deg(116.29), Deg(39.965));
  EXPECT_EQ(mapdata::MAP_FindCurRoadName(text, 128, -1), 1);
  EXPECT_EQ(std::string(text), mapwriter::Gbk("北京市"));
  // Zoomed out: the admin area's name even on a named road.
  VIEW_GetMainMapObject()->level = 5;
  PlaceCar(road.points[0].x + 3000, road.points[0].y);
  EXPECT_EQ(mapdata::MAP_FindCurRoadName(text, 128, -1), 1);
  EXPECT_EQ(std::string(text), mapwriter::Gbk("北京市"));
  // East of the city's meshes: no road, no admin code.
  PlaceCar(Deg(116.60), Deg(39.95));
  EXPECT_EQ(mapdata::MAP_FindCurRoadName(text, 128, -1), 0);
  EXPECT_EQ(std::string(text), "--");
}

TEST_F(RoadQueriesTest, NearbyInformationByKind) {
  VIEW_GetMainMapObject()->level = 8;
  const CityRoad& road = RoadNamed("新天路");
  tagMEKNEARBYINFO info;
  ASSERT_EQ(mapdata::MAP_FindNearByInfo(road.points[0].x + 2000, road.points[0].y + 50, 0, &info), 1);
  EXPECT_EQ(std::string(info.roadName), mapwriter::Gbk("新天路"));
  EXPECT_EQ(info.roadClass, 8);
  EXPECT_EQ(info.roadSpeed, 60);
  EXPECT_EQ(info.adminCode, 0);
  ASSERT_EQ(mapdata::MAP_FindNearByInfo(Deg(116.3), Deg(39.95), 2, &info), 1);
  EXPECT_EQ(info.adminCode, 110101);
  EXPECT_EQ(info.roadName[0], 0);
  EXPECT_EQ(mapdata::MAP_FindNearByInfo(Deg(116.3), Deg(39.95), 7, &info), 0);
}

// The nearest visible label: each city mesh has one ("POI", code 7) 40,000
// units east and 30,000 south of its corner; a logo of type 53 hides it.
TEST_F(RoadQueriesTest, NearestVisibleLabel) {
  const auto& mesh = maps_.meshes[0];
  const int32_t lx = mesh.originX + 40000, ly = mesh.originY - 30000;
  const tagMEKMAPOBJECT* view = ShowMainMapAt(lx + 1000, ly);
  tagMEKNEARBYINFO info;
  ASSERT_EQ(mapdata::MAP_FindNearByInfo(lx + 1000, ly + 500, 1, &info), 1);
  EXPECT_EQ(info.labelCode, 7);
  EXPECT_STREQ(info.labelName, "POI");
  EXPECT_EQ(info.labelScreenX, 240 - PixelsEast(view, 1000));
  EXPECT_EQ(info.labelScreenY, 136);
  // Logo 7 of real type 10100 has summary type 42, which hides its labels;
  // 150100 (type 37) does not.
  auto loadLogos = [&](const char* seventh) {
    std::vector<mapwriter::FlatPicture> logos(8, mapwriter::FlatPicture{{}, "1"});
    logos[7].text = seventh;
    root_.Write("res/resall/logobmp.dat", mapwriter::BuildFlatTable(logos));
    ICON_SetParam(12, 32);  // reloads the logos
  };
  ASSERT_EQ(ICON_Init(root_.path().c_str(), 0), 1);
  loadLogos("10100");
  EXPECT_EQ(mapdata::MAP_FindNearByInfo(lx + 1000, ly + 500, 1, &info), 0);
  loadLogos("150100");
  EXPECT_EQ(mapdata::MAP_FindNearByInfo(lx + 1000, ly + 500, 1, &info), 1);
  ICON_Release();
  // Out of the view (over 240 pixels west of the centre): not visible.
  ShowMainMapAt(lx + 40000, ly);
  ASSERT_GT(PixelsEast(view, 40000), 240);
  EXPECT_EQ(mapdata::MAP_FindNearByInfo(lx + 1000, ly + 500, 1, &info), 0);
  // Where no map data lies there is no label, nor before the map module starts.
  ShowMainMapAt(Deg(100.0), Deg(30.0));
  EXPECT_EQ(mapdata::MAP_FindNearByInfo(Deg(100.0), Deg(30.0), 1, &info), 0);
  MAP_Release();
  EXPECT_EQ(MEK_GetNearByInfo(lx + 1000, ly + 500, 1, &info), 0);
  ASSERT_EQ(MAP_Init(root_.path().c_str()), 1);
}

// Over cached meshes holding one road, the map detail binds that road: the
// candidate places its search leaves empty stay unused.
TEST_F(RoadQueriesTest, MapDetailsOverCachedMeshesOfOneRoad) {
  CityRoad lone = RoadNamed("人民路");
  mapwriter::CityMaps sparse = mapwriter::EmptyMeshes(city_.meshes[0]);
  const mapwriter::PoiDictionary names = mapwriter::NumberPoiDictionary(mapwriter::SyntheticPoiSet());
  mapwriter::AddCityRoad(sparse, lone, false, names);
  for (mapwriter::CityMeshBlock& m : sparse.meshes) {
    m.built = mapwriter::BuildMeshBlock(mapwriter::DefaultGridLevel(0), m.originX, m.originY, m.content);
  }
  MAP_Release();
  mapwriter::WriteCityRoot(root_, city_, sparse);
  ASSERT_EQ(MAP_Init(root_.path().c_str()), 1);
  CacheCity();
  tagMEKMAPOBJECT view{};
  view.centerX = lone.points[0].x + 3000;
  view.centerY = lone.points[0].y + 200;
  view.level = 6;
  tagMEKMAPDETAIL detail;
  ASSERT_EQ(MEK_GetMapDetailInfo(&detail, &view), 1);
  EXPECT_EQ(detail.meshNo, lone.mesh);
  EXPECT_EQ(std::string(detail.name), mapwriter::Gbk("人民路"));
  EXPECT_NEAR(detail.distance, COMM_CalcDistance(view.centerX, view.centerY, view.centerX, lone.points[0].y), 1);
}

// The map detail of a view object's centre: the bound road when its meshes
// are cached or the view is close, else the admin area's name.
TEST_F(RoadQueriesTest, MapDetailsOfTheCentre) {
  const CityRoad& road = RoadNamed("人民路");
  tagMEKMAPOBJECT view{};
  view.centerX = road.points[0].x + 3000;
  view.centerY = road.points[0].y + 200;
  view.level = 6;
  tagMEKMAPDETAIL detail;
  EXPECT_EQ(MEK_GetMapDetailInfo(&detail, &view), 1);  // uncached at scale 6: never binds
  EXPECT_EQ(detail.distance, -1);
  EXPECT_EQ(detail.nearestX, view.centerX);
  EXPECT_EQ(std::string(detail.name), mapwriter::Gbk("北京市"));
  view.level = 9;
  EXPECT_EQ(MEK_GetMapDetailInfo(&detail, &view), 1);
  EXPECT_EQ(detail.roadId, road.roadId);
  EXPECT_EQ(std::string(detail.name), mapwriter::Gbk("人民路"));
  CacheCity();
  view.level = 6;
  EXPECT_EQ(MEK_GetMapDetailInfo(&detail, &view), 1);
  EXPECT_EQ(detail.meshNo, road.mesh);
  EXPECT_NEAR(detail.distance, COMM_CalcDistance(view.centerX, view.centerY, view.centerX, road.points[0].y), 1);
  EXPECT_EQ(detail.x, view.centerX);
}

TEST_F(RoadQueriesTest, AvoidRoadIsFoundWithItsVisibleParts) {
  const CityRoad& road = RoadNamed("淮海路");
  const tagMEKMAPOBJECT* main = ShowMainMapAt(road.points[0].x + 3000, road.points[0].y);
  tagMEKAVOIDINFO avoid{};
  tagMEKAVOIDLINE* lines = nullptr;
  int32_t count = 0;
  ASSERT_EQ(mapdata::MAP_FindAvoidRoad(&avoid, &lines, &count, main->centerX, main->centerY + 100), 1);
  EXPECT_EQ(avoid.meshNo, road.mesh);
  EXPECT_EQ(avoid.roadNo, road.roadId);
  EXPECT_EQ(avoid.guideRoadNo, road.countryId);
  EXPECT_EQ(avoid.exclusion, -1);
  EXPECT_EQ(avoid.y, road.points[0].y);
  EXPECT_EQ(std::string(avoid.name), mapwriter::Gbk("淮海路"));
  EXPECT_EQ(avoid.routeLinkId[1], -avoid.routeLinkId[0]);
  ASSERT_GE(count, 1);
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines[0].roadClass, road.roadClass);
  EXPECT_EQ(lines[0].pointCount, 2);
  EXPECT_EQ(lines[0].points[1], 136);  // the road runs through the screen centre's row
  EXPECT_EQ(mapdata::MapState()->roads.avoidRoad, road.roadId);
  // Null outputs are not written; far from every road nothing is found.
  EXPECT_EQ(mapdata::MAP_FindAvoidRoad(&avoid, nullptr, nullptr, main->centerX, main->centerY), 1);
  EXPECT_EQ(mapdata::MAP_FindAvoidRoad(&avoid, &lines, &count, main->centerX, main->centerY + 5000), 0);
  // Where no map data lies no road is found either.
  EXPECT_EQ(mapdata::MAP_FindAvoidRoad(&avoid, &lines, &count, Deg(100.0), Deg(30.0)), 0);
}

// A junction's inner link is no avoid road: at a point on one, the avoid
// road found is the street beside it.
TEST_F(RoadQueriesTest, AJunctionsInnerLinkIsNoAvoidRoad) {
  const Point at{Deg(116.31), Deg(39.895)};
  CityRoad street, inner;
  street.countryId = 900001;
  street.name = "人民路";
  street.points = {{at.x - 1200, at.y - 300}, {at.x + 1200, at.y - 300}};
  inner.countryId = 900002;
  inner.form = mapdata::kFormJunctionInner;
  inner.points = {{at.x - 1200, at.y}, {at.x + 1200, at.y}};
  mapwriter::CityMaps sparse = mapwriter::EmptyMeshes(city_.meshes[0]);
  const mapwriter::PoiDictionary names = mapwriter::NumberPoiDictionary(mapwriter::SyntheticPoiSet());
  for (const CityRoad& r : {street, inner}) mapwriter::AddCityRoad(sparse, r, false, names);
  for (mapwriter::CityMeshBlock& m : sparse.meshes) {
    m.built = mapwriter::BuildMeshBlock(mapwriter::DefaultGridLevel(0), m.originX, m.originY, m.content);
  }
  MAP_Release();
  mapwriter::WriteCityRoot(root_, city_, sparse);
  ASSERT_EQ(MAP_Init(root_.path().c_str()), 1);
  ShowMainMapAt(at.x, at.y);
  tagMEKAVOIDINFO avoid{};
  ASSERT_EQ(mapdata::MAP_FindAvoidRoad(&avoid, nullptr, nullptr, at.x, at.y), 1);
  EXPECT_EQ(avoid.guideRoadNo, street.countryId);
  EXPECT_EQ(std::string(avoid.name), mapwriter::Gbk("人民路"));
}

// The avoid record carries the road's level-1 and level-2 route positions:
// those route planning keeps for the road's id in its mesh (its level-0 link
// position), as the writer's road map states them for the road. With list-B
// lines between a mesh's roads the ids are not list positions + 1, and a
// road's entry differs from the one at its list position.
class AvoidRoadIdsTest : public RoadQueriesTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) mapwriter::PutListBLinesBetween(maps_);
    RoadQueriesTest::SetUp();
  }
};

TEST_P(AvoidRoadIdsTest, AvoidRoadCarriesTheRoutePositionsOfItsRoad) {
  constexpr int32_t kDataBias = 6;  // the city root's data version
  mapwriter::RouteNetworkPlan plan = mapwriter::MakeRouteNetwork(maps_, city_.areaFolder);
  const auto drivable = [](const mapwriter::RouteLink& l) { return l.passable; };
  mapwriter::AddUpperLevel(plan, 1, drivable);
  mapwriter::AddUpperLevel(plan, 2);
  mapwriter::WriteRouteNetwork(root_, plan, kDataBias);
  const std::map<int32_t, std::vector<uint32_t>> values = mapwriter::RoadMapValues(plan);
  mapwriter::WriteRoadMap(root_, values, false);
  ASSERT_EQ(ROUTE_Init(root_.path().c_str(), kDataBias), 1);
  std::map<int32_t, int> listPosition;  // per mesh, the next list-A position
  int checked = 0, apart = 0;
  for (const CityRoad& road : maps_.roads) {
    if (!road.listA) continue;
    const int position = listPosition[road.mesh]++;
    const std::vector<uint32_t>& mesh = values.at(road.mesh);
    ASSERT_GE(road.roadId, 1);
    ASSERT_LE(size_t(road.roadId), mesh.size());
    const uint32_t positions = mesh[size_t(road.roadId) - 1];
    if ((positions & 0xFFFF) == 0 || road.points.size() < 2) continue;
    // The middle of the road's first segment, where no other road runs.
    const int32_t x = road.points[0].x / 2 + road.points[1].x / 2, y = road.points[0].y / 2 + road.points[1].y / 2;
    tagMEKAVOIDINFO avoid{};
    ASSERT_EQ(MEK_GetAvoidRoadInfo(&avoid, nullptr, nullptr, x, y), 1);
    if (avoid.meshNo != road.mesh || avoid.roadNo != road.roadId) continue;
    EXPECT_EQ(avoid.routeLinkId[0], int32_t(positions & 0xFFFF)) << road.name << " id " << road.roadId;
    EXPECT_EQ(avoid.routeLinkId[1], int32_t(positions >> 16)) << road.name << " id " << road.roadId;
    ++checked;
    if (size_t(position) < mesh.size() && mesh[size_t(position)] != positions) ++apart;
  }
  EXPECT_GT(checked, 2);
  EXPECT_EQ(apart > 0, GetParam()) << "list positions tell the roads apart only with list-B lines between";
  ROUTE_Release();
}

INSTANTIATE_TEST_SUITE_P(ListB, AvoidRoadIdsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Between" : "Last"; });

// The distance to the road's end follows the travel direction: along the
// heading on a two-way road, always towards the first point against the
// point order.
TEST_F(RoadQueriesTest, DistanceToTheEndOfTheCarsRoad) {
  VIEW_GetMainMapObject()->level = 9;
  const CityRoad* shortcut = nullptr;
  for (const CityRoad& r : maps_.roads) shortcut = r.flagByte ? &r : shortcut;
  ASSERT_NE(shortcut, nullptr);
  ASSERT_EQ(shortcut->points.size(), 3u);
  const Point a = shortcut->points[0], b = shortcut->points[1], c = shortcut->points[2];
  const Point car{(a.x + b.x) / 2, (a.y + b.y) / 2};
  const int32_t heading = COMM_CalcAngle(a.x, a.y, b.x, b.y);
  int32_t distance = -1;
  ASSERT_EQ(mapdata::MAP_CalcDistByCarInfo(car.x, car.y, shortcut->countryId, heading, &distance), 1);
  EXPECT_EQ(distance, COMM_CalcDistance(car.x, car.y, b.x, b.y) + COMM_CalcDistance(b.x, b.y, c.x, c.y));
  ASSERT_EQ(mapdata::MAP_CalcDistByCarInfo(car.x, car.y, shortcut->countryId, heading + 180, &distance), 1);
  EXPECT_EQ(distance, COMM_CalcDistance(car.x, car.y, a.x, a.y));

  const CityRoad& against = RoadNamed("西大路");
  const Point mid{against.points.front().x + (against.points.back().x - against.points.front().x) / 4,
                  against.points.front().y};
  ASSERT_EQ(mapdata::MAP_CalcDistByCarInfo(mid.x, mid.y, against.countryId, 0, &distance), 1);
  EXPECT_EQ(distance, COMM_CalcDistance(mid.x, mid.y, against.points.front().x, against.points.front().y));
  EXPECT_EQ(mapdata::MAP_CalcDistByCarInfo(mid.x, mid.y, 99999, 0, &distance), 0);
  EXPECT_EQ(distance, 0);
  distance = -1;
  EXPECT_EQ(mapdata::MAP_CalcDistByCarInfo(Deg(100.0), Deg(30.0), 1, 0, &distance), 0) << "no map data there";
  EXPECT_EQ(distance, 0);
}

// A road's travel direction code by mesh and road id, cached or not; an id
// the mesh does not hold, or a mesh without data, gives 0.
TEST_F(RoadQueriesTest, RoadDirectionCodesByMeshAndId) {
  std::set<int> codes;
  for (bool cached : {false, true}) {
    if (cached) CacheCity();
    for (const CityRoad& road : maps_.roads) {
      if (!road.listA) continue;
      EXPECT_EQ(MAP_GetRoadDirection(road.mesh, road.roadId), road.direction) << road.name << " " << cached;
      codes.insert(road.direction);
    }
    EXPECT_EQ(MAP_GetRoadDirection(maps_.roads[0].mesh, 60000), 0) << cached;
    EXPECT_EQ(MAP_GetRoadDirection(mapwriter::MeshNumber(mapwriter::DefaultGridLevel(0), Deg(100.0), Deg(30.0)), 1), 0);
  }
  EXPECT_GE(codes.size(), 2u);
}

// Only direction codes 1-3 have a road end to travel to: a road of another
// code gives 0 and distance 0, beside a one-way road that still measures.
TEST_F(RoadQueriesTest, DistanceToTheEndNeedsAKnownDirectionCode) {
  const mapwriter::CityMeshBlock& mesh = maps_.meshes[0];
  const Point west{mesh.originX + 40000, mesh.originY - 41667};
  struct Case {
    uint8_t direction;
    int result;
  } cases[] = {{0, 0}, {2, 1}, {4, 0}, {7, 0}};
  mapwriter::CityMaps maps = maps_;
  for (size_t i = 0; i < std::size(cases); ++i) {
    CityRoad road;
    road.countryId = 970000 + int32_t(i);
    road.direction = cases[i].direction;
    road.points = {{west.x, west.y + 300 * int32_t(i)}, {west.x + 4000, west.y + 300 * int32_t(i)}};
    mapwriter::AddCityRoad(maps, road, false, mapwriter::PoiDictionary());
  }
  for (mapwriter::CityMeshBlock& m : maps.meshes) {
    m.built = mapwriter::BuildMeshBlock(mapwriter::DefaultGridLevel(0), m.originX, m.originY, m.content);
  }
  MAP_Release();
  mapwriter::WriteCityRoot(root_, city_, maps);
  ASSERT_EQ(MAP_Init(root_.path().c_str()), 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const int32_t y = west.y + 300 * int32_t(i);
    int32_t distance = -1;
    EXPECT_EQ(mapdata::MAP_CalcDistByCarInfo(west.x + 1000, y, 970000 + int32_t(i), 0, &distance), cases[i].result)
        << int(cases[i].direction);
    if (cases[i].result == 0) {
      EXPECT_EQ(distance, 0) << int(cases[i].direction);
    } else {
      EXPECT_EQ(distance, COMM_CalcDistance(west.x + 1000, y, west.x + 4000, y));
    }
  }
}

TEST_F(RoadQueriesTest, RoadKindById) {
  int32_t kind = -5, form = -5;
  EXPECT_EQ(mapdata::MAP_GetRoadKindById(Deg(116.3), Deg(39.9), 0, &kind, &form), 1);  // nothing asked
  const CityRoad& street = RoadNamed("南京路");                                          // class 8: no kind
  EXPECT_EQ(mapdata::MAP_GetRoadKindById(street.points[0].x, street.points[0].y, street.countryId, &kind, &form), 0);
  EXPECT_EQ(mapdata::MAP_GetRoadKindById(street.points[0].x, street.points[0].y, 99999, &kind, &form), 0);
  EXPECT_EQ(kind, -5);
}

// The map line list: every road whose box (widened by 4 x factor) holds the
// point, with its points and decoded name; kept for moves under 100 m.
TEST_F(RoadQueriesTest, MapLinesAroundAPoint) {
  const CityRoad& road = RoadNamed("人民路");
  const int32_t x = road.points[0].x + 3000, y = road.points[0].y;
  tagMEKMAPLINEPACKET* packet = nullptr;
  ASSERT_EQ(mapdata::MAP_UpdateMapLines(500, x, y, &packet), 1);
  ASSERT_NE(packet, nullptr);
  ASSERT_GT(packet->count, 1);
  const tagMEKMAPLINE* found = nullptr;
  for (int i = 0; i < packet->count; ++i) {
    if (packet->lines[i].chinaRoadId == road.countryId) found = &packet->lines[i];
  }
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->meshNo, road.mesh);
  EXPECT_EQ(found->roadId, road.roadId);
  ASSERT_EQ(found->pointCount, int32_t(road.points.size()));
  EXPECT_EQ(found->points[2], road.points[1].x);
  EXPECT_EQ(std::string(found->name, size_t(found->nameLength)), mapwriter::Gbk("人民路"));
  const int32_t count = packet->count;
  const int32_t nearby = y + 800;  // 89 m north
  ASSERT_EQ(mapdata::MAP_UpdateMapLines(5, x, nearby, &packet), 1);
  EXPECT_EQ(packet->count, count);
  ASSERT_EQ(mapdata::MAP_UpdateMapLines(100, x, y + 1000, &packet), 1);  // 111 m: rebuilt, a smaller box
  EXPECT_LT(packet->count, count);
}

// A dense mesh of the writer's grid network (many candidates, so that far
// roads are passed over), opened by the map module.
// Unnamed roads under a point: a roundabout is called so, in the text
// language set; any other unnamed road gives the unknown-road text, which
// the nearby query does not count as found, the current road name replaces
// by the admin area's name and the avoid pick keeps.
TEST_F(RoadQueriesTest, UnnamedRoundaboutsAreCalledSo) {
  VIEW_GetMainMapObject()->level = 8;
  const Point ring{Deg(116.433), Deg(39.955)}, street{Deg(116.29), Deg(39.965)};
  struct Case {
    Point at;
    int english;
    int nearbyResult;
    std::string text;
  };
  const Case cases[] = {
      {ring, 0, 1, mapwriter::Gbk("环岛")},
      {ring, 1, 1, "Roundabout"},
      {street, 0, 0, mapwriter::Gbk("未知道路")},
      {street, 1, 0, "No Defined Road"},
  };
  for (const Case& c : cases) {
    COMM_SetParam(34, c.english);
    MAP_SetParam(34, c.english);
    tagMEKNEARBYINFO info;
    ASSERT_EQ(MEK_GetNearByInfo(c.at.x, c.at.y, 0, &info), c.nearbyResult) << c.text;
    EXPECT_EQ(std::string(info.roadName), c.nearbyResult == 1 ? c.text : "") << c.text;
    char text[200];
    int32_t roadClass = -1;
    EXPECT_EQ(mapdata::MAP_FindRoadNameNear(text, sizeof text, &roadClass, nullptr, nullptr, c.at.x, c.at.y, -1),
              c.nearbyResult) << c.text;
    EXPECT_EQ(std::string(text), c.text);
    EXPECT_EQ(roadClass, 8) << c.text;
    tagMEKAVOIDINFO avoid{};
    ASSERT_EQ(MEK_GetAvoidRoadInfo(&avoid, nullptr, nullptr, c.at.x, c.at.y), 1) << c.text;
    EXPECT_EQ(std::string(avoid.name), c.text);
    PlaceCar(c.at.x, c.at.y);
    ASSERT_EQ(MEK_GetCurRoadName(text, 128, -1), 1) << c.text;
    EXPECT_EQ(std::string(text), c.nearbyResult == 1 ? c.text : mapwriter::Gbk("北京市"));
  }
}

// Roads of the classes that have a kind (11-19) beside the city's west
// streets, one of them of form 17 (given as 58), and two classes without.
class RoadKindTest : public RoadQueriesTest {
 protected:
  void SetUp() override {
    classRoads_ = mapwriter::MakeCityClassRoads({11, 12, 13, 14, 15, 16, 17, 18, 19, 10, 20});
    classRoads_[2].form = 17;
    classRoads_[5].form = 4;
    mapwriter::AddCityClassRoads(maps_, &classRoads_);
    RoadQueriesTest::SetUp();
  }
  std::vector<CityRoad> classRoads_;
};

TEST_F(RoadKindTest, KindAndFormOfARoadById) {
  // Kinds by class 11-19 as the road records define them; 0: no kind.
  const int32_t kKinds[] = {3, 2, 4, 7, 5, 8, 6, 9, 10, 0, 0};
  const int32_t kForms[] = {0, 0, 58, 0, 0, 4, 0, 0, 0, 0, 0};
  for (bool cached : {false, true}) {
    if (cached) CacheCity();
    for (size_t i = 0; i < classRoads_.size(); ++i) {
      const CityRoad& road = classRoads_[i];
      int32_t kind = -5, form = -5;
      ASSERT_EQ(MEK_GetRoadInfo(road.points[0].x, road.points[0].y, road.countryId, &kind, &form), kKinds[i] ? 1 : 0)
          << "class " << int(road.roadClass) << (cached ? " cached" : " loaded");
      EXPECT_EQ(kind, kKinds[i] ? kKinds[i] : -5) << "class " << int(road.roadClass);
      EXPECT_EQ(form, kKinds[i] ? kForms[i] : -5) << "class " << int(road.roadClass);
    }
  }
}

// One-way roads in point order (direction code 2): the car always goes
// towards the last point, whatever heading it reports.
TEST_F(RoadQueriesTest, DistanceToTheEndOfAOneWayRoadInPointOrder) {
  std::vector<const CityRoad*> oneWays;
  for (const CityRoad& r : maps_.roads) {
    if (r.listA && r.direction == 2 && r.countryId > 0) oneWays.push_back(&r);
  }
  ASSERT_GE(oneWays.size(), 4u);  // the ramps and the roundabout's arcs
  for (const CityRoad* road : oneWays) {
    const Point a = road->points[0], b = road->points[1];
    const Point car{a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3};
    int32_t expected = COMM_CalcDistance(car.x, car.y, b.x, b.y);
    for (size_t k = 1; k + 1 < road->points.size(); ++k) {
      expected += COMM_CalcDistance(road->points[k].x, road->points[k].y, road->points[k + 1].x, road->points[k + 1].y);
    }
    const int32_t along = COMM_CalcAngle(a.x, a.y, b.x, b.y);
    for (int32_t heading : {along, (along + 180) % 360, int32_t{-1}}) {
      int32_t distance = -1;
      ASSERT_EQ(MEK_CalDistByCarInfo(car.x, car.y, road->countryId, heading, &distance), 1) << road->countryId;
      EXPECT_EQ(distance, expected) << road->countryId << " heading " << heading;
    }
  }
}

class DenseBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mektest::Reset();
    mapwriter::WriteGeneratedNetwork(root_, net_);
    ASSERT_EQ(MAP_Init(root_.path().c_str()), 1);
  }
  void TearDown() override { MAP_Release(); }

  mapwriter::DataRoot root_;
  const mapwriter::GeneratedNetwork net_ =
      mapwriter::MakeMeshGridNetwork(mapwriter::MakeSyntheticCity().meshes[0][0], 1, 1, 20);
  const mapwriter::CityMeshBlock& mesh = net_.maps.meshes[0];
};

// Binding over the dense mesh still finds the nearest road.
TEST_F(DenseBindingTest, BindingFindsTheNearestRoad) {
  std::mt19937 rng(3);
  int compared = 0;
  for (int i = 0; i < 150; ++i) {
    const Point p{mesh.originX + 2000 + static_cast<int32_t>(rng() % 121000), mesh.originY - 2000 - static_cast<int32_t>(rng() % 79000)};
    compared += BindingFindsTheNearestRoad(net_.maps.roads, p) ? 1 : 0;
  }
  EXPECT_GT(compared, 100);
}

// Each candidate's distance along its road sums the spherical measures of the
// shape's steps up to its nearest point, a foot inside a segment included
// (measured from the segment's start as the logarithm's measure takes it).
TEST_F(DenseBindingTest, AlongDistancesSumTheShapesSphericalSteps) {
  std::mt19937 rng(7);
  int feet = 0;
  for (int i = 0; i < 200; ++i) {
    const Point p{mesh.originX + 2000 + static_cast<int32_t>(rng() % 121000), mesh.originY - 2000 - static_cast<int32_t>(rng() % 79000)};
    tagMEKBINDROAD* out = nullptr;
    const int n = mapdata::MAP_BindRoad(&out, p.x, p.y, static_cast<int32_t>(rng() % 360) - 1);
    for (int k = 0; k < n; ++k) {
      const auto road = std::find_if(net_.maps.roads.begin(), net_.maps.roads.end(), [&](const CityRoad& r) {
        return r.listA && r.mesh == out[k].meshNo && r.roadId == out[k].roadId;
      });
      ASSERT_NE(road, net_.maps.roads.end());
      const auto& points = road->points;
      const int segment = out[k].segmentIndex;
      ASSERT_TRUE(segment >= 0 && size_t(segment) < points.size());
      int32_t along = 0;
      for (int s = 0; s < segment; ++s) {
        along += COMM_CalcDistance(points[size_t(s)].x, points[size_t(s)].y, points[size_t(s) + 1].x, points[size_t(s) + 1].y);
      }
      const auto start = points[size_t(segment)];
      along += COMM_CalcDistance(start.x, start.y, out[k].nearestX, out[k].nearestY);
      EXPECT_EQ(out[k].alongDistance, along) << p.x << "," << p.y << " candidate " << k;
      feet += out[k].nearestX != start.x || out[k].nearestY != start.y ? 1 : 0;
    }
  }
  EXPECT_GT(feet, 100);
}

// The candidates of one mesh as the margin passes take them, without a grid:
// each pass goes over every road in list order, taking those whose index box
// widened by the margin first holds the point.
struct PassCandidate {
  int32_t distance;
  uint32_t road;
  int32_t margin;  // of the pass that took it
};
std::vector<PassCandidate> PassByPassCandidates(const mapdata::MeshSlot& slot, Point p, int32_t range) {
  constexpr int32_t kMargins[] = {1000, 2000, 5000, 10000, 50000};
  const std::vector<mapdata::RoadShape>& shapes = mapdata::RoadShapesOf(slot).roads;
  const mapdata::IndexPoint q = mapdata::ToIndexUnits(slot, p.x, p.y);
  std::vector<PassCandidate> list;  // four at most
  std::vector<bool> examined(shapes.size(), false);
  int inserted = 0;
  for (const int32_t margin : kMargins) {
    for (uint32_t i = 0; i < shapes.size(); ++i) {
      if (examined[i] || !mapdata::BoxHolds(slot.roadsA[i], q, margin, margin)) continue;
      examined[i] = true;
      const mapdata::Road& road = shapes[i].road;
      if (!shapes[i].readable || road.id == 0 || road.form == 2 || road.points.size() < 2) continue;
      const int32_t limit = list.size() < 4 ? range : std::min(range, list.back().distance);
      const mapdata::ShapeHit hit = mapdata::NearestByProjection(road.points, {p.x, p.y}, std::min(15000, limit), false, 0);
      if (hit.segment < 0) continue;
      const bool linkOrRamp = road.form == 3 || road.form == 6 || road.form == 8 || road.form == 9 || road.form == 10;
      const int32_t distance = hit.distance + (linkOrRamp ? 20 : 0);
      if (distance >= range) continue;
      const auto at = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.distance > distance; });
      if (at == list.end() && list.size() == 4) continue;
      list.insert(at, {distance, i, margin});
      if (list.size() > 4) list.pop_back();
      ++inserted;
    }
    if (inserted >= 4 || margin > range || (inserted > 0 && margin >= 10000)) break;
  }
  return list;
}

// The grid walk takes each road in the pass the margins give it: the same
// roads in the same order, ties included, over a dense mesh and points inside
// and around it (far points reach the wide passes, whose roads are measured
// nearest first: ties there too).
TEST_F(DenseBindingTest, CandidatesEqualThePassByPassSearch) {
  const mapdata::MeshSlot* slot = mapdata::MAP_LoadMeshRoads(mesh.mesh, mapdata::kRoadSpareSlot);
  ASSERT_NE(slot, nullptr);
  const std::vector<mapdata::RoadShape>& shapes = mapdata::RoadShapesOf(*slot).roads;
  std::mt19937 rng(11);
  int ties = 0, wideTies = 0;
  for (int i = 0; i < 400; ++i) {
    const Point p{mesh.originX - 60000 + static_cast<int32_t>(rng() % 245000),
                  mesh.originY + 40000 - static_cast<int32_t>(rng() % 163333)};
    const int32_t range = i % 2 == 0 ? 10000 : 500;
    mapdata::BindList list;
    mapdata::MAP_CollectBindCandidates(*slot, list, p.x, p.y, range, -1);
    const auto want = PassByPassCandidates(*slot, p, range);
    for (size_t k = 0; k < 4; ++k) {
      const bool listed = k < want.size();
      ASSERT_EQ(list[k].shape != nullptr, listed) << p.x << "," << p.y << " entry " << k;
      if (!listed) continue;
      EXPECT_EQ(list[k].distance, want[k].distance) << p.x << "," << p.y << " entry " << k;
      EXPECT_EQ(list[k].shape, &shapes[want[k].road]) << p.x << "," << p.y << " entry " << k;
      const bool tie = k > 0 && want[k].distance == want[k - 1].distance;
      ties += tie ? 1 : 0;
      wideTies += tie && want[k].margin >= 10000 && want[k - 1].margin == want[k].margin ? 1 : 0;
    }
  }
  EXPECT_GT(ties, 0);
  EXPECT_GT(wideTies, 0);
  mapdata::MAP_FreeMeshSlot(mapdata::kRoadSpareSlot);
}

// A dense mesh fills the list: it stops at 2,000 roads.
TEST(MapLineLimitTest, TheListStopsAt2000Roads) {
  mektest::Reset();
  mapwriter::DataRoot root;
  const mapwriter::GeneratedNetwork net = mapwriter::MakeMeshGridNetwork(mapwriter::MakeSyntheticCity().meshes[0][0], 1, 1, 40);
  ASSERT_GT(net.maps.roads.size(), 2000u);
  mapwriter::WriteGeneratedNetwork(root, net);
  ASSERT_EQ(MAP_Init(root.path().c_str()), 1);
  const auto& mesh = net.maps.meshes[0];
  tagMEKMAPLINEPACKET* packet = nullptr;
  EXPECT_EQ(mapdata::MAP_UpdateMapLines(5000, mesh.originX + 62500, mesh.originY - 41666, &packet), 1);
  EXPECT_EQ(packet->count, 2000);
  MAP_Release();
}

// Names of three characters (6 GBK bytes) between the roads of the list: the
// points of every road still start on a word boundary.
TEST(MapLineLimitTest, PointsStartOnWordBoundaries) {
  mektest::Reset();
  mapwriter::DataRoot root;
  mapwriter::WriteDriveNetworkRoot(root);
  ASSERT_EQ(MAP_Init(root.path().c_str()), 1);
  ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
  tagMEKMAPLINEPACKET* packet = nullptr;
  ASSERT_EQ(mapdata::MAP_UpdateMapLines(500, mapwriter::kDriveOrigin.x, mapwriter::kDriveOrigin.y, &packet), 1);
  int named = 0;
  for (int i = 0; i < packet->count; ++i) {
    named += packet->lines[i].nameLength > 0 ? 1 : 0;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(packet->lines[i].points) % alignof(int32_t), 0u) << i;
  }
  EXPECT_GE(named, 2);
  POI_Uninit();
  MAP_Release();
}

// The nearest point of a shape by the spherical measure with every segment,
// foot and end measured: the reference for the search, which passes over
// what its lower bounds show to be too far.
mapdata::ShapeHit MeasureEverySegment(const std::vector<mapdata::RoadPoint>& points, mapdata::RoadPoint p,
                                      int32_t start, int32_t allowance) {
  mapdata::ShapeHit best;
  best.distance = start;
  const auto choose = [&](int32_t d, mapdata::RoadPoint at, size_t segment) {
    best.distance = d;
    best.point = at;
    best.segment = static_cast<int>(segment);
  };
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const mapdata::RoadPoint a = points[i], b = points[i + 1];
    mapdata::RoadPoint foot;
    const bool inside = mapdata::MAP_ProjectOnSegment(a, b, p, &foot) == 0;
    best.anyInside = best.anyInside || inside;
    if (inside) {
      const int32_t d = std::max(COMM_CalcDistance(p.x, p.y, foot.x, foot.y) - allowance, 0);
      if (d < best.distance) choose(d, foot, i);
      continue;
    }
    const int32_t da = COMM_CalcDistance(p.x, p.y, a.x, a.y), db = COMM_CalcDistance(p.x, p.y, b.x, b.y);
    if (da <= db && da < best.distance) {
      choose(da, a, i);
    } else if (db < best.distance && db < da) {
      choose(db, b, i + 1);
    }
  }
  return best;
}

// Zigzag shapes (repeated points included) and points around them, on and
// off the segments: the nearest point, its segment and distance are those of
// measuring everything, whatever the starting distance and foot allowance,
// with the points' Mercator terms given or not.
TEST(NearestOnShape, SphericalSearchEqualsMeasuringEverySegment) {
  std::mt19937 rng(23);
  const auto step = [&](int32_t span) { return static_cast<int32_t>(rng() % uint32_t(2 * span + 1)) - span; };
  for (int shape = 0; shape < 400; ++shape) {
    std::vector<mapdata::RoadPoint> points{{121400000 + step(50000), 31200000 + step(50000)}};
    const size_t count = 2 + rng() % 9;
    while (points.size() < count) {
      const mapdata::RoadPoint last = points.back();
      points.push_back(rng() % 8 == 0 ? last : mapdata::RoadPoint{last.x + step(3000), last.y + step(3000)});
    }
    for (int k = 0; k < 10; ++k) {
      const mapdata::RoadPoint base = points[rng() % points.size()];
      const mapdata::RoadPoint p = k == 0 ? base : mapdata::RoadPoint{base.x + step(2500), base.y + step(2500)};
      std::vector<double> pointTerms;
      for (const mapdata::RoadPoint& q : points) pointTerms.push_back(COMM_RhumbTerm(q.y));
      const mapdata::RhumbSeries series(p.y, COMM_LatitudeCosine(p.y));
      const mapdata::RhumbTerms terms{&series, pointTerms.data()};
      for (auto [start, allowance, given] : {std::tuple{15000, 0, false}, {15000, 10, false}, {150, 0, false},
                                             {15000, 0, true}, {15000, 10, true}, {150, 0, true}}) {
        const mapdata::ShapeHit want = MeasureEverySegment(points, p, start, allowance);
        const mapdata::ShapeHit got =
            mapdata::NearestByProjection(points, p, start, false, allowance, -1, given ? &terms : nullptr);
        ASSERT_EQ(got.distance, want.distance) << shape << " " << k << " start " << start << " terms " << given;
        ASSERT_EQ(got.segment, want.segment) << shape << " " << k;
        ASSERT_EQ(got.anyInside, want.anyInside) << shape << " " << k;
        ASSERT_EQ(got.point.x, want.point.x);
        ASSERT_EQ(got.point.y, want.point.y);
      }
    }
  }
}

// The series measure gives the logarithm's whole metres: from points at many
// latitudes (both hemispheres, near the equator, near the series' polar limit
// and beyond it) to points up to 20 km away, on one latitude, a hair off it
// (around the same-latitude limit of 57 units) and far off it.
TEST(RhumbSeries, WholeMetresEqualTheLogarithmsMeasure) {
  std::mt19937 rng(31);
  const auto step = [&](int32_t span) { return static_cast<int32_t>(rng() % uint32_t(2 * span + 1)) - span; };
  const int32_t latitudes[] = {0, 150000, -150000, 22500000, 31200000, -33900000, 45000000, 60000000, 70000000,
                               -80000000, 87500000};
  for (const int32_t base : latitudes) {
    for (int k = 0; k < 20000; ++k) {
      const mapdata::RoadPoint p{121400000 + step(1000000), base + step(100000)};
      const int32_t reach = k % 4 == 0 ? 60 : k % 4 == 1 ? 2000 : 180000;
      const mapdata::RoadPoint q{p.x + step(reach), p.y + (k % 8 == 0 ? 0 : step(reach))};
      const mapdata::RhumbSeries series(p.y, COMM_LatitudeCosine(p.y));
      const double qTerm = COMM_RhumbTerm(q.y);
      const int want = COMM_CalcDistanceWithTerms(p.x, p.y, COMM_RhumbTerm(p.y), COMM_LatitudeCosine(p.y), q.x, q.y, qTerm);
      ASSERT_EQ(series.Distance(p.x, p.y, q.x, q.y, [&] { return qTerm; }), want)
          << p.x << "," << p.y << " to " << q.x << "," << q.y;
    }
  }
}

// The binding's quick heading test says what the heading match says, for
// every direction code and heading (those outside whole degrees 0-359 too),
// on random segments and on segments a hair either side of a quarter turn
// off the heading.
TEST(AgainstHeading, AgreesWithTheHeadingMatch) {
  std::mt19937 rng(5);
  const auto step = [&](int32_t span) { return static_cast<int32_t>(rng() % uint32_t(2 * span + 1)) - span; };
  int nearQuarter = 0;
  for (int k = 0; k < 20000; ++k) {
    const int32_t heading = k % 8 == 0 ? step(70000) : step(1) + int32_t(rng() % 360);
    const mapdata::RoadPoint a{121400000 + step(50000), 31200000 + step(50000)};
    mapdata::RoadPoint b{a.x + step(3000), a.y + step(3000)};
    if (k % 2 == 0 && heading >= -1 && heading < 360) {
      // Across the heading: (-sin, cos) of it, long, nudged a unit or none.
      const double across = (heading + 90) / 180.0 * 3.14159265358979323846;
      const double length = 1000 + rng() % 100000;
      b = {a.x + int32_t(std::lround(length * std::cos(across))) + step(1),
           a.y + int32_t(std::lround(length * std::sin(across))) + step(1)};
      ++nearQuarter;
    }
    for (int direction : {0, 1, 2, 3}) {
      const int match = COMM_MatchHeading(a.x, a.y, b.x, b.y, direction, static_cast<int16_t>(heading));
      ASSERT_EQ(mapdata::AgainstHeading(a, b, direction, heading), match >= 50 || match == -1)
          << a.x << "," << a.y << " " << b.x << "," << b.y << " direction " << direction << " heading " << heading;
    }
  }
  EXPECT_GT(nearQuarter, 5000);
}

}  // namespace
