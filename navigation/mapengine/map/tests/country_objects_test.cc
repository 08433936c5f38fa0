// The country overview at country scales (data level 3) through the view
// queries a caller uses: its areas and lines where the writer put them, as
// the view projects the writer's points, and its place names as point labels.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "view_objects_fixture.h"

namespace {

using mapwriter::Point;

int32_t Deg(double d) { return static_cast<int32_t>(std::lround(d * 1000000)); }

class CountryObjectsTest : public ViewObjectsTest {
 protected:
  const mapwriter::CountryData country_ = mapwriter::MakeCountryData();

  // The writer's points as the view puts them on the screen; false when one
  // lies outside the view.
  static bool Projected(const tagMEKMAPOBJECT& o, const std::vector<Point>& points, std::vector<int32_t>* out) {
    bool inside = true;
    out->clear();
    for (Point p : points) {
      int32_t s[2] = {};
      inside = Screen(o, p, s) && inside;
      out->insert(out->end(), {s[0], s[1]});
    }
    return inside;
  }
};

bool Near(int32_t ax, int32_t ay, int32_t bx, int32_t by) { return std::abs(ax - bx) <= 1 && std::abs(ay - by) <= 1; }

double DistanceToSegment(double px, double py, const int32_t* a, const int32_t* b) {
  const double dx = b[0] - a[0], dy = b[1] - a[1], len = dx * dx + dy * dy;
  const double t = len == 0 ? 0 : std::clamp(((px - a[0]) * dx + (py - a[1]) * dy) / len, 0.0, 1.0);
  return std::hypot(px - a[0] - t * dx, py - a[1] - t * dy);
}

// At scale levels 0 and 1 areas and lines come from the overview: an area
// wholly in view has the writer's corners (the ring may start at another
// corner), one out of view is left out; each line piece lies on the writer's
// line within the view.
TEST_F(CountryObjectsTest, AreasAndLinesAtCountryScales) {
  struct Case {
    int level;
    size_t areas;  // the overview's areas in view
  };
  for (const Case c : {Case{0, 2}, Case{1, 1}}) {
    SCOPED_TRACE(c.level);
    tagMEKMAPOBJECT o = View(Deg(116.4), Deg(39.9), c.level);
    const void* list = nullptr;
    const int areas = MAP_GetAreaObject(&list, &o);
    ASSERT_EQ(areas, static_cast<int>(c.areas));
    const auto* area = static_cast<const tagMEKAREAOBJECT*>(list);
    std::vector<int32_t> want;
    size_t matched = 0;
    for (const mapwriter::CountryArea& a : country_.areas) {
      if (!Projected(o, a.points, &want)) continue;
      for (int i = 0; i < areas; ++i) {
        if (area[i].pointCount != static_cast<int32_t>(a.points.size())) continue;
        bool all = true;
        for (size_t k = 0; k < a.points.size() && all; ++k) {
          bool found = false;
          for (int j = 0; j < area[i].pointCount && !found; ++j) {
            found = Near(area[i].points[2 * j], area[i].points[2 * j + 1], want[2 * k], want[2 * k + 1]);
          }
          all = found;
        }
        if (all) {
          EXPECT_EQ(area[i].areaClass, 0);
          ++matched;
          break;
        }
      }
    }
    EXPECT_EQ(matched, c.areas);

    const int lines = MAP_GetLineObject(&list, &o);
    ASSERT_EQ(lines, static_cast<int>(country_.lines.size()));  // every overview line reaches into the view
    const auto* line = static_cast<const tagMEKLINEOBJECT*>(list);
    for (int i = 0; i < lines; ++i) {
      ASSERT_GE(line[i].pointCount, 2);
      bool onOne = false;
      for (const mapwriter::CountryLine& l : country_.lines) {
        Projected(o, l.points, &want);
        bool all = true;
        for (int k = 0; k < line[i].pointCount && all; ++k) {
          all = DistanceToSegment(line[i].points[2 * k], line[i].points[2 * k + 1], &want[0], &want[2]) <= 1.5;
        }
        onOne = onOne || all;
      }
      EXPECT_TRUE(onOne) << "line " << i;
      for (int k = 0; k < line[i].pointCount; ++k) {
        EXPECT_GE(line[i].points[2 * k], -1);
        EXPECT_LE(line[i].points[2 * k], 481);
        EXPECT_GE(line[i].points[2 * k + 1], -1);
        EXPECT_LE(line[i].points[2 * k + 1], 273);
      }
    }
  }
}

// A 3D view with a free camera over meshes that keep their triangles takes
// its world areas from the overview at scale levels 0 and 1: each object is
// one of the writer's areas, its points on the ground as the view puts them.
TEST_F(CountryObjectsTest, WorldAreasAtCountryScales) {
  ASSERT_EQ(MAP_SetParam(78, 1), 1);
  for (int level : {0, 1}) {
    SCOPED_TRACE(level);
    tagMEKMAPOBJECT o = View(Deg(116.4), Deg(39.9), level, 2);
    o.freeCamera = 1;
    ASSERT_EQ(o.mode, kMekView3D);
    const void* list = nullptr;
    const int n = MAP_GetWorldAreaObj(&list, &o);
    ASSERT_GT(n, 0);
    const auto* areas = static_cast<const tagMEKWORLDAREAOBJ*>(list);
    int matched = 0;
    for (const mapwriter::CountryArea& a : country_.areas) {
      std::vector<int32_t> corners;
      for (Point p : a.points) corners.insert(corners.end(), {p.x, p.y});
      float* ground = nullptr;
      int32_t count = 0;
      VIEW_ProjectPointsF(corners.data(), int(a.points.size()), &ground, &count, &o);
      ASSERT_EQ(count, int(a.points.size()));
      for (int i = 0; i < n; ++i) {
        bool same = areas[i].pointCount == count;
        for (int k = 0; k < count && same; ++k) {
          same = areas[i].points[3 * k] == ground[3 * k] && areas[i].points[3 * k + 1] == ground[3 * k + 2] &&
                 areas[i].points[3 * k + 2] == 0.0f;
        }
        if (!same) continue;
        EXPECT_EQ(areas[i].areaClass, 0);
        EXPECT_EQ(areas[i].triangleCount, 0);
        ++matched;
        break;
      }
    }
    EXPECT_EQ(matched, n);
  }
}

// Place names of the overview as point labels: at scale 1 the first group's
// unnamed point of type 10 (no picture, its anchor moved left by half its
// text size); with single-byte texts the second group's name as written,
// placed right of its point; at scale 2, where areas and lines leave the
// overview, the point of type 40 with its text right of its picture.
TEST_F(CountryObjectsTest, PlaceNamesAtCountryScales) {
  const void* list = nullptr;
  tagMEKMAPOBJECT o = View(Deg(116.4), Deg(39.9), 1);
  int32_t at[2] = {};

  ASSERT_EQ(MAP_GetPointObjectList(&list, &o), 1);
  const auto* label = static_cast<const tagMEKLABELOBJECT*>(list);
  ASSERT_TRUE(Screen(o, country_.firstPoints[0].at, at));
  EXPECT_EQ(label[0].type, 10);
  EXPECT_EQ(label[0].picture, 0);
  EXPECT_STREQ(label[0].text, "");
  EXPECT_LT(label[0].anchorX, at[0] - 1);
  EXPECT_NEAR(label[0].anchorY, at[1], 1);

  ASSERT_EQ(MAP_SetParam(34, 1), 1);
  const int english = MAP_GetPointObjectList(&list, &o);
  label = static_cast<const tagMEKLABELOBJECT*>(list);
  ASSERT_TRUE(Screen(o, country_.secondPoints[0].at, at));
  bool named = false;
  for (int i = 0; i < english; ++i) {
    if (std::string(label[i].text) != "PK") continue;
    named = true;
    EXPECT_EQ(label[i].type, 10);
    EXPECT_NEAR(label[i].anchorX, at[0], 1);
    EXPECT_NEAR(label[i].anchorY, at[1], 1);
    EXPECT_GE(label[i].textX, at[0] - 1);
  }
  EXPECT_TRUE(named);
  ASSERT_EQ(MAP_SetParam(34, 0), 1);

  o = View(Deg(116.4), Deg(39.9), 2);
  EXPECT_EQ(MAP_GetAreaObject(&list, &o), 0);
  EXPECT_EQ(MAP_GetLineObject(&list, &o), 0);
  ASSERT_EQ(MAP_GetPointObjectList(&list, &o), 1);
  label = static_cast<const tagMEKLABELOBJECT*>(list);
  ASSERT_TRUE(Screen(o, country_.firstPoints[1].at, at));
  EXPECT_EQ(label[0].type, 40);
  EXPECT_NEAR(label[0].anchorX, at[0], 1);
  EXPECT_NEAR(label[0].anchorY, at[1], 1);
  EXPECT_GT(label[0].textX, label[0].anchorX);
}

}  // namespace
