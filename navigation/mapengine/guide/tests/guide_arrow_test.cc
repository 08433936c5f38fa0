// Guide arrows at each junction of a simulated drive: the tip where the
// route runs forward metres past the junction (twice as far on level 10
// views), turned the way the maneuver turns, the shaft from back metres
// before it; the caller's count checked.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "comm/geometry.h"
#include "path_frame.h"
#include "views_fixture.h"

namespace guide_arrow_test {

using guideviews::ViewedDrive;

constexpr int32_t kWidth = 320, kHeight = 240;
constexpr int kRight = 74, kLeft = 78;

// A flat view of one level centred on a point.
tagMEKMAPOBJECT ViewAt(int32_t x, int32_t y, int level) {
  int32_t ux = 0, uy = 0;
  VIEW_GetLevelUnits(level, &ux, &uy);
  tagMEKMAPOBJECT o{};
  VIEW_BuildMapObject(x, y, 0, 0, kWidth, kHeight, ux, uy, -1, -1, kMekViewNorthUp, 0, 0.0, &o);
  return o;
}

// The point `metres` along a straight road from (x, y) towards (tx, ty),
// by the flat metres per unit.
void Along(int32_t x, int32_t y, int32_t tx, int32_t ty, double metres, int32_t* ox, int32_t* oy) {
  const double dx = (tx - x) * kMetresPerUnitX, dy = (ty - y) * kMetresPerUnitY;
  const double share = metres / std::hypot(dx, dy);
  *ox = x + int32_t(std::lround((tx - x) * share));
  *oy = y + int32_t(std::lround((ty - y) * share));
}

TEST_F(ViewedDrive, ArrowsPointAlongEachTurn) {
  guidetest::RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(guide::State()->StartGuide(r.get()), 1);
  const std::vector<int32_t> maneuvers = Maneuvers(*r);
  ASSERT_EQ(maneuvers.size(), 2u);
  std::set<int32_t> seen;
  Drive(r.get(), [&](const tagMEKGUIDEINFO& info) {
    const int32_t m = info.maneuverPoint;
    if (std::count(maneuvers.begin(), maneuvers.end(), m) == 0 || seen.count(m) != 0 || info.maneuverDistance > 150) {
      return true;
    }
    seen.insert(m);
    SCOPED_TRACE("junction at point " + std::to_string(m));
    const tagMEKGUIDEPOINT& here = r->points[m];
    const tagMEKGUIDEPOINT& next = r->points[m + 1];
    int32_t jx = 0, jy = 0;
    guideviews::JunctionOf(here, &jx, &jy);
    for (int level : {11, 10}) {
      SCOPED_TRACE("level " + std::to_string(level));
      const tagMEKMAPOBJECT o = ViewAt(jx, jy, level);
      EXPECT_EQ(VIEW_GetScaleLevel(&o), level);
      const double scale = level == 10 ? 2 : 1;
      tagMEKGUIDEARROW* arrows = nullptr;
      EXPECT_EQ(MEK_GetGuideArrow(&arrows, 1, 40, 10, &o), 1);
      if (arrows == nullptr) return false;
      const tagMEKGUIDEARROW& a = arrows[0];
      // The tip: forward metres along the next road.
      int32_t tx = 0, ty = 0, tip[2] = {};
      Along(next.shape[0], next.shape[1], next.shape[2], next.shape[3], 10 * scale, &tx, &ty);
      EXPECT_EQ(VIEW_WorldToScreen(tx, ty, tip, &o, 0), 1);
      EXPECT_NEAR(a.tipX, tip[0], 2);
      EXPECT_NEAR(a.tipY, tip[1], 2);
      // The shaft begins back metres before the junction on the road driven.
      const int u = here.lastShape;
      int32_t bx = 0, by = 0, tail[2] = {};
      Along(jx, jy, here.shape[2 * u - 2], here.shape[2 * u - 1], 40 * scale, &bx, &by);
      EXPECT_EQ(VIEW_WorldToScreen(bx, by, tail, &o, 0), 1);
      EXPECT_GE(a.partCount, 2) << "the road driven and the road taken";
      if (a.partCount < 2) return false;
      EXPECT_NEAR(a.parts[0].points[0], tail[0], 2);
      EXPECT_NEAR(a.parts[0].points[1], tail[1], 2);
      // Turned as the maneuver turns: the approach's screen direction plus 90
      // degrees for a left turn, minus 90 for a right one.
      int32_t j[2] = {};
      VIEW_WorldToScreen(jx, jy, j, &o, 0);
      const double approach = std::atan2(double(tail[1]) - j[1], double(j[0]) - tail[0]) * 180 / M_PI;
      const int turn = here.maneuver == kLeft ? 90 : here.maneuver == kRight ? -90 : 0;
      EXPECT_NE(turn, 0) << "code " << int(here.maneuver);
      const double expected = std::fmod(approach + turn + 720, 360);
      double diff = std::fabs(a.tipAngle - expected);
      diff = std::min(diff, 360 - diff);
      EXPECT_LT(diff, 3) << "tip angle " << a.tipAngle << ", expected " << expected;
      tagMEKPATHOBJECT shown{};
      shown.arrow = a;
      guideframe::SavePathFrame("arrow_point" + std::to_string(m) + "_level" + std::to_string(level), kWidth, kHeight,
                                shown, {{tip[0], tip[1], 0xE02020}, {j[0], j[1], 0xE0A000}});
    }
    return true;
  });
  EXPECT_EQ(seen.size(), 2u);
}

// The caller's count, and an arrow list with no junction left ahead.
TEST_F(ViewedDrive, ArrowCountChecked) {
  guidetest::RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  int32_t jx = 0, jy = 0;
  guideviews::JunctionOf(r->points[0], &jx, &jy);
  const tagMEKMAPOBJECT o = ViewAt(jx, jy, 9);
  tagMEKGUIDEARROW* arrows = nullptr;
  EXPECT_EQ(MEK_GetGuideArrow(&arrows, 1, 40, 10, &o), 0) << "not guiding";
  EXPECT_EQ(arrows, nullptr);
  ASSERT_EQ(guide::State()->StartGuide(r.get()), 1);
  for (int32_t n : {0, -1, r->pointCount + 1, INT32_MAX}) {
    EXPECT_EQ(MEK_GetGuideArrow(&arrows, n, 40, 10, &o), 0) << n;
    EXPECT_EQ(arrows, nullptr);
  }
  EXPECT_EQ(MEK_GetGuideArrow(&arrows, r->pointCount, 40, 10, &o), 2) << "both junctions ahead";
  ASSERT_NE(arrows, nullptr);
  EXPECT_EQ(MEK_GetGuideArrow(nullptr, 1, 40, 10, &o), 0);
  EXPECT_EQ(MEK_GetGuideArrow(&arrows, 1, 40, 10, nullptr), 0);
  // Past the last junction, on the last street: no arrow is left to give.
  const int32_t destination = r->pointCount - 1;
  Drive(r.get(), [&](const tagMEKGUIDEINFO& info) { return info.maneuverPoint != destination; });
  ASSERT_EQ(guide::State()->Info().maneuverPoint, destination);
  EXPECT_EQ(MEK_GetGuideArrow(&arrows, r->pointCount, 40, 10, &o), 0) << "no junction ahead";
  EXPECT_EQ(arrows, nullptr);
}

// A shaft longer than the road driven to the junction goes back over the
// earlier points to the route's start; a route, point or view that is not
// there gives no arrow.
TEST_F(ViewedDrive, ArrowShaftsAndArrowsOfNothing) {
  guidetest::RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(guide::State()->StartGuide(r.get()), 1);
  const std::vector<int32_t> maneuvers = Maneuvers(*r);
  ASSERT_FALSE(maneuvers.empty());
  const int32_t m = maneuvers.back();  // with earlier points to go back over
  int32_t jx = 0, jy = 0;
  guideviews::JunctionOf(r->points[m], &jx, &jy);
  const int32_t sx = r->points[0].shape[0], sy = r->points[0].shape[1];
  // The closest view around the junction that shows the start.
  tagMEKMAPOBJECT o{};
  int32_t start[2] = {-1, -1};
  for (int level = 12; level >= 0; --level) {
    o = ViewAt(jx, jy, level);
    if (VIEW_WorldToScreen(sx, sy, start, &o, 0) == 1 && start[0] > 0 && start[0] < kWidth && start[1] > 0 &&
        start[1] < kHeight) {
      break;
    }
  }
  ASSERT_GT(start[0], 0) << "no view shows the start and the junction";
  tagMEKGUIDEARROW arrow{};
  ASSERT_GT(GUIDE_BuildArrow(r.get(), &arrow, m, 1000000, 10, &o), 0);
  EXPECT_NEAR(arrow.parts[0].points[0], start[0], 1);
  EXPECT_NEAR(arrow.parts[0].points[1], start[1], 1);
  GUIDE_FreeArrow(&arrow);

  struct Case {
    const char* name;
    const tagMEKROUTE* route;
    int32_t point;
    const tagMEKMAPOBJECT* view;
  } const cases[] = {
      {"no route", nullptr, m, &o},
      {"no view", r.get(), m, nullptr},
      {"point -1", r.get(), -1, &o},
      {"point past the last", r.get(), r->pointCount, &o},
  };
  for (const Case& c : cases) {
    arrow.partCount = 5;
    EXPECT_EQ(GUIDE_BuildArrow(c.route, &arrow, c.point, 40, 10, c.view), 0) << c.name;
    EXPECT_EQ(arrow.partCount, 0) << c.name;
    EXPECT_EQ(arrow.parts, nullptr) << c.name;
    EXPECT_EQ(arrow.tipX, kMekArrowOffScreen) << c.name;
  }
  EXPECT_EQ(GUIDE_BuildArrow(r.get(), nullptr, m, 40, 10, &o), 0);
}

}  // namespace guide_arrow_test
