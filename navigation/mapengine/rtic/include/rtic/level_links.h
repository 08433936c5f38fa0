// Mode 0 link lists of link-map levels 1 and 2: for each route link of a
// level-1 or level-2 mesh, the level-0 link table entries of the map roads
// it covers (as the route data maps roads to its links).
#pragma once

#include <cstdint>
#include <vector>

#include "rtic/traffic_files.h"

namespace rtic {

struct LevelLinks {
  std::vector<int32_t> meshes;  // ascending
  // Per mesh, per link number: the level-0 link table entries it covers.
  std::vector<std::vector<std::vector<uint32_t>>> links;
  bool loaded() const { return !meshes.empty(); }
  // The entries of a link, null when the mesh index or link is outside.
  const std::vector<uint32_t>* Entries(size_t meshIndex, int32_t link) const;
};

// The level-1 and level-2 mesh of a level-0 mesh on a grid of columns.
int32_t UpperLevelMesh(int32_t mesh, int level, int32_t columns);

// Builds both levels from the level-0 table: roads 1 to count - 1 of each
// mesh go to the level-1 link the route data names for them and, when it
// names one, to the level-2 link too. Both stay empty when columns is not
// positive.
void BuildLevelLinks(const LinkTable& table, int32_t columns, LevelLinks* level1, LevelLinks* level2);

}  // namespace rtic
