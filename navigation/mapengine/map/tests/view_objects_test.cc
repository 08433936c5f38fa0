// Whole views of the synthetic city: area, line and point objects where the
// writer put them, at the view's projection, at three scales and in a turned
// and a perspective view; no two accepted labels overlap and road names lie
// on their roads. Each view is drawn to a PNG under the build folder.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "map/road_queries.h"
#include "mapengine/mapengine_user.h"
#include "modules/user.h"
#include "view_objects_fixture.h"

namespace {

using mapwriter::Point;

int32_t Deg(double d) { return static_cast<int32_t>(std::lround(d * 1000000)); }

double DistanceToSegment(double px, double py, const int32_t a[2], const int32_t b[2]) {
  const double dx = b[0] - a[0], dy = b[1] - a[1], len = dx * dx + dy * dy;
  const double t = len == 0 ? 0 : std::clamp(((px - a[0]) * dx + (py - a[1]) * dy) / len, 0.0, 1.0);
  return std::hypot(px - a[0] - t * dx, py - a[1] - t * dy);
}

struct ViewCase {
  const char* name;
  double x, y;
  int level, mode, angle;
  bool park, road, gas, names;  // what the view must show
};

class WholeViewTest : public ViewObjectsTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(WholeViewTest, ObjectsLieWhereTheWriterPutThem) {
  const ViewCase& c = GetParam();
  tagMEKMAPOBJECT o = View(Deg(c.x), Deg(c.y), c.level, c.mode, c.angle);
  ASSERT_EQ(VIEW_GetScaleLevel(&o), c.level);
  Drawing picture(480, 272);

  // Areas: the park, its corners at their projections when wholly seen.
  const void* list = nullptr;
  const int areas = MAP_GetAreaObject(&list, &o);
  const auto* area = static_cast<const tagMEKAREAOBJECT*>(list);
  const mapwriter::CityAreaPlan& park = objects_.areas[0];
  bool parkSeen = false;
  for (int i = 0; i < areas; ++i) {
    ASSERT_GE(area[i].pointCount, 3);
    picture.Polyline(area[i].points, area[i].pointCount, 0x2e8b57, true);
    if (area[i].areaClass != park.areaClass) continue;
    parkSeen = true;
    bool wholly = true;
    int32_t corner[2];
    for (Point p : park.points) wholly = Screen(o, p, corner) && wholly;
    if (!wholly || c.mode == kMekView3D) continue;
    ASSERT_EQ(area[i].pointCount, static_cast<int>(park.points.size()));
    for (size_t k = 0; k < park.points.size(); ++k) {
      Screen(o, park.points[k], corner);
      EXPECT_NEAR(area[i].points[2 * k], corner[0], 1) << k;
      EXPECT_NEAR(area[i].points[2 * k + 1], corner[1], 1) << k;
    }
  }
  EXPECT_EQ(parkSeen, c.park);

  // Lines: every named street wholly in view has an entry from end to end.
  const int lines = MAP_GetLineObject(&list, &o);
  ASSERT_GT(lines, 0);
  const auto* line = static_cast<const tagMEKLINEOBJECT*>(list);
  for (int i = 0; i < lines; ++i) picture.Polyline(line[i].points, line[i].pointCount, 0x808080);
  int checkedRoads = 0;
  for (const mapwriter::CityRoad& road : maps_.roads) {
    int32_t a[2], b[2];
    if (!road.listA || road.name.empty() || !Screen(o, road.points.front(), a) || !Screen(o, road.points.back(), b)) continue;
    bool found = false;
    for (int i = 0; i < lines && !found; ++i) {
      const int32_t* p = line[i].points;
      const int n = line[i].pointCount;
      found = std::abs(p[0] - a[0]) <= 1 && std::abs(p[1] - a[1]) <= 1 && std::abs(p[2 * n - 2] - b[0]) <= 1 &&
              std::abs(p[2 * n - 1] - b[1]) <= 1 && line[i].roadClass == road.roadClass;
    }
    EXPECT_TRUE(found) << road.name << " " << road.countryId;
    ++checkedRoads;
  }
  if (c.road) {
    EXPECT_GT(checkedRoads, 0);
  }

  // Points and labels: the gas station at its projection, the point without
  // an attribute bit for the scale never.
  const int count = MAP_GetPointObjectList(&list, &o);
  const auto* labels = static_cast<const tagMEKLABELOBJECT*>(list);
  const mapdata::ViewObjects& v = *mapdata::ViewObjectState();
  ASSERT_EQ(count, v.labelCount);
  const mapwriter::CityPointPlan& gas = objects_.points[0];
  int32_t gasAt[2];
  bool gasSeen = false;
  for (int i = 0; i < count; ++i) {
    EXPECT_STRNE(labels[i].text, "\xc4\xcf\xbe\xa9");  // 南京: no attribute bit
    if (labels[i].type == gas.type && mapwriter::Gbk("加油站") == labels[i].text && Screen(o, gas.at, gasAt) &&
        std::abs(labels[i].anchorX - gasAt[0]) <= 1 && std::abs(labels[i].anchorY - gasAt[1]) <= 1) {
      gasSeen = true;
    }
  }
  EXPECT_EQ(gasSeen, c.gas);

  // No two accepted labels overlap.
  for (int i = 0; i < v.labelCount; ++i) {
    const mapdata::Label& a = v.labels[i];
    picture.Box(a.box[0], a.box[1], a.box[2], a.box[3], a.nameLength == 2 ? 0x1e40ff : 0xd02020);
    for (int j = i + 1; j < v.labelCount; ++j) {
      const float* b = v.labels[j].box;
      const bool overlap = a.box[0] < b[2] && b[0] < a.box[2] && a.box[1] < b[3] && b[1] < a.box[3];
      EXPECT_FALSE(overlap) << i << " meets " << j;
    }
  }

  // Road name characters (two-byte entries of the street class) lie on a
  // named road of that class.
  int characters = 0;
  for (int i = 0; i < v.labelCount; ++i) {
    const mapdata::Label& l = v.labels[i];
    if (l.nameLength != 2 || l.object.type != 8) continue;
    ++characters;
    const float size = l.box[2] - l.box[0];
    double nearest = 1e9;
    for (const mapwriter::CityRoad& road : maps_.roads) {
      if (road.name.empty()) continue;
      for (size_t k = 0; k + 1 < road.points.size(); ++k) {
        int32_t a[2], b[2];
        Screen(o, road.points[k], a);
        Screen(o, road.points[k + 1], b);
        nearest = std::min(nearest, DistanceToSegment(l.anchorX, l.anchorY + size / 2, a, b));
      }
    }
    EXPECT_LT(nearest, 2.0) << "character " << i;
  }
  EXPECT_EQ(characters > 0, c.names);
  picture.Save(std::string("view_objects_") + c.name);
}

INSTANTIATE_TEST_SUITE_P(
    City, WholeViewTest,
    ::testing::Values(ViewCase{"level7", 116.35, 39.92, 7, 0, 0, true, true, false, false},
                      ViewCase{"level9", 116.345, 39.896, 9, 0, 0, false, false, true, false},
                      ViewCase{"level11", 116.33, 39.91, 11, 0, 0, false, false, false, true},
                      ViewCase{"turned", 116.33, 39.91, 10, 1, 30, false, false, false, true},
                      ViewCase{"perspective", 116.35, 39.915, 9, 2, 0, true, false, false, false}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

// With parameter 15 at 0 and a user point type list set, point records of
// codes 1-89 (the gas station, code 12) get no label; without the list they
// do.
TEST_F(ViewObjectsTest, AUserTypeListHidesPointsOfCodesBelow90) {
  tagMEKMAPOBJECT o = View(Deg(116.345), Deg(39.896), 9);
  auto gasLabels = [&] {
    mapdata::MAP_ClearLabels();  // as the line getter does before each frame's labels
    const void* list = nullptr;
    const int count = MAP_GetPointObjectList(&list, &o);
    const auto* labels = static_cast<const tagMEKLABELOBJECT*>(list);
    int gas = 0;
    for (int i = 0; i < count; ++i) gas += labels[i].type == 12;
    return gas;
  };
  const int32_t types[1] = {122800};
  struct Case {
    const char* what;
    int32_t listCount;
    bool shown;
  };
  ASSERT_EQ(MAP_SetParam(15, 0), 1);
  for (const Case& c : {Case{"no list", 0, true}, Case{"a list", 1, false}, Case{"every type", -1, false}}) {
    ASSERT_EQ(MAP_SetUserPoiTypeList(c.listCount, c.listCount > 0 ? types : nullptr), 1);
    EXPECT_EQ(gasLabels() > 0, c.shown) << c.what;
  }
  MAP_SetUserPoiTypeList(0, nullptr);
}

// With parameter 15 set, a point record of a code below 90 needs a type mask
// of its logo's summary type: the gas station (code 12, no logo) gets no
// label; one of code 90 or more (95) keeps its label through its attribute
// bit and the feature list. With 15 at 0 both are shown.
TEST_F(ViewObjectsTest, Parameter15SelectsPointsBelow90ByTypeMask) {
  auto labelsOf = [&](double x, double y, int32_t type) {
    tagMEKMAPOBJECT o = View(Deg(x), Deg(y), 9);
    mapdata::MAP_ClearLabels();
    const void* list = nullptr;
    const int count = MAP_GetPointObjectList(&list, &o);
    const auto* labels = static_cast<const tagMEKLABELOBJECT*>(list);
    int n = 0;
    for (int i = 0; i < count; ++i) n += labels[i].type == type;
    return n;
  };
  struct Case {
    int32_t param15;
    bool gas, feature;
  } cases[] = {{0, true, true}, {1, false, true}, {0xFF, false, true}};
  for (const Case& c : cases) {
    ASSERT_EQ(MAP_SetParam(15, c.param15), 1);
    EXPECT_EQ(labelsOf(116.345, 39.896, 12) > 0, c.gas) << c.param15;
    EXPECT_EQ(labelsOf(116.30, 39.925, 95) > 0, c.feature) << c.param15;
  }
  MAP_SetParam(15, 0);
}

// Areas cut by the view edge keep only what is in view; a view away from the
// city has no objects.
// Area objects with map parameter 78: the area's points projected whole,
// also where the view cuts it, and its triangles (the writer fans each area
// from its first point); without it the area is clipped to the view and has
// no triangles. Areas wholly seen keep their corners either way (areas
// have no inside mark in the hit table, so without triangles they pass the
// clipper, which may start the ring elsewhere).
TEST_F(ViewObjectsTest, AreaTrianglesKeepTheWholeArea) {
  const mapwriter::CityAreaPlan &park = objects_.areas[0], &lake = objects_.areas[1];
  ASSERT_TRUE(lake.wideTriangles);
  const Point middle{(park.points[0].x + park.points[1].x) / 2, (park.points[0].y + park.points[2].y) / 2};
  struct Case {
    const char* what;
    const mapwriter::CityAreaPlan& area;
    Point centre;
    int level;
    int keepTriangles;
    bool wholly;
  };
  const Case cases[] = {
      {"wholly seen", park, middle, 7, 0, true},
      {"wholly seen, triangles", park, middle, 7, 1, true},
      {"cut by the view", park, park.points[1], 11, 0, false},
      {"cut by the view, triangles", park, park.points[1], 11, 1, false},
      {"6-byte triangles", lake, lake.points[0], 9, 1, false},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(MAP_SetParam(78, c.keepTriangles), 1);
    MAP_FreeAllMeshData();  // meshes are expanded with or without triangles when loaded
    tagMEKMAPOBJECT o = View(c.centre.x, c.centre.y, c.level);
    std::vector<int32_t> corners;
    bool wholly = true;
    for (Point p : c.area.points) {
      int32_t s[2];
      wholly = Screen(o, p, s) && wholly;
      corners.insert(corners.end(), {s[0], s[1]});
    }
    ASSERT_EQ(wholly, c.wholly) << c.what;
    const void* list = nullptr;
    const int n = MAP_GetAreaObject(&list, &o);
    const auto* areas = static_cast<const tagMEKAREAOBJECT*>(list);
    const tagMEKAREAOBJECT* found = nullptr;
    for (int i = 0; i < n; ++i) found = areas[i].areaClass == c.area.areaClass ? &areas[i] : found;
    ASSERT_NE(found, nullptr) << c.what;
    if (c.keepTriangles == 1) {  // projected as they stand: the triangles index them
      ASSERT_EQ(found->pointCount, int(c.area.points.size())) << c.what;
      for (int k = 0; k < 2 * found->pointCount; ++k) EXPECT_NEAR(found->points[k], corners[size_t(k)], 1) << c.what << " " << k;
    } else if (c.wholly) {  // the clipper may start the ring at another corner
      const int n = int(c.area.points.size());
      ASSERT_EQ(found->pointCount, n) << c.what;
      int start = 0;
      auto at = [&](int corner) {
        return std::abs(found->points[0] - corners[2 * size_t(corner)]) <= 1 &&
               std::abs(found->points[1] - corners[2 * size_t(corner) + 1]) <= 1;
      };
      while (start < n && !at(start)) ++start;
      ASSERT_LT(start, n) << c.what;
      for (int k = 0; k < n; ++k) {
        const size_t corner = 2 * size_t((start + k) % n);
        EXPECT_NEAR(found->points[2 * k], corners[corner], 1) << c.what << " " << k;
        EXPECT_NEAR(found->points[2 * k + 1], corners[corner + 1], 1) << c.what << " " << k;
      }
    } else {
      for (int k = 0; k < found->pointCount; ++k) {
        EXPECT_TRUE(found->points[2 * k] >= -1 && found->points[2 * k] <= 481) << c.what << " " << k;
        EXPECT_TRUE(found->points[2 * k + 1] >= -1 && found->points[2 * k + 1] <= 273) << c.what << " " << k;
      }
    }
    const int fan = c.keepTriangles == 1 ? int(c.area.points.size()) - 2 : 0;
    ASSERT_EQ(found->triangleCount, fan) << c.what;
    EXPECT_EQ(found->triangles != nullptr, fan > 0) << c.what;
    for (int t = 0; t < fan; ++t) {
      EXPECT_EQ(found->triangles[3 * t], 0) << t;
      EXPECT_EQ(found->triangles[3 * t + 1], t + 1) << t;
      EXPECT_EQ(found->triangles[3 * t + 2], t + 2) << t;
    }
  }
  MAP_SetParam(78, 0);
}

TEST_F(ViewObjectsTest, EdgesAndEmptyViews) {
  const mapwriter::CityAreaPlan& park = objects_.areas[0];
  tagMEKMAPOBJECT o = View(park.points[1].x, park.points[1].y, 11);  // the park's north-east corner in the middle
  const void* list = nullptr;
  const int areas = MAP_GetAreaObject(&list, &o);
  const auto* area = static_cast<const tagMEKAREAOBJECT*>(list);
  for (int i = 0; i < areas; ++i) {
    for (int k = 0; k < area[i].pointCount; ++k) {
      EXPECT_GE(area[i].points[2 * k], -1);
      EXPECT_LE(area[i].points[2 * k], 481);
      EXPECT_GE(area[i].points[2 * k + 1], -1);
      EXPECT_LE(area[i].points[2 * k + 1], 273);
    }
  }
  tagMEKMAPOBJECT away = View(Deg(100.0), Deg(30.0), 11);
  EXPECT_EQ(MAP_GetAreaObject(&list, &away), 0);
  EXPECT_EQ(MAP_GetLineObject(&list, &away), 0);
}

// A mesh of 1,200 long zigzag streets in view: their points need more than
// the 2,048,000-byte object buffer, so the line list stops at the last line
// that fits, and every line handed out is whole (300 points on the screen
// where the view puts the street's points).
TEST_F(ViewObjectsTest, AFullObjectBufferEndsTheLineListAtAWholeLine) {
  const int32_t nw = city_.meshes[0][0];
  int32_t ox, oy;
  mapwriter::MeshOrigin(mapwriter::DefaultGridLevel(0), nw, &ox, &oy);
  const Point base{ox + 4 * 10000, oy - 3 * 10000};
  mapwriter::MeshContent dense;
  mapwriter::LineRecord street;
  street.stepEncoding = false;
  for (int k = 0; k < 300; ++k) street.points.push_back({base.x + 8 * k, base.y - (k % 2 == 0 ? 0 : 300)});
  street.segmentBytes.assign(299 / 2, 0x11);  // every inner point drawn at every scale
  dense.lines.assign(1200, street);
  constexpr int32_t kBias = 6;  // the city root's data version
  mapwriter::WriteMeshBlock(root_, city_, 0, nw,
                            mapwriter::BuildMeshBlock(mapwriter::DefaultGridLevel(0), ox, oy, dense).unpacked, kBias);
  MAP_Release();
  ASSERT_EQ(MAP_Init(root_.path().c_str()), 1);
  const tagMEKMAPOBJECT o = View(base.x + 1200, base.y, 9);
  std::vector<int32_t> expected;
  for (Point p : street.points) {
    int32_t at[2];
    ASSERT_TRUE(Screen(o, p, at));
    expected.insert(expected.end(), {at[0], at[1]});
  }
  const void* list = nullptr;
  const int lines = MAP_GetLineObject(&list, &o);
  ASSERT_GT(lines, 0);
  EXPECT_LT(lines, 1200);
  EXPECT_GT(size_t(lines) * 300 * 8, 2048000u / 2) << "the buffer was filled, not cut early";
  const auto* line = static_cast<const tagMEKLINEOBJECT*>(list);
  for (int i = 0; i < lines; ++i) {
    ASSERT_EQ(line[i].pointCount, 300) << i;
    for (int k = 0; k < 300; ++k) {
      ASSERT_NEAR(line[i].points[2 * k], expected[2 * size_t(k)], 1) << i << " point " << k;
      ASSERT_NEAR(line[i].points[2 * k + 1], expected[2 * size_t(k) + 1], 1) << i << " point " << k;
    }
  }
}

// A road on the user's avoid list is flagged in the line objects while map
// parameter 16 is 1: its lines, and no other; with 16 at 0, or without the
// road on the list, nothing is flagged.
TEST_F(ViewObjectsTest, AvoidedRoadsAreFlaggedWhileParameter16Is1) {
  std::filesystem::create_directories(user_ + "trc");  // where the avoid list is saved
  ASSERT_EQ(USER_Init(user_.c_str()), 1);
  const mapwriter::CityRoad* avoided = nullptr;
  for (const mapwriter::CityRoad& road : maps_.roads) {
    if (road.points.size() >= 2 && !road.name.empty()) {
      avoided = &road;
      break;
    }
  }
  ASSERT_NE(avoided, nullptr);
  const mapwriter::Point a = avoided->points.front(), b = avoided->points.back();
  const tagMEKMAPOBJECT o = View((a.x + b.x) / 2, (a.y + b.y) / 2, 10);
  std::vector<std::array<int32_t, 2>> onScreen;
  for (const mapwriter::Point& p : avoided->points) {
    int32_t at[2];
    Screen(o, p, at);
    onScreen.push_back({at[0], at[1]});
  }
  tagMEKAVOIDINFO info{};
  info.meshNo = avoided->mesh;
  info.roadNo = avoided->roadId;
  info.exclusion = 5;  // always
  struct Case {
    bool listed;
    int32_t param16;
  };
  for (const Case c : {Case{false, 1}, Case{true, 0}, Case{true, 1}}) {
    SCOPED_TRACE(testing::Message() << (c.listed ? "listed" : "not listed") << ", 16 at " << c.param16);
    if (c.listed) {
      ASSERT_EQ(MEK_AddAvoidInfo(info), 1);
    }
    ASSERT_EQ(MAP_SetParam(16, c.param16), 1);
    const void* list = nullptr;
    tagMEKMAPOBJECT view = o;
    const int n = MAP_GetLineObject(&list, &view);
    ASSERT_GT(n, 0);
    const auto* lines = static_cast<const tagMEKLINEOBJECT*>(list);
    int flagged = 0;
    for (int i = 0; i < n; ++i) {
      if ((lines[i].flags & kMekLineAvoided) == 0) continue;
      ++flagged;
      for (int k = 0; k < lines[i].pointCount; ++k) {
        const int32_t x = lines[i].points[2 * k], y = lines[i].points[2 * k + 1];
        double nearest = 1e9;  // pixels to the road's screen polyline (clipped ends lie on it too)
        for (size_t j = 0; j + 1 < onScreen.size(); ++j) {
          const double px = onScreen[j][0], py = onScreen[j][1];
          const double dx = onScreen[j + 1][0] - px, dy = onScreen[j + 1][1] - py, len = dx * dx + dy * dy;
          const double t = len == 0 ? 0 : std::clamp(((x - px) * dx + (y - py) * dy) / len, 0.0, 1.0);
          nearest = std::min(nearest, std::hypot(x - px - t * dx, y - py - t * dy));
        }
        EXPECT_LT(nearest, 1.5) << "line " << i << " point " << k;
      }
    }
    EXPECT_EQ(flagged > 0, c.listed && c.param16 == 1);
  }
  MEK_DelAllAvoidInfo();
  MAP_SetParam(16, 1);
  USER_Release();
}

// The road remembered under the car (by the last road name lookup) is
// flagged among a level-0 view's line objects, and only that road; a lookup
// that finds no road moves the mark away.
TEST_F(ViewObjectsTest, TheRoadUnderTheCarIsFlagged) {
  const mapwriter::CityRoad* road = nullptr;
  for (const mapwriter::CityRoad& r : maps_.roads) {
    if (road == nullptr && r.listA && r.points.size() >= 2 && !r.name.empty() && r.countryId > 0) road = &r;
  }
  ASSERT_NE(road, nullptr);
  const Point a = road->points[0], b = road->points[1];
  const Point car{a.x / 2 + b.x / 2, a.y / 2 + b.y / 2};
  const tagMEKMAPOBJECT o = View(car.x, car.y, 10);
  std::vector<std::array<int32_t, 2>> onScreen;
  for (const Point& p : road->points) {
    int32_t at[2];
    Screen(o, p, at);
    onScreen.push_back({at[0], at[1]});
  }
  auto flaggedLines = [&](bool* allOnTheRoad) {
    const void* list = nullptr;
    tagMEKMAPOBJECT view = o;
    const int n = MAP_GetLineObject(&list, &view);
    const auto* lines = static_cast<const tagMEKLINEOBJECT*>(list);
    int flagged = 0;
    *allOnTheRoad = true;
    for (int i = 0; i < n; ++i) {
      if ((lines[i].flags & kMekLineUnderCar) == 0) continue;
      ++flagged;
      for (int k = 0; k < lines[i].pointCount; ++k) {
        double nearest = 1e9;
        for (size_t j = 0; j + 1 < onScreen.size(); ++j) {
          nearest = std::min(nearest, DistanceToSegment(lines[i].points[2 * k], lines[i].points[2 * k + 1],
                                                        onScreen[j].data(), onScreen[j + 1].data()));
        }
        *allOnTheRoad = *allOnTheRoad && nearest < 1.5;
      }
    }
    return flagged;
  };
  char text[128];
  bool onRoad = false;
  EXPECT_EQ(flaggedLines(&onRoad), 0);  // nothing looked up yet
  mapdata::MAP_FindRoadNameNear(text, sizeof text, nullptr, nullptr, nullptr, car.x, car.y, road->countryId);
  EXPECT_GT(flaggedLines(&onRoad), 0);
  EXPECT_TRUE(onRoad);
  mapdata::MAP_FindRoadNameNear(text, sizeof text, nullptr, nullptr, nullptr, 100000000, 30000000, -1);
  EXPECT_EQ(flaggedLines(&onRoad), 0);
}

// The objects of one view in a buffer of their own: the same lists as the
// module's queries give, and the module's own buffer left alone; a view with
// a labelled point (the gas station) hands its point list over too.
TEST_F(ViewObjectsTest, AllObjectsOfAViewInTheirOwnBuffer) {
  struct Case {
    double x, y;
    int level;
    bool points;
  };
  for (const Case& c : {Case{116.35, 39.92, 7, false}, Case{116.345, 39.896, 9, true}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    tagMEKMAPOBJECT o = View(Deg(c.x), Deg(c.y), c.level);
    const void* list = nullptr;
    const int areas = MAP_GetAreaObject(&list, &o);
    ASSERT_GT(areas, 0);
    const auto* first = static_cast<const tagMEKAREAOBJECT*>(list);
    const int32_t firstPoint[2] = {first[0].points[0], first[0].points[1]};
    const int lines = MAP_GetLineObject(&list, &o);
    const int points = MAP_GetPointObjectList(&list, &o);
    std::vector<int32_t> pointTypes;
    for (int i = 0; i < points; ++i) pointTypes.push_back(static_cast<const tagMEKLABELOBJECT*>(list)[i].type);
    EXPECT_EQ(points > 0, c.points);
    tagMEKALLMAPOBJECTS all{};
    ASSERT_EQ(MAP_GetAllMapObjects(&all, &o), 1);
    EXPECT_EQ(all.areaCount, areas);
    EXPECT_EQ(all.lineCount, lines);
    ASSERT_EQ(all.pointCount, points);
    ASSERT_GT(all.areaCount, 0);
    EXPECT_EQ(all.areas[0].points[0], firstPoint[0]);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(all.lines) >= all.buffer, true);
    for (int i = 0; i < points; ++i) {
      EXPECT_EQ(all.points[i].type, pointTypes[size_t(i)]) << i;
      EXPECT_GE(reinterpret_cast<const uint8_t*>(&all.points[i]), all.buffer) << i;
    }
    EXPECT_EQ(first[0].points[0], firstPoint[0]);  // the module buffer is untouched
    EXPECT_EQ(first[0].points[1], firstPoint[1]);
    MAP_FreeAllMapObjects(&all);
    EXPECT_EQ(all.buffer, nullptr);
    EXPECT_EQ(all.areaCount, 0);
    EXPECT_EQ(all.pointCount, 0);
  }
}

// Direction marks on the one-way roads: they point the way of travel, lie
// on their road, and a mark beside an earlier one of a like heading is
// dropped (the second road in point order shows none).
TEST_F(ViewObjectsTest, ArrowsOnOneWayRoads) {
  tagMEKMAPOBJECT o = View(Deg(116.27), Deg(39.9252), 11);
  const void* list = nullptr;
  const int count = MAP_GetArrowObject(&list, &o);
  ASSERT_GT(count, 0);
  const auto* arrows = static_cast<const tagMEKARROWOBJECT*>(list);
  int32_t y[3];
  for (int k = 0; k < 3; ++k) {
    int32_t at[2];
    ASSERT_TRUE(Screen(o, {Deg(116.27), objects_.oneWays[size_t(k)].points[0].y}, at));
    y[k] = at[1];
  }
  ASSERT_GE(std::abs(y[1] - y[0]), 4);
  int east = 0, west = 0;
  for (int i = 0; i < count; ++i) {
    const bool eastward = arrows[i].heading <= 5 || arrows[i].heading >= 355;
    const bool westward = std::abs(arrows[i].heading - 180) <= 5;
    ASSERT_TRUE(eastward || westward) << arrows[i].heading;
    EXPECT_NEAR(arrows[i].y, eastward ? y[0] : y[2], 1) << i;
    east += eastward;
    west += westward;
    for (int j = 0; j < i; ++j) {
      const int spread = std::abs(arrows[i].heading - arrows[j].heading) % 360;
      const bool boxesMeet = std::abs(arrows[i].x - arrows[j].x) <= 40 && std::abs(arrows[i].y - arrows[j].y) <= 40;
      EXPECT_FALSE(boxesMeet && std::min(spread, 360 - spread) < 120) << i << " beside " << j;
    }
  }
  EXPECT_GT(east, 0);
  EXPECT_GT(west, 0);
  tagMEKMAPOBJECT wide = View(Deg(116.27), Deg(39.9252), 10);
  EXPECT_EQ(MAP_GetArrowObject(&list, &wide), 0);  // marks from scale level 11 on
}

}  // namespace
