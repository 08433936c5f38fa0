// A showcase quarter of the synthetic city for whole frames a person reads
// as a map: in the empty block between the streets round 116.39 E, 39.865 N
// (its centre `CityShowcaseCentre`), a grid of named roads of the classes
// the frames draw (east-west classes 10-16, north-south 17-20, 22 and 23),
// a park, a lake and a district ground between them (area classes 3, 2 and
// 0, of those the flat frames fill) and named points of types 45 and 40
// (apart from the road classes, which a road name's characters carry as
// their type). Each road's name begins a quarter along it (a label anchor
// of detail class 5: from scale level 6), away from its middle. No road or
// area of the plain city, nor of its view objects, enters the quarter; the
// middle of each road lies between its crossings. Each road is written as
// links cut where the roads across it meet it, so the quarter is a route
// network of its own: a route network made from the maps after it was added
// plans and guides routes through its crossings.
#pragma once

#include <vector>

#include "mapwriter/city_maps.h"
#include "mapwriter/city_view_objects.h"

namespace mapwriter {

struct CityShowcase {
  std::vector<CityRoad> roads;  // named, one a class: each whole road as planned
  std::vector<CityRoad> links;  // as written (ids, points), filled by AddCityShowcase
  CityViewObjects objects;      // its areas and points (no roads)
};

Point CityShowcaseCentre();
CityShowcase MakeCityShowcase();
// Adds the roads as their links (country ids from 7001, in road order), the
// areas and the points, and rebuilds the maps' blocks.
void AddCityShowcase(CityMaps& maps, CityShowcase* showcase);
// The maps holding the quarter (after AddCityShowcase) as the route network
// and guidance writers (MakeRouteNetwork, NetworkGuideRoads) take them: a
// route link is numbered by its road's id in the mesh, and the quarter's
// mesh holds a line of road list B (a river) ahead of the quarter's links,
// so every line is made a road there (the river's link meets no other).
CityMaps CityShowcaseRoutedMaps(const CityMaps& maps);
// The country ids of the links of the quarter's main roads at data level 1
// or 2 (for MakeCityUpperMaps' alsoKept, after AddCityShowcase): at level 1
// the roads of classes 10, 11, 17 and 18, at level 2 those of classes 10
// and 17.
std::vector<int32_t> CityShowcaseMainRoads(const CityShowcase& showcase, int level);

}  // namespace mapwriter
