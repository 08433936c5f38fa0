// dbdata/china/roumap.dat from a route network plan (layout:
// mapengine/route/layout/route/road_map_layout.h): for each level-0 mesh one
// value per map road, road index r being link position r + 1 (level 0
// mirrors road list A): the link's up position at level 1 and that level-1
// link's up position at level 2.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "mapwriter/data_root.h"
#include "mapwriter/route_network.h"

namespace mapwriter {

// Per level-0 mesh, its values (level-1 position | level-2 position << 16).
std::map<int32_t, std::vector<uint32_t>> RoadMapValues(const RouteNetworkPlan& plan);

// Writes roumap.dat (sparse): each mesh's values plain, or packed as a zlib
// frame.
void WriteRoadMap(const DataRoot& root, const std::map<int32_t, std::vector<uint32_t>>& values, bool packed);

}  // namespace mapwriter
