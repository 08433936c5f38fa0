/*
 * Turns places in the synthetic city into engine records and measures drawn paths. PlanCityRoute
 * gets both journey ends from CityRoadPoint, which finds a road by its end points, and passes them
 * to the route planner. PathSegmentMiddles stands apart and only reads the screen points of a
 * path.
 */
#include "frametest/city_route.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "mapengine/mapengine_route.h"

namespace frametest {
namespace {

constexpr int32_t kEndTolerance = 8;  // 1e-6 degree
// Metres per 1e-6 degree east and north at the city's latitude.
constexpr double kMetresEast = 0.0852077;
constexpr double kMetresNorth = 0.1111536;
constexpr double kSecondAlong = 0.7;

}  // namespace

// Rounds because a product such as 116.29 * 1000000 can fall just short of the whole number, which
// a plain cast would cut.
int32_t Deg(double degrees) { return static_cast<int32_t>(std::lround(degrees * 1000000)); }

bool CityRoadPoint(const mapwriter::CityMaps& maps, double x1, double y1, double x2, double y2, double along,
                   tagMEKBINDROAD* out) {
  for (const mapwriter::CityRoad& road : maps.roads) {
    const mapwriter::Point a = road.points.front(), b = road.points.back();
    // Direction matters: a road stored from (x2, y2) to (x1, y1) does not match.
    if (!road.listA || std::abs(a.x - Deg(x1)) > kEndTolerance || std::abs(a.y - Deg(y1)) > kEndTolerance ||
        std::abs(b.x - Deg(x2)) > kEndTolerance || std::abs(b.y - Deg(y2)) > kEndTolerance) {
      continue;
    }
    *out = tagMEKBINDROAD{};
    out->meshNo = road.mesh;
    out->roadId = road.roadId;
    out->chinaRoadId = road.countryId;
    out->x = a.x + static_cast<int32_t>(std::lround((b.x - a.x) * along));
    out->y = a.y + static_cast<int32_t>(std::lround((b.y - a.y) * along));
    // Cut to whole metres: 0.7 along a block 30000 units north is 30000 * 0.1111536 * 0.7 =
    // 2334.2, stored as 2334.
    out->alongDistance =
        static_cast<int32_t>(std::hypot((b.x - a.x) * kMetresEast, (b.y - a.y) * kMetresNorth) * along);
    return true;
  }
  return false;
}

tagMEKROUTE* PlanCityRoute(const mapwriter::CityMaps& maps, double firstAlong) {
  std::vector<tagMEKBINDROAD> journey(2);
  if (!CityRoadPoint(maps, 116.29, 39.85, 116.29, 39.88, firstAlong, &journey[0]) ||
      !CityRoadPoint(maps, 116.33, 39.88, 116.33, 39.91, kSecondAlong, &journey[1])) {
    return nullptr;
  }
  tagMEKROUTEREQUEST request{};
  request.journeyCount = static_cast<int32_t>(journey.size());
  request.journey = journey.data();
  return reinterpret_cast<tagMEKROUTE*>(MEK_GetRoutePlan(&request));
}

std::vector<SegmentMiddle> PathSegmentMiddles(const tagMEKPATHOBJECT& path, int32_t width, int32_t height,
                                              int32_t margin) {
  std::vector<SegmentMiddle> middles;
  for (int32_t i = 0; i < path.lineCount; ++i) {
    for (int32_t k = 1; k < path.lines[i].pointCount; ++k) {
      const int32_t* a = path.lines[i].points + 2 * (k - 1);
      const SegmentMiddle m{(a[0] + a[2]) / 2, (a[1] + a[3]) / 2, std::hypot(a[2] - a[0], a[3] - a[1])};
      // Only the middle is tested, so a kept segment's ends may lie off the frame; width 800 and
      // margin 10 keep x from 11 to 789.
      if (m.x > margin && m.x < width - margin && m.y > margin && m.y < height - margin) middles.push_back(m);
    }
  }
  return middles;
}

}  // namespace frametest
