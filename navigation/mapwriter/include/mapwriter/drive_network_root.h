// The positioning drive network (drive_network.h) as map data: one level-0
// mesh block holding every road of the network, so that the map module serves
// it through its map line list as it serves any map. Road keys become the
// roads' country-wide ids; points are snapped to the mesh's unit grid (a
// third of a metre); names are left out (they decode only through a POI
// dictionary).
#pragma once

#include "mapwriter/data_root.h"
#include "mapwriter/generated_network.h"

namespace mapwriter {

GeneratedNetwork DriveNetworkMaps();

// Writes dbdata/china/map.dat, the index files and the network's block.
void WriteDriveNetworkRoot(const DataRoot& root);

}  // namespace mapwriter
