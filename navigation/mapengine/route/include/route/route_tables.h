// The route network's two tables under dbdata/china, roumesh.dat and
// roucity.dat (either may be missing; layouts in
// layout/route/route_tables_layout.h).
//
// Every count, region and offset is checked against the file's size before
// it is used; a file that fails a check answers as if it were missing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "route/route_tables_layout.h"

namespace route {

constexpr int kMaskKinds = routetableslayout::kMaskKinds;

// The level-2 mesh mask for a search between the start and end meshes
// (level-2 numbers): one byte per level-2 mesh (mesh i at i - 1), 1 where the
// search may enter. False (mask emptied) when roumesh.dat is missing or
// damaged, or the kind has no table.
bool ReadMeshMask(const std::string& root, int columns, int kind, const std::vector<int32_t>& starts,
                  const std::vector<int32_t>& ends, std::vector<uint8_t>* mask);

// The cities between consecutive codes (administrative codes in travel
// order), in file order; their number, 0 when roucity.dat is missing or
// damaged or fewer than two codes are given. A code the file does not list
// adds no city and no set.
size_t ReadCitiesBetween(const std::string& root, const std::vector<uint32_t>& codes, std::vector<uint32_t>* cities);

}  // namespace route
