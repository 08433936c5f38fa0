// Path objects: the guided route at each junction of a simulated drive over
// the synthetic city, every route vertex in the view where the view engine
// puts it and split at the car; the whole route with its journey and
// maneuver icons; a route longer than the buffers cut, never overrun; freeing
// twice or before any was made.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "path_frame.h"
#include "views_fixture.h"

namespace path_object_test {

using guideviews::LineThrough;
using guideviews::ViewedDrive;

// Checks the path objects made from a route and a map view by projecting the route's own
// coordinates through the same view and comparing pixels. The tests get a route from the fixture
// or build one by hand, fit a map object around it, ask for the path object, compare its lines and
// icons, and free it. Some pass a null route, which stands for the guided one and so needs
// StartGuide first. Comparisons of projected points allow one pixel of rounding.
constexpr int32_t kWidth = 320, kHeight = 240;
// The view clips a little outside the screen.
constexpr int32_t kClipMargin = 8;

// Lets a map object be released on every way out of a test, including the early return of a failed
// ASSERT.
struct MapObjectFree {
  void operator()(tagMEKMAPOBJECT* o) const { MEK_DestroyMapObject(o); }
};
using MapObjectPtr = std::unique_ptr<tagMEKMAPOBJECT, MapObjectFree>;

// The rectangle runs smallest x, smallest y, largest x, largest y. A route's bound holds its y
// values the other way round, so callers pass elements 0, 3, 2, 1. The result can be null and is
// checked by the callers.
MapObjectPtr Fitted(const std::array<int32_t, 4>& rect, int32_t width = kWidth, int32_t height = kHeight) {
  return MapObjectPtr(MEK_CreateMapObject(1, width, height, 0, rect.data()));
}

// Each line needs two points or more, none equal to the one before it, and none more than the clip
// margin outside the screen: with a right edge at 320, x = 328 passes and 329 fails. The ASSERT
// leaves only this helper, so the calling test goes on.
void ExpectOnScreen(const tagMEKPATHOBJECT& path, const tagMEKMAPOBJECT& o) {
  for (int32_t i = 0; i < path.lineCount; ++i) {
    const tagMEKPATHLINE& l = path.lines[i];
    ASSERT_GE(l.pointCount, 2);
    for (int32_t k = 0; k < l.pointCount; ++k) {
      EXPECT_TRUE(l.points[2 * k] >= o.screenLeft - kClipMargin && l.points[2 * k] <= o.screenRight + kClipMargin &&
                  l.points[2 * k + 1] >= o.screenTop - kClipMargin && l.points[2 * k + 1] <= o.screenBottom + kClipMargin)
          << "line " << i << " point " << k << " at " << l.points[2 * k] << ", " << l.points[2 * k + 1];
      if (k > 0) {
        EXPECT_FALSE(l.points[2 * k] == l.points[2 * k - 2] && l.points[2 * k + 1] == l.points[2 * k - 1])
            << "repeated point in line " << i;
      }
    }
  }
}

TEST_F(ViewedDrive, PathObjectsAtEachJunction) {
  guidetest::RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  guide::Guidance& g = *guide::State();
  ASSERT_EQ(g.StartGuide(r.get()), 1);
  const std::vector<int32_t> maneuvers = Maneuvers(*r);
  ASSERT_EQ(maneuvers.size(), 2u);
  std::set<int32_t> seen;
  Drive(r.get(), [&](const tagMEKGUIDEINFO& info) {
    const int32_t m = info.maneuverPoint;
    // Takes one fix for each maneuver, 40 to 120 before it, so that the car is still short of the
    // junction when the lines are compared. Other fixes just let the drive go on.
    if (std::count(maneuvers.begin(), maneuvers.end(), m) == 0 || seen.count(m) != 0 || info.maneuverDistance > 120 || info.maneuverDistance < 40) return true;
    seen.insert(m);
    SCOPED_TRACE("junction at point " + std::to_string(m));
    int32_t jx = 0, jy = 0;
    guideviews::JunctionOf(r->points[m], &jx, &jy);
    MapObjectPtr o = Fitted(Around(jx, jy, 2500));
    EXPECT_NE(o, nullptr);
    // An ASSERT returns void and cannot be used in a lambda that returns bool, so the null check
    // is an EXPECT followed by an explicit return.
    if (o == nullptr) return false;
    tagMEKPATHOBJECT path;
    const int n = MEK_GetPathObject(nullptr, &path, o.get());
    EXPECT_GT(n, 0);
    EXPECT_EQ(n, path.lineCount);
    ExpectOnScreen(path, *o);

    // The car's point in two pieces meeting at the car.
    const guide::ProgressState& p = g.Progress();
    int32_t car[2] = {};
    EXPECT_EQ(VIEW_WorldToScreen(p.x, p.y, car, o.get(), 0), 1);
    std::vector<const tagMEKPATHLINE*> split;
    for (int32_t i = 0; i < path.lineCount; ++i) {
      if ((path.lines[i].flags & kMekPathOnCarPoint) != 0) split.push_back(&path.lines[i]);
    }
    EXPECT_EQ(split.size(), 2u);
    if (split.size() == 2) {
      // Lines come in route order, so the driven piece is first. It must end at the car and the
      // piece ahead must start there: with 3 points, the driven piece's last x and y are at
      // indices 4 and 5.
      const tagMEKPATHLINE& driven = *split[0];
      const tagMEKPATHLINE& ahead = *split[1];
      EXPECT_EQ(driven.flags & kMekPathAhead, 0);
      EXPECT_NE(ahead.flags & kMekPathAhead, 0);
      EXPECT_NEAR(driven.points[2 * driven.pointCount - 2], car[0], 1);
      EXPECT_NEAR(driven.points[2 * driven.pointCount - 1], car[1], 1);
      EXPECT_NEAR(ahead.points[0], car[0], 1);
      EXPECT_NEAR(ahead.points[1], car[1], 1);
    }
    // Every vertex of the route inside the view lies on a line, ahead of the
    // car exactly when the route reaches it after the car.
    int vertices = 0;
    for (int32_t i = 0; i < r->pointCount; ++i) {
      const tagMEKGUIDEPOINT& q = r->points[i];
      for (int k = 0; k <= q.lastShape; ++k) {
        int32_t s[2] = {};
        if (VIEW_WorldToScreen(q.shape[2 * k], q.shape[2 * k + 1], s, o.get(), 0) != 1) continue;
        // Vertices within 2 pixels of the screen's edge are left out of the comparison; x from 2
        // to 318 and y from 2 to 238 remain.
        if (s[0] < 2 || s[1] < 2 || s[0] > kWidth - 2 || s[1] > kHeight - 2) continue;
        ++vertices;
        const tagMEKPATHLINE* l = LineThrough(path, s[0], s[1]);
        EXPECT_NE(l, nullptr) << "point " << i << " vertex " << k << " at " << s[0] << ", " << s[1];
        // The car is between vertices segment and segment + 1 of its current point. With segment
        // 3, vertices 0 to 3 are behind it and 4 onwards ahead.
        const bool ahead = i > p.currentPoint || (i == p.currentPoint && k > p.segment);
        // The first vertex past the car must lie on a line, but which piece that line belongs to
        // is not checked.
        if (l != nullptr && (i != p.currentPoint || k != p.segment + 1)) {
          EXPECT_EQ((l->flags & kMekPathAhead) != 0, ahead) << "point " << i << " vertex " << k;
        }
      }
    }
    // Keeps the loop above from passing without having compared anything.
    EXPECT_GE(vertices, 2);
    int32_t junction[2] = {};
    VIEW_WorldToScreen(jx, jy, junction, o.get(), 0);
    const tagMEKPATHLINE* at = LineThrough(path, junction[0], junction[1]);
    EXPECT_TRUE(at != nullptr && (at->flags & kMekPathAhead) != 0) << "the junction lies ahead";
    guideframe::SavePathFrame("path_junction_" + std::to_string(m), kWidth, kHeight, path,
                              {{car[0], car[1], 0xE02020}, {junction[0], junction[1], 0xE0A000}});
    MEK_FreePathObject(&path);
    return true;
  });
  EXPECT_EQ(seen.size(), 2u) << "a path object at each junction";
}

TEST_F(ViewedDrive, WholeRouteWithItsIcons) {
  // The start 400 m east of its road: a connector joins it to the route.
  const tagMEKBINDROAD start = On(Road(116.29, 39.85, 116.29, 39.88), 0, 0.05, 4000, 0);
  const tagMEKBINDROAD end = On(Road(116.33, 39.88, 116.33, 39.91), 0, 0.7);
  guidetest::RoutePtr r = Plan(guideviews::kShortestKind, {start, end});
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(guide::State()->StartGuide(r.get()), 1);
  constexpr int32_t kMargin = 3000;
  // The margin widens the route's bounds on all four sides, which leaves room around the route for
  // what lies beside it.
  MapObjectPtr o = Fitted({r->bound[0] - kMargin, r->bound[3] - kMargin, r->bound[2] + kMargin, r->bound[1] + kMargin},
                          480, 272);
  ASSERT_NE(o, nullptr);
  ASSERT_LT(VIEW_GetScaleLevel(o.get()), 7) << "a view far enough for maneuver icons";
  tagMEKPATHOBJECT path;
  ASSERT_GT(MEK_GetPathObject(r.get(), &path, o.get()), 0);
  ExpectOnScreen(path, *o);
  EXPECT_EQ(path.planKind, r->planKind);
  // Icons where the journey records and the junctions project.
  auto expectIcon = [&](int32_t kind, int32_t x, int32_t y) {
    int32_t s[2] = {};
    ASSERT_EQ(VIEW_WorldToScreen(x, y, s, o.get(), 0), 1);
    // Counts matches instead of stopping at the first, so an icon listed twice fails as well as a
    // missing one.
    int found = 0;
    for (int32_t i = 0; i < path.iconCount; ++i) {
      found += path.icons[i].kind == kind && std::abs(path.icons[i].screenX - s[0]) <= 1 &&
               std::abs(path.icons[i].screenY - s[1]) <= 1;
    }
    EXPECT_EQ(found, 1) << "icon kind " << kind << " at " << s[0] << ", " << s[1];
  };
  expectIcon(kMekIconStart, r->journey[0].x, r->journey[0].y);
  int destination = 0;
  // Ends on the last journey slot whose x is positive: if slots 0 and 6 are filled, the result is
  // 6.
  for (int k = 0; k < 7; ++k) destination = r->journey[k].x > 0 ? k : destination;
  expectIcon(kMekIconDestination, r->journey[destination].x, r->journey[destination].y);
  std::vector<int32_t> maneuvers = Maneuvers(*r);
  for (int32_t m : maneuvers) {
    int32_t x = 0, y = 0;
    guideviews::JunctionOf(r->points[m], &x, &y);
    expectIcon(kMekIconManeuver, x, y);
  }
  // One start, one destination and one icon for each maneuver; together with the position checks
  // this rules out extra icons.
  EXPECT_EQ(path.iconCount, 2 + int32_t(maneuvers.size()));
  // The start connector joins the start to the route, ahead of the car at the start.
  int32_t from[2] = {}, to[2] = {};
  VIEW_WorldToScreen(r->connectors[0][0], r->connectors[0][1], from, o.get(), 0);
  VIEW_WorldToScreen(r->connectors[0][2], r->connectors[0][3], to, o.get(), 0);
  int connectors = 0;
  for (int32_t i = 0; i < path.lineCount; ++i) {
    const tagMEKPATHLINE& l = path.lines[i];
    if ((l.flags & kMekPathConnector) == 0) continue;
    ++connectors;
    // Has to be an ASSERT, because the four coordinates read below need both points to exist.
    ASSERT_EQ(l.pointCount, 2);
    EXPECT_NEAR(l.points[0], from[0], 1);
    EXPECT_NEAR(l.points[1], from[1], 1);
    EXPECT_NEAR(l.points[2], to[0], 1);
    EXPECT_NEAR(l.points[3], to[1], 1);
    EXPECT_NE(l.flags & kMekPathAhead, 0);
  }
  EXPECT_EQ(connectors, 1);
  guideframe::SavePathFrame("path_whole_route", 480, 272, path);
  MEK_FreePathObject(&path);
}

// A hand-made route of many long zigzag points, all in the view: lines and
// points stay within their buffers, cut in route order.
TEST_F(ViewedDrive, RouteLongerThanTheBuffersIsCut) {
  // 3000 points of 12 vertices offer 36000 vertices, far more than the 5248 (41984 / 8) allowed
  // below, so the route cannot fit whole.
  constexpr int kPoints = 3000, kShape = 12;
  const int32_t cx = 116400000, cy = 39900000;
  std::vector<std::vector<int32_t>> shapes(kPoints);
  std::vector<tagMEKGUIDEPOINT> points(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    for (int k = 0; k < kShape; ++k) {
      // The x swings between the two sides, so neighbouring vertices stay far apart on the screen,
      // while y creeps up. For i = 5 and k = 3 the vertex is at cx + 1500, cy - 947.
      shapes[size_t(i)].push_back(cx - 1500 + (k % 2) * 3000);
      shapes[size_t(i)].push_back(cy - 1000 + (i % 200) * 10 + k);
    }
    tagMEKGUIDEPOINT& p = points[size_t(i)];
    // Taken only after the shape is filled, because push_back may move its storage. The vectors
    // keep ownership and must outlive the use of the route.
    p.shape = shapes[size_t(i)].data();
    p.shapeCount = kShape;
    p.lastShape = kShape - 1;
    // Order is left, top, right, bottom, with top the larger y. The box holds every row, as y runs
    // from cy - 1000 to cy + 1001.
    p.bound[0] = cx - 1500;
    p.bound[1] = cy + 1500;
    p.bound[2] = cx + 1500;
    p.bound[3] = cy - 1000;
    p.trafficState = 7;
  }
  auto route = std::make_unique<tagMEKROUTE>();
  route->pointCount = kPoints;
  route->points = points.data();
  MapObjectPtr o = Fitted(Around(cx, cy, 2000));
  ASSERT_NE(o, nullptr);
  tagMEKPATHOBJECT path;
  const int n = MEK_GetPathObject(route.get(), &path, o.get());
  ASSERT_GT(n, 0);
  EXPECT_LE(n, 7 + kPoints + 17);
  int64_t total = 0;
  for (int32_t i = 0; i < path.lineCount; ++i) total += path.lines[i].pointCount;
  EXPECT_LE(total, 41984 / 8);
  EXPECT_LT(n, kPoints) << "cut before the route's end";
  int32_t first[2] = {};
  VIEW_WorldToScreen(shapes[0][0], shapes[0][1], first, o.get(), 0);
  // A cut that dropped the beginning and kept the end would pass the size checks, so the first
  // vertex is compared as well.
  EXPECT_NEAR(path.lines[0].points[0], first[0], 1) << "the route's beginning is kept";
  EXPECT_NEAR(path.lines[0].points[1], first[1], 1);
  ExpectOnScreen(path, *o);
  MEK_FreePathObject(&path);
}

TEST_F(ViewedDrive, FreeingPathObjectsIsHarmless) {
  tagMEKPATHOBJECT path{};
  MEK_FreePathObject(&path);  // before any was made
  MEK_FreePathObject(nullptr);
  guidetest::RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  MapObjectPtr o = Fitted({r->bound[0], r->bound[3], r->bound[2], r->bound[1]});
  ASSERT_NE(o, nullptr);
  // The route exists but StartGuide was not called, so a null route has nothing to stand for.
  EXPECT_EQ(MEK_GetPathObject(nullptr, &path, o.get()), 0) << "no guided route";
  ASSERT_GT(MEK_GetPathObject(r.get(), &path, o.get()), 0);
  MEK_FreePathObject(&path);
  EXPECT_EQ(path.lineCount, 0);
  EXPECT_EQ(path.lines, nullptr);
  MEK_FreePathObject(&path);
  EXPECT_EQ(MEK_GetPathObject(r.get(), &path, nullptr), 0);
  // Without the guidance module: 0, and the caller's record cleared.
  guide::DropState();
  // Fills the record with non-zero bytes, so the zeros and nulls expected below can only come from
  // the call and not from the earlier free.
  std::memset(&path, 0xA5, sizeof path);
  EXPECT_EQ(MEK_GetPathObject(r.get(), &path, o.get()), 0);
  EXPECT_EQ(path.lineCount, 0);
  EXPECT_EQ(path.lines, nullptr);
  EXPECT_EQ(path.iconCount, 0);
  EXPECT_EQ(MEK_GetPathObject(r.get(), nullptr, o.get()), 0);
  // Puts back the state dropped above, so the test does not end without one.
  ASSERT_TRUE(guide::CreateState());
}

}  // namespace path_object_test
