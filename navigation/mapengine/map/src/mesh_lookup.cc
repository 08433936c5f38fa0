// Which level-0 meshes lie around a point or box, which of them the cache
// holds, and the mesh that contains a point: the entry points of the road
// searches and of the view's mesh preparation.
#include <algorithm>

#include "map/map_module.h"

namespace mapdata {
namespace {

// 0.01 degree, so a point close to a mesh edge also brings in the neighbour across it.
constexpr int32_t kBoxMargin = 10000;
// Not a grid level: it has no slots or mesh numbers here, just one loaded flag in the module.
constexpr int kCountryLevel = 3;

// All four ends are inclusive.
struct Block {
  int firstColumn, lastColumn, firstRow, lastRow;  // columns from 1, rows from 0
};

// The meshes of the box widened by the margin; at most maxColumns x maxRows
// (extra columns and rows dropped at the east and south).
Block BlockOf(const MapModule& m, int level, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Both ends are clamped to the grid, so a box lying outside it still gives the nearest edge
  // meshes. Rows count southward, so the first row comes from top, the larger y.
  const double w = MeshWidthUnits(m, level), h = MeshHeightUnits(m, level);
  const int columns = LevelColumns(m, level), rows = LevelRows(m, level);
  auto column = [&](double x) {
    const double c = (x - kGridWest) / w;
    return c < 0 ? 1 : c >= columns ? columns : static_cast<int>(c) + 1;
  };
  auto row = [&](double y) {
    const double r = (kGridNorth - y) / h;
    return r < 0 ? 0 : r >= rows ? rows - 1 : static_cast<int>(r);
  };
  return {column(double(left) - kBoxMargin), column(double(right) + kBoxMargin), row(double(top) + kBoxMargin),
          row(double(bottom) - kBoxMargin)};
}

// Keeps the north-west corner: columns 5 to 9 with a limit of 2 become 5 to 5 + 2 - 1 = 6.
void Limit(Block* b, int maxColumns, int maxRows) {
  b->lastColumn = std::min(b->lastColumn, b->firstColumn + maxColumns - 1);
  b->lastRow = std::min(b->lastRow, b->firstRow + maxRows - 1);
}

int Count(const Block& b) { return (b.lastColumn - b.firstColumn + 1) * (b.lastRow - b.firstRow + 1); }

// Ignores inUse, so a mesh left over from an earlier view still counts as held until its slot is
// overwritten.
int SlotHolding(MapModule& m, int level, int32_t mesh) {
  const int first = level == 0 ? kLevel0FirstSlot : kCoarseFirstSlot;
  const int last = level == 0 ? kLevel0LastSlot : kCoarseLastSlot;
  for (int s = first; s <= last; ++s) {
    if (m.slots[s].mesh == mesh && m.slots[s].level == level && m.slots[s].index.originX != 0) return s;
  }
  return -1;
}

}  // namespace

// Writes at most four entries, so the array needs room for four. It works from the grid alone and
// does not look into the cache.
int MAP_ListMeshesInBox(MeshRequest* entries, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  MapModule* m = MapState();
  if (m == nullptr) return 0;
  Block b = BlockOf(*m, 0, left, top, right, bottom);
  Limit(&b, 2, 2);
  int n = 0;
  for (int r = b.firstRow; r <= b.lastRow; ++r) {
    for (int c = b.firstColumn; c <= b.lastColumn; ++c) {
      entries[n] = MeshRequest{};
      entries[n++].mesh = c + r * LevelColumns(*m, 0);
    }
  }
  return n;
}

// Entries the cache lacks get slot -1; nothing is loaded here. The slot numbers index the array
// returned through slots, which is left unset when there is no module.
int MAP_FindCachedMeshes(MeshRequest* entries, MeshSlot** slots, int32_t left, int32_t top, int32_t right,
                         int32_t bottom) {
  MapModule* m = MapState();
  if (m == nullptr) return 0;
  const int n = MAP_ListMeshesInBox(entries, left, top, right, bottom);
  for (int i = 0; i < n; ++i) {
    entries[i].slot = static_cast<int16_t>(SlotHolding(*m, 0, entries[i].mesh));
    // Keeps FindFreeSlot from handing out this slot until MAP_LoadMeshesForRect next clears the
    // flags.
    if (entries[i].slot >= 0) m->slots[entries[i].slot].inUse = 1;
  }
  *slots = m->slots;
  return n;
}

// Lists what still has to be loaded, and marks the meshes already held as in use along the way.
int MAP_ListUncachedMeshes(int level, int32_t* meshes, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  MapModule* m = MapState();
  if (m == nullptr) return 0;
  if (level == kCountryLevel) {
    if (m->country.loaded) return 0;
    // The country level has no mesh number, so a fixed word stands in the list to ask for it.
    meshes[0] = kRequestWord;
    return 1;
  }
  if (level < 0 || level >= kLevelCount) return 0;
  Block b = BlockOf(*m, level, left, top, right, bottom);
  if (level == 0) {
    Limit(&b, 2, 2);
  } else if (Count(b) >= kMeshSlots) {
    Limit(&b, 2, 3);
  }
  int n = 0;
  for (int r = b.firstRow; r <= b.lastRow; ++r) {
    for (int c = b.firstColumn; c <= b.lastColumn; ++c) {
      const int32_t mesh = c + r * LevelColumns(*m, level);
      const int s = SlotHolding(*m, level, mesh);
      if (s >= 0) {
        m->slots[s].inUse = 1;
      } else {
        meshes[n++] = mesh;
      }
    }
  }
  return n;
}

// Uses the grid only to find candidates and decides by the origins in the index. The margin makes
// a point near an edge try the neighbours too. Returns 0 when no mesh fits.
int32_t MAP_FindMeshOfPoint(int32_t x, int32_t y, int level) {
  MapModule* m = MapState();
  if (m == nullptr || level < 0 || level >= kLevelCount || !m->files.index[level]) return 0;
  const Block b = BlockOf(*m, level, x, y, x, y);
  const int columns = LevelColumns(*m, level);
  for (int r = b.firstRow; r <= b.lastRow; ++r) {
    for (int c = b.firstColumn; c <= b.lastColumn; ++c) {
      const int32_t mesh = c + r * columns;
      // The origin of the mesh one column east and one row south is this mesh's south-east corner.
      // With 10 columns, mesh 12 is paired with 12 + 1 + 10 = 23.
      MeshIndexRecord own, southEast;
      if (!ReadMeshIndex(*m, level, m->files.index[level].get(), mesh, &own) ||
          !ReadMeshIndex(*m, level, m->files.index[level].get(), mesh + 1 + columns, &southEast)) {
        continue;
      }
      // Edges belong to both sides, so a point on a shared edge goes to the candidate met first,
      // the more northern or western one.
      if (own.originX <= x && own.originY >= y && southEast.originX >= x && southEast.originY <= y) return mesh;
    }
  }
  return 0;
}

}  // namespace mapdata
