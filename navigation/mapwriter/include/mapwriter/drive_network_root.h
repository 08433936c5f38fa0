// A positioning drive network (drive_network.h, shielded_fork.h) as map data: one level-0
// mesh block holding every road of the network, so that the map module serves
// it through its map line list as it serves any map. Road keys become the
// roads' country-wide ids; points are snapped to the mesh's unit grid (a
// third of a metre). Names decode through the POI module's dictionary, so
// the root also holds the synthetic POI set, and the named roads (the main
// road and its auxiliary road) are called kDriveServedName, whose characters
// that dictionary holds. One admin polygon, kDriveDistrictCode (the
// synthetic POI set's city record), covers the network and 1 km round it.
#pragma once

#include <vector>

#include "mapwriter/data_root.h"
#include "mapwriter/drive_network.h"
#include "mapwriter/generated_network.h"

namespace mapwriter {

inline constexpr char kDriveServedName[] = "人民路";  // UTF-8
inline constexpr int32_t kDriveDistrictCode = 110100;

// roads: a drive network (drive_network.h, shielded_fork.h), all within the
// synthetic city's north-west mesh.
GeneratedNetwork DriveNetworkMaps(const std::vector<PacketRoad>& roads);

// Writes dbdata/china/map.dat, the index files, the network's block and the
// synthetic POI set (for the POI module to start over the same root).
void WriteDriveNetworkRoot(const DataRoot& root, const std::vector<PacketRoad>& roads = DriveNetwork());

}  // namespace mapwriter
