// The 3D mesh grid: 576 x 576 meshes of 7.5 x 5 arc-minutes from 72E, 56N,
// each cut into 8 x 8 blocks. Mesh number = column (1..576) + row (0..575,
// southwards) x 576; block number = column (1..8) + row (0..7) x 8.
#pragma once

#include <cstdint>
#include <vector>

namespace m3d {

constexpr int kBlockColumns = 8;
constexpr int kBlockRows = 8;

// A rectangle in 1e-6 degree; top is the larger y.
struct WorldBox {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// The meshes a rectangle widened by 0.01 degree meets, at most two columns
// and two rows, row by row from the north, west to east.
std::vector<int32_t> MeshesOf(const WorldBox& box);
// The blocks of a mesh (origin x0, y0) that the rectangle meets, widened by
// `margin` units on every side; empty when the rectangle misses the mesh.
std::vector<int32_t> BlocksOf(const WorldBox& box, int32_t x0, int32_t y0, int32_t margin);
// Widening of the block ranges of a query (0.01 degree).
constexpr int32_t kBlockMargin = 10000;

}  // namespace m3d
