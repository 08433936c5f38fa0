// The 3D mesh grid, which the safety data shares: 576 x 576 meshes of 7.5 x 5
// arc-minutes (125,000 x 83,333.3 units of 1e-6 degree) from 72E, 56N. Mesh
// number = column (1..576, eastwards) + row (0..575, southwards) x 576, so
// numbers run from 1. Header-only: a module that needs the grid does not link
// the 3D module for it.
#pragma once

#include <cstdint>

namespace m3dgrid {

constexpr int32_t kColumns = 576;
constexpr int32_t kRows = 576;
constexpr int32_t kWest = 72000000;
constexpr int32_t kNorth = 56000000;
constexpr double kMeshWidth = 7.5e6 / 60;
constexpr double kMeshHeight = 5e6 / 60;

constexpr bool IsMesh(int32_t mesh) { return mesh >= 1 && mesh <= kColumns * kRows; }

// The mesh that holds a position (its west and north edges belong to it);
// 0 outside the grid.
constexpr int32_t MeshAt(int32_t x, int32_t y) {
  const double east = (double(x) - kWest) / kMeshWidth, south = (double(kNorth) - y) / kMeshHeight;
  if (east < 0 || south < 0 || east >= kColumns || south >= kRows) return 0;
  return int32_t(east) + 1 + int32_t(south) * kColumns;
}

// The north-west corner of a mesh, rounded to whole units; false for a number
// outside the grid.
constexpr bool MeshCorner(int32_t mesh, int32_t* x, int32_t* y) {
  if (!IsMesh(mesh)) return false;
  const int32_t column = (mesh - 1) % kColumns, row = (mesh - 1) / kColumns;
  *x = int32_t(kWest + column * kMeshWidth + 0.5);
  *y = int32_t(kNorth - row * kMeshHeight + 0.5);
  return true;
}

}  // namespace m3dgrid
