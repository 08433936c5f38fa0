// Level-1 and level-2 link lists of mode 0.
#include "rtic/level_links.h"

#include <map>

#include "modules/route.h"

namespace rtic {
namespace {

// Groups the level-0 road entries of the link table under the coarser links of levels 1 and 2. For
// each road the route module names the two upper links, and the entry's index is filed by upper
// mesh and link number. The ordered maps used while collecting are then flattened into parallel
// vectors, so the mesh lists come out ascending, as the binary search in FindMesh needs.
constexpr int kLevelDivisor[] = {1, 2, 18};
// Link numbers become vector indexes in Append, so this bound also limits how far one mesh's list
// can grow.
constexpr int32_t kMaxLinkNumber = 0xFFFF;

using MeshLinks = std::map<int32_t, std::vector<std::vector<uint32_t>>>;

void Append(MeshLinks& meshes, int32_t mesh, int32_t link, uint32_t entry) {
  std::vector<std::vector<uint32_t>>& links = meshes[mesh];
  // Grows the list up to this link number; numbers skipped on the way hold empty vectors.
  if (links.size() <= size_t(link)) links.resize(size_t(link) + 1);
  links[size_t(link)].push_back(entry);
}

void Flatten(MeshLinks& meshes, LevelLinks* out) {
  *out = LevelLinks{};
  for (auto& [mesh, links] : meshes) {
    out->meshes.push_back(mesh);
    // Moves the lists out of the map, which is of no use afterwards. Position i in links belongs
    // to position i in meshes.
    out->links.push_back(std::move(links));
  }
}

}  // namespace

// Null means that the mesh index or link number lies outside the lists; a link number that was
// merely skipped gives an empty vector instead.
const std::vector<uint32_t>* LevelLinks::Entries(size_t meshIndex, int32_t link) const {
  if (meshIndex >= links.size() || link < 0 || size_t(link) >= links[meshIndex].size()) return nullptr;
  return &links[meshIndex][size_t(link)];
}

// Needs a level of 0 to 2, a mesh from 1 up and columns above 0. With 36 columns, mesh 40 is row
// 1, column 3; on level 1 that gives 3 / 2 + 18 x (1 / 2) + 1 = 2.
int32_t UpperLevelMesh(int32_t mesh, int level, int32_t columns) {
  const int divisor = kLevelDivisor[level];
  const int32_t row = (mesh - 1) / columns, column = (mesh - 1) % columns;
  return column / divisor + (columns / divisor) * (row / divisor) + 1;
}

void BuildLevelLinks(const LinkTable& table, int32_t columns, LevelLinks* level1, LevelLinks* level2) {
  MeshLinks first, second;
  if (columns > 0) {
    for (size_t i = 0; i < table.meshes.size(); ++i) {
      const int32_t mesh = table.meshes[i];
      if (mesh <= 0) continue;
      const int32_t upper1 = UpperLevelMesh(mesh, 1, columns), upper2 = UpperLevelMesh(mesh, 2, columns);
      // Table entry j is road number j; the route data counts road indexes from 0.
      for (int32_t road = 1; road < table.roadCounts[i]; ++road) {
        int32_t link1 = 0, link2 = 0;
        // A road without a usable level-1 link is skipped for level 2 as well.
        if (ROUTE_GetRouteRoadId(mesh, road - 1, &link1, &link2) == 0 || link1 <= 0 || link1 > kMaxLinkNumber) {
          continue;
        }
        const uint32_t entry = uint32_t(table.firstEntry[i] + road);
        Append(first, upper1, link1, entry);
        if (link2 > 0 && link2 <= kMaxLinkNumber) Append(second, upper2, link2, entry);
      }
    }
  }
  Flatten(first, level1);
  Flatten(second, level2);
}

}  // namespace rtic
