// 3D views: path objects and guide arrows carry ground lines (three floats a
// point) beside their screen lines in perspective views above level 7 and at
// any level while the free camera is on, and none in flat views; every route vertex the
// camera sees is a ground vertex of a line where the view puts it.
#include <gtest/gtest.h>

#include <cmath>

#include "guide/map_views.h"
#include "views_fixture.h"

namespace ground_lines_test {

using guideviews::ViewedDrive;

constexpr int32_t kWidth = 320, kHeight = 240;
constexpr int kFreeCameraParam = 85;

tagMEKMAPOBJECT ViewAt(int32_t x, int32_t y, int level, int mode, int angle = 0) {
  int32_t ux = 0, uy = 0;
  VIEW_GetLevelUnits(level, &ux, &uy);
  tagMEKMAPOBJECT o{};
  VIEW_BuildMapObject(x, y, 0, 0, kWidth, kHeight, ux, uy, -1, -1, mode, 0, double(angle), &o);
  return o;
}

// The ground vertex the view gives one world point.
bool GroundOf(int32_t x, int32_t y, const tagMEKMAPOBJECT& o, float out[3]) {
  int32_t turned[2] = {x, y};
  float* ground = nullptr;
  int32_t n = 0;
  VIEW_ProjectPointsF(turned, 1, &ground, &n, &o);
  if (ground == nullptr || n != 1) return false;
  std::copy(ground, ground + 3, out);
  return true;
}

bool OnGroundLine(const tagMEKPATHLINE3D* lines, int32_t count, const float v[3]) {
  for (int32_t i = 0; i < count; ++i) {
    for (int32_t k = 0; k < lines[i].pointCount; ++k) {
      const float* p = lines[i].points + 3 * k;
      if (std::fabs(p[0] - v[0]) < 0.5f && std::fabs(p[2] - v[2]) < 0.5f && p[1] == 0.0f) return true;
    }
  }
  return false;
}

TEST_F(ViewedDrive, GroundLinesInThreeDViews) {
  guidetest::RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(guide::State()->StartGuide(r.get()), 1);
  const std::vector<int32_t> maneuvers = Maneuvers(*r);
  ASSERT_EQ(maneuvers.size(), 2u);
  const int32_t m = maneuvers[0];
  int32_t jx = 0, jy = 0;
  guideviews::JunctionOf(r->points[m], &jx, &jy);

  struct Case {
    const char* what;
    int level, mode;
    bool freeCamera, ground;
  };
  const Case cases[] = {{"flat", 9, kMekViewNorthUp, false, false},
                        {"perspective at level 7", 7, kMekView3D, false, false},
                        {"perspective at level 9", 9, kMekView3D, false, true},
                        {"perspective at level 7 with the free camera", 7, kMekView3D, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VIEW_SetParam(kFreeCameraParam, c.freeCamera ? 1 : 0);
    const tagMEKMAPOBJECT o = ViewAt(jx, jy, c.level, c.mode, 30);
    tagMEKPATHOBJECT path;
    ASSERT_GT(MEK_GetPathObject(r.get(), &path, &o), 0);
    tagMEKGUIDEARROW own{};
    ASSERT_GT(GUIDE_BuildArrow(r.get(), &own, m, 40, 10, &o), 0);
    const tagMEKGUIDEARROW* arrow = &own;
    if (!c.ground) {
      EXPECT_EQ(path.line3DCount, 0);
      EXPECT_EQ(path.lines3D, nullptr);
      EXPECT_EQ(arrow->partCount3D, 0);
      EXPECT_EQ(arrow->parts3D, nullptr);
      EXPECT_EQ(arrow->tip3D[0], -20.0f);
    } else {
      EXPECT_GT(path.line3DCount, 0);
      EXPECT_LE(path.line3DCount, path.lineCount + 17);
      // The junction and the route's vertices near it.
      int seen = 0;
      for (int32_t i = std::max(m - 1, 0); i <= std::min(m + 1, r->pointCount - 1); ++i) {
        const tagMEKGUIDEPOINT& q = r->points[i];
        for (int k = 0; k <= q.lastShape; ++k) {
          int32_t s[2];
          if (VIEW_WorldToScreen(q.shape[2 * k], q.shape[2 * k + 1], s, &o, 0) != 1) continue;
          float v[3];
          ASSERT_TRUE(GroundOf(q.shape[2 * k], q.shape[2 * k + 1], o, v));
          EXPECT_TRUE(OnGroundLine(path.lines3D, path.line3DCount, v)) << "point " << i << " vertex " << k;
          ++seen;
        }
      }
      EXPECT_GE(seen, 1);
      ASSERT_GT(arrow->partCount3D, 0);
      EXPECT_LE(arrow->partCount3D, 32);
      // The tip is the stretch's end: a ground vertex on the arrow's last part.
      const tagMEKPATHLINE3D& last = arrow->parts3D[arrow->partCount3D - 1];
      const float* end = last.points + 3 * (last.pointCount - 1);
      EXPECT_FLOAT_EQ(arrow->tip3D[0], end[0]);
      EXPECT_FLOAT_EQ(arrow->tip3D[2], end[2]);
      const float* before = last.points + 3 * (last.pointCount - 2);
      const double want = std::atan2(double(end[2]) - before[2], double(before[0]) - end[0]) * 180 / M_PI;
      EXPECT_NEAR(std::remainder(arrow->angle3D - want, 360.0), 0.0, 1.0);
    }
    GUIDE_FreeArrow(&own);
    MEK_FreePathObject(&path);
    EXPECT_EQ(path.lines3D, nullptr);
  }
  VIEW_SetParam(kFreeCameraParam, 0);
}

}  // namespace ground_lines_test
