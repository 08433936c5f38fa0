// The synthetic city's map blocks at data levels 1 and 2 (layout and units:
// mapengine/map/layout/map/mesh_levels.h): its main roads on the coarser
// grids, each level-0 road record copied whole (head, name) with its points
// moved to the nearest point of the level's unit grid. The city lies in one
// mesh of each level.
//
// Main roads: at level 1 the highway and the named east-west streets of road
// list A (classes 0-5, and named roads of classes 6-8), and the rivers of
// road list B; at level 2 the highway. (The ramps are left out: the map draws
// them only at closer scales.)
#pragma once

#include <cstdint>
#include <vector>

#include "mapwriter/city_maps.h"
#include "mapwriter/city_view_objects.h"
#include "mapwriter/data_root.h"
#include "mapwriter/synthetic_city.h"

namespace mapwriter {

struct CityUpperMaps {
  int level = 1;
  CityMeshBlock mesh;           // the level's mesh holding the city
  std::vector<CityRoad> roads;  // as written: mesh and road id of the level, points on its grid
};

// Whether a road of the level-0 plan is kept at the level (1 or 2).
bool IsMainRoad(const CityRoad& road, int level);

// Builds the level's block from the level-0 maps (nothing is written):
// the main roads, and the roads of the country ids in alsoKept.
CityUpperMaps MakeCityUpperMaps(const SyntheticCity& city, const CityMaps& maps, int level,
                                const std::vector<int32_t>& alsoKept = {});

// The point nearest p on the level's unit grid of its mesh (clamped to it).
Point SnapToLevel(const CityUpperMaps& upper, Point p);

// Writes the block into map<level>.dat of the city's area folder and points
// the mesh's record of mapidx<level>.dat at it (offsetBias as for level 0).
// Returns the block's offset in the block file.
size_t WriteCityUpperMaps(const DataRoot& root, const SyntheticCity& city, const CityUpperMaps& upper,
                          int32_t offsetBias);

// The city's user map layer (CityUserMapLayer) at an upper level: every record
// in the level's one mesh.
std::vector<UserMapMesh> CityUpperUserMapLayer(const SyntheticCity& city, int level);

}  // namespace mapwriter
