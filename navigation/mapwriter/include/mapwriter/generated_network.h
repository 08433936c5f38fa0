// A generated level-0 road network for benchmarks: a block of meshes of the
// default grid, each crossed by a street grid whose links meet at the mesh
// borders, so the network is connected across meshes.
//
// In every mesh: n east-west and n north-south streets at (k + 0.5) / n of
// the mesh, cut into links at every crossing and at the borders; each link
// has three points (its middle one pushed aside by up to 300 units). Every
// fourth street is a class-2 main road, the others class 8; streets 3 and 5
// (of each direction) are one way, in point order and against it. Links are
// unnamed and carry country-wide ids from 100001 up.
#pragma once

#include <cstdint>

#include "mapwriter/city_maps.h"
#include "mapwriter/data_root.h"
#include "mapwriter/synthetic_city.h"

namespace mapwriter {

struct GeneratedNetwork {
  SyntheticCity area;  // meshes[0] lists the network's meshes; one area folder
  CityMaps maps;       // blocks built, every link listed in maps.roads
};

// columns x rows level-0 meshes from the north-west mesh (default grid).
GeneratedNetwork MakeMeshGridNetwork(int32_t northWestMesh, int columns, int rows, int streetsPerMesh = 8,
                                     unsigned seed = 1);

// Writes dbdata/china/map.dat, the three index files and every block (offset
// bias 6, the default data version's first number).
void WriteGeneratedNetwork(const DataRoot& root, const GeneratedNetwork& network);

}  // namespace mapwriter
