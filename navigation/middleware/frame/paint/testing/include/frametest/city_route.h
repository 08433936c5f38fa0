// The route the guided tests drive on the writer's synthetic city: north up
// the street at 116.29 E, east, north again up the street at 116.33 E, as
// the real engine plans it.
#pragma once

#include <cstdint>

#include "mapwriter/city_maps.h"
#include "navi/mek_map_records.h"
#include "navi/mek_route_records.h"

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

}  // namespace frametest
