/*
 * Turns a world box into mesh numbers and, within one mesh, into block numbers. Both count columns
 * from 1 eastward and rows from 0 southward, as column + row * columns.
 */
#include "m3d/grid.h"

#include <algorithm>

#include "m3d/m3d_files.h"

namespace m3d {
namespace {

constexpr double kOriginX = m3dgrid::kWest;
constexpr double kOriginY = m3dgrid::kNorth;
constexpr double kWiden = 10000;
constexpr double kMeshWidth = m3dgrid::kMeshWidth;
constexpr double kMeshHeight = m3dgrid::kMeshHeight;
// Comes to 15625 world units, and the height to about 10416.67.
constexpr double kBlockWidth = 0.9375e6 / 60;
constexpr double kBlockHeight = 0.625e6 / 60;
constexpr int kMaxMeshSpan = 2;

// Truncates toward zero: -5000 / 15625 gives 0, so an edge just outside the grid still falls in
// the first cell.
int Cell(double offset, double size) { return static_cast<int>(offset / size); }

}  // namespace

std::vector<int32_t> MeshesOf(const WorldBox& box) {
  const double westQuotient = (box.left - kOriginX - kWiden) / kMeshWidth;
  const int firstColumn = westQuotient < 0 ? 1 : std::min(int(westQuotient) + 1, kGridColumns);
  const int lastColumn = std::min({Cell(box.right - kOriginX + kWiden, kMeshWidth) + 1, kGridColumns,
                                   firstColumn + kMaxMeshSpan - 1});
  const int firstRow = std::clamp(Cell(kOriginY - kWiden - box.top, kMeshHeight), 0, kGridRows - 1);
  // Falls below firstRow for a box well north of the grid, which leaves the list empty. The span
  // limit allows at most 2 by 2 meshes.
  const int lastRow =
      std::min({Cell(kOriginY + kWiden - box.bottom, kMeshHeight), kGridRows - 1, firstRow + kMaxMeshSpan - 1});
  std::vector<int32_t> meshes;
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = firstColumn; column <= lastColumn; ++column) meshes.push_back(column + row * kGridColumns);
  }
  return meshes;
}

// x0 and y0 are the mesh's west and north edges. With x0 = 0, no margin and left = 20000, the
// first column is 2.
std::vector<int32_t> BlocksOf(const WorldBox& box, int32_t x0, int32_t y0, int32_t margin) {
  const int firstColumn = Cell(double(box.left) - x0 - margin, kBlockWidth) + 1;
  const int lastColumn = Cell(double(box.right) - x0 + margin, kBlockWidth) + 1;
  const int firstRow = Cell(double(y0) - box.top - margin, kBlockHeight);
  const int lastRow = Cell(double(y0) - box.bottom + margin, kBlockHeight);
  std::vector<int32_t> blocks;
  if (firstColumn > kBlockColumns || lastColumn < 0 || lastRow < 0 || firstRow > kBlockRows - 1) return blocks;
  for (int row = std::max(firstRow, 0); row <= std::min(lastRow, kBlockRows - 1); ++row) {
    for (int column = std::max(firstColumn, 1); column <= std::min(lastColumn, kBlockColumns); ++column)
      blocks.push_back(column + row * kBlockColumns);
  }
  return blocks;
}

}  // namespace m3d
