// A road beside one of the synthetic city's streets, for positioning's list
// of parallel roads: a one-way class-8 road named as the street, 20 m north
// of 淮海路 (39.88 N) between 116.34 and 116.365 E (in the south-west mesh,
// which holds no road of list B), drawn and driven east, joined to no other
// road, away from every test drive and route.
#pragma once

#include "mapwriter/city_maps.h"

namespace mapwriter {

inline constexpr int32_t kCityParallelRoadId = 7001;  // its country-wide road id

// The road, not yet added (no mesh or road id).
CityRoad MakeCityParallelRoad();
// Adds the road to the maps and rebuilds the maps' blocks; the record as
// written (its mesh, road id and snapped points).
CityRoad AddCityParallelRoad(CityMaps& maps);

}  // namespace mapwriter
