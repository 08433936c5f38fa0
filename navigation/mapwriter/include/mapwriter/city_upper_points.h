// Point records at data levels 1 and 2 of the synthetic city (the upper
// maps of city_upper_maps.h), for the labels of coarse views.
#pragma once

#include <vector>

#include "mapwriter/city_upper_maps.h"
#include "mapwriter/city_view_objects.h"

namespace mapwriter {

// Adds the points to the level's mesh, each snapped to the level's unit grid
// (the plans are updated) with its name numbered through the synthetic POI
// dictionary, and rebuilds the level's block.
void AddCityUpperPoints(CityUpperMaps* upper, std::vector<CityPointPlan>* points);

}  // namespace mapwriter
