// Overview map objects and their drawing data over routes planned on the
// synthetic city: the whole route framing every journey point, the junction
// overview turned to each junction's approach, a stretch of points, the slot
// routes; freeing twice or before any was made.
#include <gtest/gtest.h>

#include <cmath>

#include "path_frame.h"
#include "views_fixture.h"

namespace overview_test {

using guideviews::ViewedDrive;

constexpr int32_t kWidth = 480, kHeight = 272;

tagMEKOVERVIEWREQUEST Request(int32_t kind) {
  tagMEKOVERVIEWREQUEST q{};
  q.kind = kind;
  q.flag = 1;
  q.screen[2] = kWidth;
  q.screen[3] = kHeight;
  return q;
}

bool OnScreen(int32_t x, int32_t y, const tagMEKMAPOBJECT& o) {
  int32_t s[2] = {};
  return VIEW_WorldToScreen(x, y, s, &o, 0) == 1 && s[0] >= 0 && s[0] <= kWidth && s[1] >= 0 && s[1] <= kHeight;
}

class Overview : public ViewedDrive {
 protected:
  // Start, a waypoint further north on the first road, the destination.
  guidetest::RoutePtr WithWaypoint() {
    const mapwriter::CityRoad& first = Road(116.29, 39.85, 116.29, 39.88);
    const tagMEKBINDROAD end = On(Road(116.33, 39.88, 116.33, 39.91), 0, 0.7);
    return Plan(guideviews::kShortestKind, {On(first, 0, 0.05), On(first, 0, 0.6), end});
  }
};

TEST_F(Overview, WholeRouteFramesEveryJourneyPoint) {
  guidetest::RoutePtr r = WithWaypoint();
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(guide::State()->StartGuide(r.get()), 1);
  for (int32_t turned : {0, 1}) {
    SCOPED_TRACE(turned ? "turned to the destination" : "north up");
    tagMEKOVERVIEWREQUEST q = Request(kMekOverviewRoute);
    q.value = turned;
    const tagMEKMAPOBJECT* o = MEK_GetOverviewMapObject(&q);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->kind, kMekOverviewRoute);
    EXPECT_EQ(MEK_GetCurOverviewMapObject(kMekOverviewRoute), o);
    int journey = 0;
    for (int k = 0; k < 7; ++k) {
      if (r->journey[k].x <= 0) continue;
      ++journey;
      EXPECT_TRUE(OnScreen(r->journey[k].x, r->journey[k].y, *o)) << "journey record " << k;
    }
    EXPECT_EQ(journey, 3);
    for (int32_t i = 0; i < r->pointCount; ++i) {
      const tagMEKGUIDEPOINT& p = r->points[i];
      for (int k = 0; k <= p.lastShape; ++k) EXPECT_TRUE(OnScreen(p.shape[2 * k], p.shape[2 * k + 1], *o)) << i;
    }
    tagMEKOVERVIEWDATA* data = nullptr;
    ASSERT_EQ(MEK_GetOverview(&data, 1, 1, o), 1);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->kind, kMekOverviewRoute);
    EXPECT_EQ(data->level, VIEW_GetScaleLevel(o));
    EXPECT_EQ(data->scaleLabel, VIEW_GetScaleLabel(data->level));
    ASSERT_EQ(data->pathCount, 1);
    int waypointIcons = 0;
    for (int32_t i = 0; i < data->paths[0].iconCount; ++i) waypointIcons += data->paths[0].icons[i].kind == 9 + 1;
    EXPECT_EQ(waypointIcons, 1) << "the waypoint of journey record 1";
    EXPECT_TRUE(OnScreen(data->car.worldX, data->car.worldY, *o));
    guideframe::SavePathFrame(std::string("overview_route_") + (turned ? "turned" : "north"), kWidth, kHeight,
                              data->paths[0], {{data->car.screenX, data->car.screenY, 0xE02020}});
    MEK_FreeMapViewObject(&data);
    EXPECT_EQ(data, nullptr);
    MEK_FreeMapViewObject(&data);
  }
}

// The junction overview turns each junction's approach to point up the screen.
TEST_F(Overview, JunctionOverviewTurnsToTheApproach) {
  guidetest::RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(guide::State()->StartGuide(r.get()), 1);
  for (int32_t m : Maneuvers(*r)) {
    SCOPED_TRACE("junction at point " + std::to_string(m));
    tagMEKOVERVIEWREQUEST q = Request(kMekOverviewJunction);
    q.itemKey = m;
    const tagMEKMAPOBJECT* o = MEK_GetOverviewMapObject(&q);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(MEK_GetCurOverviewMapObject(kMekOverviewJunction), o);
    const tagMEKGUIDEPOINT& p = r->points[m];
    const int u = p.lastShape;
    int32_t a[2] = {}, b[2] = {};
    VIEW_WorldToScreen(p.shape[2 * u - 2], p.shape[2 * u - 1], a, o, 0);
    VIEW_WorldToScreen(p.shape[2 * u], p.shape[2 * u + 1], b, o, 0);
    const double up = std::atan2(double(a[1]) - b[1], double(b[0]) - a[0]) * 180 / M_PI;
    EXPECT_NEAR(up, 90, 3) << "approach on the screen";
    EXPECT_TRUE(OnScreen(p.shape[2 * u], p.shape[2 * u + 1], *o));
    tagMEKOVERVIEWDATA* data = nullptr;
    ASSERT_EQ(MEK_GetOverview(&data, 0, 1, o), 1);
    ASSERT_EQ(data->pathCount, 1);
    EXPECT_GE(data->paths[0].arrow.partCount, 2) << "the junction's arrow";
    EXPECT_NE(data->paths[0].arrow.tipX, kMekArrowOffScreen);
    guideframe::SavePathFrame("overview_junction_" + std::to_string(m), kWidth, kHeight, data->paths[0], {{b[0], b[1], 0xE0A000}});
    MEK_FreeMapViewObject(&data);
  }
  // Before the first point: the start, north up.
  tagMEKOVERVIEWREQUEST q = Request(kMekOverviewJunction);
  q.itemKey = -1;
  const tagMEKMAPOBJECT* o = MEK_GetOverviewMapObject(&q);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->centerX, r->journey[0].x);
  EXPECT_EQ(o->centerY, r->journey[0].y);
  EXPECT_EQ(o->angle, 0);
}

// The view asks for a junction overview with nothing but the kind and the
// point: the engine frames it in the junction screen the host set (engine
// parameter 1), with the junction on that screen.
TEST_F(Overview, JunctionOverviewWithoutARectangleTakesTheJunctionScreen) {
  constexpr int32_t kJunctionWidth = 320, kJunctionHeight = 200;
  guidetest::RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(guide::State()->StartGuide(r.get()), 1);
  ASSERT_EQ(MEK_SetParam(guide::kParamJunctionScreen, kJunctionWidth | kJunctionHeight << 16), 1);
  const int32_t m = Maneuvers(*r).front();
  tagMEKOVERVIEWREQUEST q{};
  q.kind = kMekOverviewJunction;
  q.itemKey = m;
  const tagMEKMAPOBJECT* o = MEK_GetOverviewMapObject(&q);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->screenRight - o->screenLeft, kJunctionWidth);
  EXPECT_EQ(o->screenBottom - o->screenTop, kJunctionHeight);
  const tagMEKGUIDEPOINT& p = r->points[m];
  int32_t s[2] = {};
  EXPECT_EQ(VIEW_WorldToScreen(p.shape[2 * p.lastShape], p.shape[2 * p.lastShape + 1], s, o, 0), 1);
  EXPECT_TRUE(s[0] >= 0 && s[0] <= kJunctionWidth && s[1] >= 0 && s[1] <= kJunctionHeight) << s[0] << "," << s[1];
  // Any other overview still needs a rectangle.
  q.kind = kMekOverviewRoute;
  EXPECT_EQ(MEK_GetOverviewMapObject(&q), nullptr);
}

TEST_F(Overview, StretchAndSlots) {
  guidetest::RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  guide::Guidance& g = *guide::State();
  ASSERT_EQ(g.StartGuide(r.get()), 1);
  tagMEKOVERVIEWREQUEST q = Request(kMekOverviewStretch);
  q.firstKey = 1;
  q.secondKey = 1;
  const tagMEKMAPOBJECT* o = MEK_GetOverviewMapObject(&q);
  ASSERT_NE(o, nullptr);
  const tagMEKGUIDEPOINT& p = r->points[1];
  for (int k = 0; k <= p.lastShape; ++k) EXPECT_TRUE(OnScreen(p.shape[2 * k], p.shape[2 * k + 1], *o));
  EXPECT_FALSE(OnScreen(r->journey[0].x, r->journey[0].y, *o)) << "the first leg lies outside the stretch";
  tagMEKOVERVIEWDATA* data = nullptr;
  ASSERT_EQ(MEK_GetOverview(&data, 0, 1, o), 1);
  ASSERT_EQ(data->pathCount, 1);
  int32_t end[2] = {};
  VIEW_WorldToScreen(p.shape[2 * p.lastShape], p.shape[2 * p.lastShape + 1], end, o, 0);
  EXPECT_NEAR(data->paths[0].arrow.tipX, end[0], 1) << "end arrow at the stretch's last point";
  EXPECT_NEAR(data->paths[0].arrow.tipY, end[1], 1);
  MEK_FreeMapViewObject(&data);

  q = Request(kMekOverviewSlots);
  o = MEK_GetOverviewMapObject(&q);
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(MEK_GetOverview(&data, 0, 1, o), 1);
  EXPECT_EQ(data->pathCount, 1) << "one route in the slots";
  MEK_FreeMapViewObject(&data);
  q = Request(kMekOverviewDiffer);
  EXPECT_EQ(MEK_GetOverviewMapObject(&q), nullptr) << "a single route differs from nothing";
}

TEST_F(Overview, RefusedRequestsAndHarmlessFrees) {
  MEK_FreeMapViewObject(nullptr);
  tagMEKOVERVIEWDATA* data = nullptr;
  MEK_FreeMapViewObject(&data);
  tagMEKOVERVIEWREQUEST q = Request(kMekOverviewRoute);
  EXPECT_EQ(MEK_GetOverviewMapObject(&q), nullptr) << "no guided route";
  EXPECT_EQ(MEK_GetOverviewMapObject(nullptr), nullptr);
  q.kind = 2;
  EXPECT_EQ(MEK_GetOverviewMapObject(&q), nullptr);
  tagMEKMAPOBJECT o{};
  o.kind = 2;
  EXPECT_EQ(MEK_GetOverview(&data, 1, 1, &o), 0);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(MEK_GetOverview(nullptr, 1, 1, &o), 0);
}

}  // namespace overview_test
