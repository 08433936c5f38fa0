// The route the guided tests drive on the writer's synthetic city: north up
// the street at 116.29 E, east, north again up the street at 116.33 E, as
// the real engine plans it.
#pragma once

#include <cstdint>
#include <vector>

#include "mapwriter/city_maps.h"
#include "navi/mek_map_records.h"
#include "navi/mek_route_records.h"
#include "navi/mek_guide_objects.h"

namespace frametest {

// Degrees in the map's 1e-6 degree units.
int32_t Deg(double degrees);

// The journey record the share `along` of the way along the city's
// two-point road from (x1, y1) to (x2, y2) (degrees); false when the city
// has no such road.
bool CityRoadPoint(const mapwriter::CityMaps& maps, double x1, double y1, double x2, double y2, double along,
                   tagMEKBINDROAD* out);

// The engine's plan of the city route, starting the share `firstAlong` up
// the first street's first block and ending 0.7 up the second street's
// block (the caller frees it, or hands it to guidance); null when a journey
// record or the plan fails.
tagMEKROUTE* PlanCityRoute(const mapwriter::CityMaps& maps, double firstAlong);

// A segment of a path's on-screen lines: its middle and its length in pixels.
struct SegmentMiddle {
  int32_t x, y;
  double length;
};
// The middles of the path's segments that lie more than `margin` pixels
// inside the width x height frame.
std::vector<SegmentMiddle> PathSegmentMiddles(const tagMEKPATHOBJECT& path, int32_t width, int32_t height,
                                              int32_t margin);

}  // namespace frametest
