// The link-map mesh grid and the block cache.
#include "rtic/mesh_blocks.h"

#include <algorithm>
#include <cmath>

#include "map/mesh_levels.h"

namespace rtic {
namespace {

// The link maps lie on the map's mesh grid, level by level.
static_assert(kLinkMapLevels == mapdata::kLevelCount, "a link map level per mesh level");
constexpr double kGridWest = mapdata::kGridWest, kGridNorth = mapdata::kGridNorth;
// View and grid coordinates are in millionths of a degree. The margin brings in a neighbouring
// mesh when the view ends just short of its border.
constexpr double kWiden = 10000;  // 0.01 degree
// Mesh sizes are given in minutes of arc, and one minute is about 16666.7 millionths of a degree.
constexpr double kMicroPerMinute = 1000000.0 / 60;
constexpr size_t kMaxHigherLevelMeshes = 12;

// A grid index as int, a far-off coordinate clipped first.
int GridIndex(double micro, double meshMinutes) {
  const double index = micro / meshMinutes / kMicroPerMinute;
  // The clamp comes before the cast because converting a double outside the range of int is
  // undefined.
  return int(std::clamp(index, -1e6, 1e6));
}

}  // namespace

int LevelScale(int level) { return mapdata::kGridDivisor[std::clamp(level, 0, kLinkMapLevels - 1)]; }

// Lists the mesh numbers that a view touches, row by row from the north. Numbers start at 1 in the
// north-west corner: with 10 grid columns, column 3 of row 2 is mesh 23. A view beyond the grid is
// pulled to its border meshes rather than giving none.
std::vector<int32_t> ViewMeshes(int level, const ViewRect& view, int32_t columns, int32_t rows) {
  level = std::clamp(level, 0, kLinkMapLevels - 1);
  const int32_t gridColumns = columns / mapdata::kGridDivisor[level], gridRows = rows / mapdata::kGridDivisor[level];
  if (gridColumns <= 0 || gridRows <= 0) return {};
  const double w = mapdata::kMeshWidthMinutes[level], h = mapdata::kMeshHeightMinutes[level];
  // Columns count from 1 and rows from 0, so that column + row x gridColumns is the mesh number.
  auto column = [&](double x) {
    const int c = GridIndex(x, w);
    return std::min(c < 0 ? 1 : c + 1, gridColumns);
  };
  auto row = [&](double y) { return std::clamp(GridIndex(y, h), 0, gridRows - 1); };
  int firstColumn = column(view.left - kGridWest - kWiden), lastColumn = column(view.right - kGridWest + kWiden);
  int firstRow = row(kGridNorth - kWiden - view.top), lastRow = row(kGridNorth + kWiden - view.bottom);
  // The max with 0 keeps an inverted view from becoming a huge unsigned count.
  const size_t span = size_t(std::max(0, lastColumn - firstColumn + 1)) * size_t(std::max(0, lastRow - firstRow + 1));
  if (level == 0) {
    // Level 0 yields at most 2 x 2 meshes, counted from the north-west corner of the view.
    lastColumn = std::min(lastColumn, firstColumn + 1);
    lastRow = std::min(lastRow, firstRow + 1);
  } else if (span > kMaxHigherLevelMeshes) {
    lastColumn = std::min(lastColumn, firstColumn + 1);
    lastRow = std::min(lastRow, firstRow + 2);
  }
  std::vector<int32_t> meshes;
  for (int r = firstRow; r <= lastRow; ++r)
    for (int c = firstColumn; c <= lastColumn; ++c) meshes.push_back(c + r * gridColumns);
  return meshes;
}

void MeshBlockCache::Clear() {
  for (MeshBlockSlot& slot : slots_) slot = MeshBlockSlot{};
}

// Level 0 takes slots from the top down to kFirstLevel0Slot and the other levels from 0 upwards,
// so they meet as late as possible. A free slot may still hold a block from an earlier request,
// which the caller overwrites.
int MeshBlockCache::FreeSlot(int level) const {
  if (level == 0) {
    for (int i = kLastSlot; i >= kFirstLevel0Slot; --i)
      if (!slots_[size_t(i)].inUse) return i;
  } else {
    for (int i = 0; i <= kLastSlot; ++i)
      if (!slots_[size_t(i)].inUse) return i;
  }
  return -1;
}

// Gives one slot index per mesh, in the order of the request, with -1 where the block is missing
// or unreadable. The first pass claims blocks already cached and the second reads the rest; in a
// single pass, a read could overwrite a block that a later mesh of the same request still needs.
std::vector<int> MeshBlockCache::Load(const comm::DataFile& map, LinkForm form, int level,
                                      const std::vector<int32_t>& meshes) {
  // The mark holds for one request. Blocks of the previous request stay loaded and can be reused,
  // but may now be replaced.
  for (MeshBlockSlot& slot : slots_) slot.inUse = false;
  const int firstSlot = level == 0 ? kFirstLevel0Slot : 0;
  std::vector<int> result(meshes.size(), -1);
  for (size_t i = 0; i < meshes.size(); ++i) {
    for (int s = firstSlot; s <= kLastSlot; ++s) {
      MeshBlockSlot& slot = slots_[size_t(s)];
      if (slot.loaded && slot.mesh == meshes[i] && slot.level == level && !slot.inUse) {
        slot.inUse = true;
        result[i] = s;
        break;
      }
    }
  }
  for (size_t i = 0; i < meshes.size(); ++i) {
    if (result[i] >= 0) continue;
    const int s = FreeSlot(level);
    // When the slots run out the whole request comes back empty, not partly filled.
    if (s < 0) return {};
    MeshBlockSlot& slot = slots_[size_t(s)];
    // Resets the slot before reading, so a failed read cannot leave the old block's mesh number
    // beside new data.
    slot = MeshBlockSlot{};
    slot.inUse = true;
    MeshDirectoryEntry entry;
    if (!FindMeshBlock(map, meshes[i], &entry) || !map.ReadAt(uint64_t(entry.offset), size_t(entry.length), &slot.block))
      continue;  // the slot stays empty for this request
    BuildLinkBoxes(slot.block, entry.linkCount, form, &slot.boxes);
    slot.loaded = true;  // only once whole: a load that runs out of memory is not reused
    slot.mesh = meshes[i];
    slot.level = level;
    slot.directory = entry;
    result[i] = s;
  }
  return result;
}

}  // namespace rtic
