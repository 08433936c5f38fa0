// The overviews that follow a drive or a choice: what remains of the guided
// route once the car has turned the first corner, and the stretch where two
// slot routes part, over routes planned on the synthetic city and held in
// guidance's slots through the exports.
#include <gtest/gtest.h>

#include "path_frame.h"
#include "views_fixture.h"

namespace overview_remaining_test {

using guideviews::ViewedDrive;

constexpr int32_t kWidth = 480, kHeight = 272;

tagMEKOVERVIEWREQUEST Request(int32_t kind, int32_t whole) {
  tagMEKOVERVIEWREQUEST q{};
  q.kind = kind;
  q.flag = whole;
  q.screen[2] = kWidth;
  q.screen[3] = kHeight;
  return q;
}

bool OnScreen(int32_t x, int32_t y, const tagMEKMAPOBJECT& o) {
  int32_t s[2] = {};
  return VIEW_WorldToScreen(x, y, s, &o, 0) == 1 && s[0] >= 0 && s[0] <= kWidth && s[1] >= 0 && s[1] <= kHeight;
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
    tagMEKOVERVIEWREQUEST q = Request(kMekOverviewRoute, c.whole);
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
  tagMEKOVERVIEWREQUEST q = Request(kMekOverviewDiffer, 0);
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

}  // namespace overview_remaining_test
