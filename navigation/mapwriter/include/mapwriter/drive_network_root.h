// The positioning drive network (drive_network.h) as map data: one level-0
// mesh block holding every road of the network, so that the map module serves
// it through its map line list as it serves any map. Road keys become the
// roads' country-wide ids; points are snapped to the mesh's unit grid (a
// third of a metre). Names decode through the POI module's dictionary, so
// the root also holds the synthetic POI set, and the named roads (the main
// road and its auxiliary road) are called kDriveServedName, whose characters
// that dictionary holds.
#pragma once

#include "mapwriter/data_root.h"
#include "mapwriter/generated_network.h"

namespace mapwriter {

inline constexpr char kDriveServedName[] = "人民路";  // UTF-8

GeneratedNetwork DriveNetworkMaps();

// Writes dbdata/china/map.dat, the index files, the network's block and the
// synthetic POI set (for the POI module to start over the same root).
void WriteDriveNetworkRoot(const DataRoot& root);

}  // namespace mapwriter
