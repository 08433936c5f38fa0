// The wrong-road check of a real drive: when the positioning module keeps
// reporting a matched road that is not the route's road under the fix, the
// fix stops matching once that has happened more than 20 times in a row.
// Near the joining shape point of two route points (within 4 m) the road of
// the neighbouring point counts as the route's too. Fixes taken while
// simulating, or without a matched road, are never checked.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "guided_city.h"

namespace wrong_road_test {

using guidetest::GuidedCity;
using guidetest::RoutePtr;

constexpr int kShortestKind = 3;
constexpr int32_t kOtherRoad = 999999;  // no guide road of the city

class WrongRoad : public GuidedCity {
 protected:
  // North 3 km, right, east 4 km, left, north to the destination.
  RoutePtr ThreeLegs() {
    return Plan(kShortestKind,
                {On(Road(116.29, 39.85, 116.29, 39.88), 0, 0.05), On(Road(116.33, 39.88, 116.33, 39.91), 0, 0.7)});
  }
  // The first route point after the start's with two segments or more: the
  // check looks only at matches before a point's last segment.
  static int32_t PointWithSegments(const tagMEKROUTE& r) {
    for (int32_t i = 1; i < r.pointCount; ++i) {
      if (r.points[i].lastShape >= 2) return i;
    }
    return -1;
  }
  // A fix `metres` along segment 0 of point p, heading along it.
  static tagMEKLOCINFO Along(const tagMEKGUIDEPOINT& p, double metres) {
    const double dx = (p.shape[2] - p.shape[0]) * 0.0852077, dy = (p.shape[3] - p.shape[1]) * 0.1111536;
    const double length = std::hypot(dx, dy);
    tagMEKLOCINFO loc{};
    loc.x = p.shape[0] + static_cast<int32_t>(std::lround((p.shape[2] - p.shape[0]) * metres / length));
    loc.y = p.shape[1] + static_cast<int32_t>(std::lround((p.shape[3] - p.shape[1]) * metres / length));
    const double degrees = std::atan2(dy, dx) * 180 / M_PI;
    loc.heading = static_cast<int32_t>(std::lround(degrees < 0 ? degrees + 360 : degrees)) % 360;
    return loc;
  }
};

// 25 fixes at one place on the route; each case gives the road the
// positioning module reports and whether simulation runs; the fix from which
// on guidance refuses the match (0: all 25 match).
TEST_F(WrongRoad, ARoadReportedOffTheRouteEndsTheMatchAfterTwentyFixes) {
  RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  const int32_t p = PointWithSegments(*r);
  ASSERT_GT(p, 0);
  const tagMEKGUIDEPOINT& point = r->points[p];
  const int32_t own = static_cast<int32_t>(point.guideRoadNo);
  const int32_t before = static_cast<int32_t>(r->points[p - 1].guideRoadNo);
  ASSERT_NE(own, before);
  struct Case {
    const char* name;
    double metres;  // along the point's first segment
    int32_t roadKey, matched, simulating;
    int firstRefused;
  };
  const Case cases[] = {
      {"another road", 60, kOtherRoad, 1, 0, 21},
      {"the route's road", 60, own, 1, 0, 0},
      {"no matched road", 60, kOtherRoad, 0, 0, 0},
      {"simulating", 60, kOtherRoad, 1, 1, 0},
      {"the road before, 2 m past the join", 2, before, 1, 0, 0},
      {"the road before, 60 m past the join", 60, before, 1, 0, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(MEK_StartGuide(r.get()), 1);
    tagMEKLOCINFO loc = Along(point, c.metres);
    loc.roadKey = c.roadKey;
    loc.matched = c.matched;
    tagMEKGPSPOINT gps{};
    gps.speedKmh = 30;
    int firstRefused = 0;
    for (int fix = 1; fix <= 25 && firstRefused == 0; ++fix) {
      // The engine takes the simulating state from a running simulation;
      // here the guidance state is told directly.
      int matched = 0;
      if (c.simulating != 0) {
        guide::State()->SetSimulating(true);
        matched = guide::State()->SetLocInfo(&loc, &gps);
      } else {
        matched = MEK_GUIDE_SetLocInfo(&loc, &gps);
      }
      if (matched != 1) firstRefused = fix;
    }
    EXPECT_EQ(firstRefused, c.firstRefused);
    MEK_StopGuide();
  }
}

// The first street ends in a 2 m segment before its corner: a fix 3 m
// before the corner still matches the street's segment before that, and
// there the road of the point after it (the east street) counts as the
// route's; 10 m before the corner it does not.
TEST_F(WrongRoad, TheNextPointsRoadCountsNearTheJoin) {
  const mapwriter::CityRoad& north = Road(116.29, 39.85, 116.29, 39.88);
  constexpr int32_t kTwoMetres = 18, kUnitsPerMetre = 9;  // y units
  for (mapwriter::GuideRoadRecord& g : guide_) {
    if (g.guideRoad != static_cast<uint32_t>(north.countryId)) continue;
    ASSERT_GE(g.shape.size(), 2u);
    const mapwriter::Point corner = g.shape.back();
    ASSERT_GT(corner.y, g.shape.front().y) << "stored northwards";
    g.shape.insert(g.shape.end() - 1, mapwriter::Point{corner.x, corner.y - kTwoMetres});
  }
  mapwriter::WriteGuideData(root_, {city_.areaFolder}, guide_);
  RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  const tagMEKGUIDEPOINT& first = r->points[0];
  ASSERT_GE(first.lastShape, 2);
  const int32_t cornerX = first.shape[2 * first.lastShape], cornerY = first.shape[2 * first.lastShape + 1];
  ASSERT_EQ(first.shape[2 * first.lastShape - 1], cornerY - kTwoMetres);
  struct Case {
    int32_t metresBefore;
    int firstRefused;
  };
  for (const Case c : {Case{3, 0}, Case{10, 21}}) {
    SCOPED_TRACE(c.metresBefore);
    ASSERT_EQ(MEK_StartGuide(r.get()), 1);
    tagMEKLOCINFO loc{};
    loc.x = cornerX;
    loc.y = cornerY - c.metresBefore * kUnitsPerMetre;
    loc.heading = 90;  // north
    loc.roadKey = static_cast<int32_t>(r->points[1].guideRoadNo);
    loc.matched = 1;
    tagMEKGPSPOINT gps{};
    gps.speedKmh = 30;
    int firstRefused = 0;
    for (int fix = 1; fix <= 25 && firstRefused == 0; ++fix) {
      if (MEK_GUIDE_SetLocInfo(&loc, &gps) != 1) firstRefused = fix;
    }
    EXPECT_EQ(firstRefused, c.firstRefused);
    MEK_StopGuide();
  }
}

}  // namespace wrong_road_test
