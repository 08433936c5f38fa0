// Overview map objects and their drawing data over routes planned on the
// synthetic city: the whole route framing every journey point, the junction
// overview turned to each junction's approach, a stretch of points, the slot
// routes; freeing twice or before any was made; what remains of the route
// once the car has turned the first corner, and the stretch where two slot
// routes held through the exports part.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>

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

// A route overview of the whole route (whole 1) or of what remains (0).
tagMEKOVERVIEWREQUEST Whole(int32_t kind, int32_t whole) {
  tagMEKOVERVIEWREQUEST q = Request(kind);
  q.flag = whole;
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

// The first street's last stretch before the corner bent to a short step
// (60 units west and south of the corner, under 100 units both ways): the
// junction overview turns the longer stretch before it up the screen.
TEST_F(Overview, AShortLastStepTurnsTheStretchBeforeIt) {
  const mapwriter::CityRoad& north = Road(116.29, 39.85, 116.29, 39.88);
  for (mapwriter::GuideRoadRecord& g : guide_) {
    if (g.guideRoad != static_cast<uint32_t>(north.countryId)) continue;
    const mapwriter::Point corner = g.shape.back();
    g.shape.insert(g.shape.end() - 1, mapwriter::Point{corner.x - 60, corner.y - 60});
  }
  mapwriter::WriteGuideData(root_, {city_.areaFolder}, guide_);
  guidetest::RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(guide::State()->StartGuide(r.get()), 1);
  const tagMEKGUIDEPOINT& p = r->points[0];
  const int u = p.lastShape;
  ASSERT_GE(u, 2);
  ASSERT_EQ(p.shape[2 * u] - p.shape[2 * u - 2], 60);
  tagMEKOVERVIEWREQUEST q = Request(kMekOverviewJunction);
  q.itemKey = 0;
  const tagMEKMAPOBJECT* o = MEK_GetOverviewMapObject(&q);
  ASSERT_NE(o, nullptr);
  int32_t a[2] = {}, b[2] = {};
  VIEW_WorldToScreen(p.shape[2 * u - 4], p.shape[2 * u - 3], a, o, 0);
  VIEW_WorldToScreen(p.shape[2 * u - 2], p.shape[2 * u - 1], b, o, 0);
  const double up = std::atan2(double(a[1]) - b[1], double(b[0]) - a[0]) * 180 / M_PI;
  EXPECT_NEAR(up, 90, 3) << "the stretch before the short step, on the screen";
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

// A rectangle from one end of int to the other, as the first or as the
// second of the request: its sides are held at INT_MAX, and the overview is
// framed on that screen.
TEST_F(Overview, RectanglesAcrossTheWholeIntRangeHoldTheirSides) {
  guidetest::RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(guide::State()->StartGuide(r.get()), 1);
  for (const bool second : {false, true}) {
    SCOPED_TRACE(second ? "second rectangle" : "first rectangle");
    tagMEKOVERVIEWREQUEST q{};
    q.kind = kMekOverviewRoute;
    q.flag = 1;
    int32_t* rect = second ? q.screen2 : q.screen;
    rect[0] = rect[1] = INT32_MIN;
    rect[2] = rect[3] = INT32_MAX;
    const tagMEKMAPOBJECT* o = MEK_GetOverviewMapObject(&q);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(int64_t{o->screenRight} - o->screenLeft, INT32_MAX);
    EXPECT_EQ(int64_t{o->screenBottom} - o->screenTop, INT32_MAX);
  }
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

// The last journey record set: the destination.
const tagMEKBINDROAD& Destination(const tagMEKROUTE& r) {
  int d = 0;
  for (int k = 0; k < 7; ++k) d = r.journey[k].x > 0 ? k : d;
  return r.journey[d];
}

int32_t LinesAhead(const tagMEKPATHOBJECT& path, bool ahead) {
  int32_t n = 0;
  for (int32_t i = 0; i < path.lineCount; ++i) n += ((path.lines[i].flags & kMekPathAhead) != 0) == ahead;
  return n;
}

class RemainingOverview : public ViewedDrive {
 protected:
  // The three-leg route guided from the slots, driven until the car is on
  // the second leg (the street east after the first corner).
  tagMEKROUTE* GuidedPastTheFirstCorner() {
    guidetest::RoutePtr planned = ThreeLegs();
    if (planned == nullptr) return nullptr;
    tagMEKROUTE* r = planned.release();
    EXPECT_EQ(MEK_AddGuideRoute(r), 1);
    EXPECT_EQ(MEK_StartGuide(r), 1);
    const int32_t eastLeg = Maneuvers(*r).front() + 1;
    Drive(r, [&](const tagMEKGUIDEINFO&) { return guide::State()->Progress().currentPoint < eastLeg; });
    EXPECT_EQ(guide::State()->Progress().currentPoint, eastLeg);
    return r;
  }
};

// Kind 1 over the same drive, whole (flag 1) and remaining (flag 0), each
// with and without the driven part in its drawing data.
TEST_F(RemainingOverview, FramesWhatIsLeftOfTheRoute) {
  tagMEKROUTE* r = GuidedPastTheFirstCorner();
  ASSERT_NE(r, nullptr);
  const tagMEKGUIDEPOINT& firstLeg = r->points[0];
  const tagMEKBINDROAD& destination = Destination(*r);
  const int32_t carX = guide::State()->Progress().x, carY = guide::State()->Progress().y;
  struct Case {
    const char* name;
    int32_t whole, withDriven;
    bool startShown;
    int32_t drivenLines;  // -1: some
  };
  const Case cases[] = {
      {"whole", 1, 1, true, -1},
      {"whole_ahead_only", 1, 0, true, 0},
      {"remaining", 0, 1, false, -1},
      {"remaining_ahead_only", 0, 0, false, 0},
  };
  int32_t wholeLevel = -1, remainingLevel = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tagMEKOVERVIEWREQUEST q = Whole(kMekOverviewRoute, c.whole);
    const tagMEKMAPOBJECT* o = MEK_GetOverviewMapObject(&q);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->kind, kMekOverviewRoute);
    EXPECT_EQ(OnScreen(r->journey[0].x, r->journey[0].y, *o), c.startShown) << "the start";
    EXPECT_EQ(OnScreen(firstLeg.shape[0], firstLeg.shape[1], *o), c.startShown) << "the driven first leg's start";
    EXPECT_TRUE(OnScreen(destination.x, destination.y, *o)) << "the destination";
    EXPECT_TRUE(OnScreen(carX, carY, *o)) << "the car";
    for (int32_t i = 1; i < r->pointCount; ++i) {
      const tagMEKGUIDEPOINT& p = r->points[i];
      EXPECT_TRUE(OnScreen(p.shape[2 * p.lastShape], p.shape[2 * p.lastShape + 1], *o)) << "point " << i;
    }
    (c.whole ? wholeLevel : remainingLevel) = VIEW_GetScaleLevel(o);
    tagMEKOVERVIEWDATA* data = nullptr;
    ASSERT_EQ(MEK_GetOverview(&data, 0, c.withDriven, o), 1);
    ASSERT_EQ(data->pathCount, 1);
    const tagMEKPATHOBJECT& path = data->paths[0];
    EXPECT_GT(LinesAhead(path, true), 0);
    if (c.drivenLines < 0) {
      EXPECT_GT(LinesAhead(path, false), 0) << "the driven part";
    } else {
      EXPECT_EQ(LinesAhead(path, false), c.drivenLines) << "the driven part left out";
    }
    EXPECT_NEAR(data->car.screenX, kWidth / 2, kWidth / 2);
    EXPECT_NEAR(data->car.screenY, kHeight / 2, kHeight / 2);
    guideframe::SavePathFrame(std::string("overview_") + c.name, kWidth, kHeight, path,
                              {{data->car.screenX, data->car.screenY, 0xE02020}});
    MEK_FreeMapViewObject(&data);
  }
  EXPECT_GT(remainingLevel, wholeLevel) << "what remains is shown closer";
}

class DifferOverview : public ViewedDrive {
 protected:
  // Both routes start up the first street and end on the last one; the
  // first turns east at the first corner, the second goes on north through
  // a waypoint and turns east a corner later.
  void HoldTwoRoutes(tagMEKROUTE** first, tagMEKROUTE** second) {
    const mapwriter::CityRoad& north = Road(116.29, 39.85, 116.29, 39.88);
    const tagMEKBINDROAD start = On(north, 0, 0.05);
    const tagMEKBINDROAD end = On(Road(116.33, 39.88, 116.33, 39.91), 0, 0.7);
    const tagMEKBINDROAD onNorth = On(Road(116.29, 39.88, 116.29, 39.91), 0, 0.5);
    guidetest::RoutePtr a = Plan(guideviews::kShortestKind, {start, end});
    guidetest::RoutePtr b = Plan(guideviews::kShortestKind, {start, onNorth, end});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    *first = a.release();
    *second = b.release();
    ASSERT_EQ(MEK_AddGuideRoute(*first), 1);
    ASSERT_EQ(MEK_AddGuideRoute(*second), 1);
  }
};

// Kind 8 frames the roads the two routes do not share: the parting streets
// are on the screen, the common first street's start and the common last
// street's far end are not; its drawing data holds both routes, the guided
// one first.
TEST_F(DifferOverview, FramesWhereTheFirstTwoSlotRoutesPart) {
  tagMEKROUTE *a = nullptr, *b = nullptr;
  HoldTwoRoutes(&a, &b);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(MEK_StartGuide(a), 1);
  tagMEKOVERVIEWREQUEST q = Request(kMekOverviewDiffer);
  const tagMEKMAPOBJECT* o = MEK_GetOverviewMapObject(&q);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->kind, kMekOverviewDiffer);
  EXPECT_EQ(MEK_GetCurOverviewMapObject(kMekOverviewDiffer), o);
  EXPECT_EQ(MEK_GetCurOverviewMapObject(kMekOverviewRoute), nullptr);
  ASSERT_GE(a->pointCount, 3);
  ASSERT_GE(b->pointCount, 4);
  struct Case {
    const char* name;
    int32_t x, y;
    bool shown;
  };
  const Case cases[] = {
      {"the first route's corner east", a->points[1].shape[0], a->points[1].shape[1], true},
      {"the second route's corner east",
       b->points[b->pointCount - 2].shape[0], b->points[b->pointCount - 2].shape[1], true},
      {"the common start", a->journey[0].x, a->journey[0].y, false},
      {"the common first street's start", a->points[0].shape[0], a->points[0].shape[1], false},
  };
  for (const Case& c : cases) EXPECT_EQ(OnScreen(c.x, c.y, *o), c.shown) << c.name;
  // The whole stretch of each route between the common roads.
  for (const tagMEKROUTE* r : {a, b}) {
    for (int32_t i = 1; i + 1 < r->pointCount; ++i) {
      const tagMEKGUIDEPOINT& p = r->points[i];
      for (int k = 0; k <= p.lastShape; ++k) EXPECT_TRUE(OnScreen(p.shape[2 * k], p.shape[2 * k + 1], *o)) << i;
    }
  }
  tagMEKOVERVIEWDATA* data = nullptr;
  ASSERT_EQ(MEK_GetOverview(&data, 0, 1, o), 1);
  EXPECT_EQ(data->kind, kMekOverviewDiffer);
  ASSERT_EQ(data->pathCount, 2);
  EXPECT_GT(data->paths[0].lineCount, 0);
  EXPECT_GT(data->paths[1].lineCount, 0);
  guideframe::SavePathFrame("overview_differ_first", kWidth, kHeight, data->paths[0]);
  guideframe::SavePathFrame("overview_differ_second", kWidth, kHeight, data->paths[1]);
  MEK_FreeMapViewObject(&data);

  // Routes that do not part: the same route twice differs nowhere.
  ASSERT_EQ(MEK_StopGuide(), a);
  ASSERT_EQ(MEK_DelGuideRoute(b), 1);
  guidetest::RoutePtr again = ThreeLegs();
  ASSERT_NE(again, nullptr);
  tagMEKROUTE* same = again.release();
  ASSERT_EQ(MEK_AddGuideRoute(same), 1);
  EXPECT_EQ(MEK_GetOverviewMapObject(&q), nullptr) << "two routes over the same roads";
}

}  // namespace overview_test
