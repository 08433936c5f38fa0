/*
 * Moves each planned point onto the upper map's grid, in the caller's plan as well, adds it to the
 * mesh content and builds the block again so that it holds the new points.
 */
#include "mapwriter/city_upper_points.h"

#include "mapwriter/poi_data.h"

namespace mapwriter {

void AddCityUpperPoints(CityUpperMaps* upper, std::vector<CityPointPlan>* points) {
  const PoiDictionary dictionary = NumberPoiDictionary(SyntheticPoiSet());
  for (CityPointPlan& plan : *points) {
    plan.at = SnapToLevel(*upper, plan.at);
    upper->mesh.content.points.push_back(CityPointRecord(plan, dictionary));
  }
  upper->mesh.built = BuildMeshBlock(DefaultGridLevel(upper->level), upper->mesh.originX, upper->mesh.originY,
                                     upper->mesh.content);
}

}  // namespace mapwriter
