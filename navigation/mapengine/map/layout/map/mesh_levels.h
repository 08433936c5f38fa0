// The three data levels of the map's mesh grid, as the map data files lay
// them out (the map module reads them; the test data writer writes them).
//
// The grid starts at 72 E, 56 N; columns run east, rows south. Level 0 has C
// x R meshes (mapidx0.dat's counts, default 576 x 576) of 7.5' x 5'; level 1
// has C / 2 x R / 2 meshes of 15' x 10', level 2 C / 18 x R / 18 meshes of
// 135' x 90'. Mesh number = column + 1 + row x columns of the level. Each
// level has its own index file (idx/mapidx<level>.dat, mesh_index_layout.h)
// and block file (<area>/map<level>.dat, mesh_block_layout.h), all in one
// layout; only the unit of a block's 16-bit offsets differs: a point is
// (origin x + u step x, origin y - v step y). A mesh spans 31,250 x 27,778
// units at every level and is cut into 4 x 4 cells, numbered column + 4 row
// from the north-west.
#pragma once

#include <cstdint>

namespace mapdata {

constexpr int kLevelCount = 3;  // mesh levels 0-2; level 3 is the country overview
// North-west corner of the mesh grid, and its level-0 size when mapidx0.dat
// gives none.
constexpr int32_t kGridWest = 72000000, kGridNorth = 56000000;
constexpr int kDefaultGridColumns = 576, kDefaultGridRows = 576;
constexpr int kCellsPerSide = 4;
constexpr int kCellsPerMesh = kCellsPerSide * kCellsPerSide;
constexpr int32_t kMeshUnitsWide = 31250;
constexpr int32_t kMeshUnitsHigh = 27778;

// Mesh size in arc-minutes, level-0 columns (and rows) per mesh, and the
// step of a block unit in 1e-6 degree, by level.
constexpr double kMeshWidthMinutes[kLevelCount] = {7.5, 15.0, 135.0};
constexpr double kMeshHeightMinutes[kLevelCount] = {5.0, 10.0, 90.0};
constexpr int kGridDivisor[kLevelCount] = {1, 2, 18};
constexpr int32_t kStepX[kLevelCount] = {4, 8, 72};
constexpr int32_t kStepY[kLevelCount] = {3, 6, 54};

}  // namespace mapdata
