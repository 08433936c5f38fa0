// Road labels of path objects: the names of the route's roads the map
// module places along their projected shapes, read in order along the road,
// each character on the route's line, none overlapping another, and the
// view's own label list left as it was; drawn to a PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "map/view_objects.h"
#include "mapped_fixture.h"
#include "path_frame.h"

namespace road_labels_test {

constexpr int32_t kWidth = 480, kHeight = 272;
constexpr uint32_t kLabelColour = 0xD02090;

// Pixels from (x, y) to the nearest segment of the path object's lines.
double DistanceToPath(const tagMEKPATHOBJECT& path, double x, double y) {
  double best = 1e9;
  for (int32_t i = 0; i < path.lineCount; ++i) {
    const tagMEKPATHLINE& l = path.lines[i];
    for (int32_t k = 1; k < l.pointCount; ++k) {
      const double ax = l.points[2 * k - 2], ay = l.points[2 * k - 1], bx = l.points[2 * k], by = l.points[2 * k + 1];
      const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
      const double t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0.0;
      best = std::min(best, std::hypot(ax + t * dx - x, ay + t * dy - y));
    }
  }
  return best;
}

class RoadLabels : public guideviews::MappedDrive {};

TEST_F(RoadLabels, PathObjectsNameTheRoutesRoads) {
  guidetest::RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(guide::State()->StartGuide(r.get()), 1);
  const std::vector<int32_t> maneuvers = Maneuvers(*r);
  ASSERT_EQ(maneuvers.size(), 2u);
  // The street east between the two corners, whose name the writer gave.
  const tagMEKGUIDEPOINT& east = r->points[maneuvers[0] + 1];
  char name[guide::kNameBytes] = {};
  ASSERT_GT(guide::State()->RoadName(east, name, sizeof name, false), 0);
  const std::string expected(name);
  ASSERT_EQ(expected.size() % 2, 0u);
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  guideviews::JunctionOf(r->points[maneuvers[0]], &x0, &y0);
  guideviews::JunctionOf(east, &x1, &y1);
  int32_t ux = 0, uy = 0;
  VIEW_GetLevelUnits(10, &ux, &uy);
  tagMEKMAPOBJECT o{};
  VIEW_BuildMapObject(x0 + (x1 - x0) / 2, y0, 0, 0, kWidth, kHeight, ux, uy, -1, -1, kMekViewNorthUp, 0, 0.0, &o);

  const int listed = mapdata::ViewObjectState()->labelCount;
  tagMEKPATHOBJECT path;
  ASSERT_GT(MEK_GetPathObject(r.get(), &path, &o), 0);
  EXPECT_EQ(mapdata::ViewObjectState()->labelCount, listed) << "the view's own list is kept";
  ASSERT_GT(path.labelCount, 0);
  ASSERT_NE(path.labels, nullptr);
  EXPECT_LE(path.labelCount, mapdata::kLabelCapacity);

  // The street's name, character by character from west to east.
  std::string read;
  std::vector<guideframe::Marker> markers;
  for (int32_t i = 0; i < path.labelCount; ++i) {
    const tagMEKLABELOBJECT& l = path.labels[i];
    read += std::string(l.text, strnlen(l.text, sizeof l.text));
    if (i > 0) {
      EXPECT_GT(l.anchorX, path.labels[i - 1].anchorX) << "left to right";
    }
    EXPECT_LT(DistanceToPath(path, l.anchorX, l.anchorY), 2.0) << "character " << i << " on the route";
    for (int32_t k = 0; k < i; ++k) {
      const tagMEKLABELOBJECT& m = path.labels[k];
      const int32_t size = 2 * (l.anchorX - l.textX);
      EXPECT_TRUE(std::abs(m.anchorX - l.anchorX) >= size || std::abs(m.anchorY - l.anchorY) >= size)
          << "characters " << k << " and " << i << " overlap";
    }
    markers.push_back({l.anchorX, l.anchorY, kLabelColour});
  }
  EXPECT_EQ(read, expected);
  const std::string file = guideframe::SavePathFrame("path_road_labels", kWidth, kHeight, path, markers);
  for (const guideframe::Marker& m : markers) EXPECT_EQ(guideframe::FramePixel(file, m.x, m.y), kLabelColour);
  MEK_FreePathObject(&path);
  EXPECT_EQ(path.labels, nullptr);
  EXPECT_EQ(path.labelCount, 0);
}

}  // namespace road_labels_test
