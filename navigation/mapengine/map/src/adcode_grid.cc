// The administrative code grid idx/adcode.dat (layout in adcode_layout.h):
// its two lookups, through a given root or the current map data.
#include <cstring>

#include "bytes/bytes.h"
#include "comm/paths.h"
#include "map/adcode_layout.h"
#include "map/map_module.h"

namespace mapdata {
namespace {

using adcodelayout::kCodeScale;
using adcodelayout::kGridTable;
using adcodelayout::kLayoutByte;
using adcodelayout::kSubGridLayout;
// The reader's buffers: at most 64 codes and 64 sub-grid bytes per mesh.
constexpr int kMaxCodes = 64, kMaxSubGridBytes = 64;

// A short read fails like a bad seek. On success the file stands just behind the bytes read, which
// LookUp's plain freads depend on.
bool ReadAt(std::FILE* f, size_t offset, void* out, size_t n) {
  return std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0 && std::fread(out, 1, n, f) == n;
}

// Column and row count from 0 at the north-west corner, the mesh number from 1.
struct GridCell {
  int column, row, mesh;
};

// The level-0 cell of a point; false outside the grid of columns x rows.
bool CellOf(int32_t x, int32_t y, int columns, int rows, double width, double height, GridCell* out) {
  // Points west or north of the grid must go before the division: the casts below truncate toward
  // zero, so a slightly negative quotient would land in column or row 0.
  if (x < kGridWest || y > kGridNorth || x == -1 || y == -1) return false;
  // Width and height are arc-minutes. With 7.5 x 5 and 576 columns, x 116400000 gives 355.2, so
  // column 355; y 39900000 gives 193.2, so row 193; the mesh is 355 + 1 + 193 x 576 = 111524.
  out->column = static_cast<int>((double(x) - kGridWest) / width / 1000000 * 60);
  out->row = static_cast<int>((double(kGridNorth) - y) / height / 1000000 * 60);
  if (out->column >= columns || out->row >= rows) return false;
  out->mesh = out->column + 1 + out->row * columns;
  return true;
}

// Finds the code for a cell that CellOf accepted; a failed read or unusable value yields 0. The
// layout byte chooses between one code per mesh and a sub-grid of codes.
int32_t LookUp(std::FILE* f, int32_t x, int32_t y, const GridCell& cell, double width, double height) {
  uint8_t layout;
  if (!ReadAt(f, kLayoutByte, &layout, 1)) return 0;
  if (layout != kSubGridLayout) {
    uint8_t b[2];
    if (!ReadAt(f, adcodelayout::SimpleCodeAt(cell.mesh), b, 2)) return 0;
    return (b[0] | b[1] << 8) * kCodeScale;
  }
  uint8_t head[4], positionBytes[4];
  if (!ReadAt(f, kGridTable, head, 4) || !ReadAt(f, adcodelayout::SubGridPositionAt(cell.mesh), positionBytes, 4)) {
    return 0;
  }
  const int w = head[0], h = head[1], n = head[2] | head[3] << 8;
  int32_t position;
  bytes::Reader(positionBytes, 4).i32le(&position);
  uint8_t k;
  // The code count k, the codes and the sub-grid bytes follow one another from here, so the reads
  // below do not seek and must keep this order.
  if (position <= 0 || !ReadAt(f, static_cast<size_t>(position), &k, 1) || k == 0 || k > kMaxCodes) return 0;
  uint8_t codes[2 * kMaxCodes];
  if (std::fread(codes, 1, 2u * k, f) != 2u * k) return 0;
  auto code = [&](int i) { return (codes[2 * i] | codes[2 * i + 1] << 8) * kCodeScale; };
  // A single code covers the whole mesh, so the sub-grid is not read.
  if (k == 1) return code(0);
  // Prevents division by zero below and keeps every cell index inside the n bytes read, which must
  // fit the buffer.
  if (w == 0 || h == 0 || n > kMaxSubGridBytes || w * h > n) return 0;
  uint8_t grid[kMaxSubGridBytes];
  if (std::fread(grid, 1, size_t(n), f) != size_t(n)) return 0;
  // Counts sub-columns from the grid's west edge, then takes off those before this mesh. For x
  // 116400000 and w = 8: 2841 - 355 x 8 = 1.
  const int subColumn = static_cast<int>((double(x) - kGridWest) / (width / w) / 1000000 * 60) - cell.column * w;
  const int subRow = static_cast<int>((double(kGridNorth) - y) / (height / h) / 1000000 * 60) - cell.row * h;
  // The two divisions round separately, so a point on a mesh edge can fall just outside the
  // sub-grid.
  if (subColumn < 0 || subColumn >= w || subRow < 0 || subRow >= h) return 0;
  const int i = grid[subRow * w + subColumn];
  // The sub-grid byte is a position in the code list, not a code.
  return i < k ? code(i) : 0;
}

}  // namespace

// Works without the map module, so it assumes the default grid and level-0 mesh size.
int32_t MAP_ReadAdcodeGrid(int32_t x, int32_t y, const char* root) {
  GridCell cell;
  std::string path;
  if (root == nullptr || !CellOf(x, y, kDefaultGridColumns, kDefaultGridRows, 7.5, 5, &cell) ||
      !COMM_BuildPath(&path, root, {"dbdata", "idx", "adcode.dat"})) {
    return 0;
  }
  File f(std::fopen(path.c_str(), "rb"));
  return f ? LookUp(f.get(), x, y, cell, 7.5, 5) : 0;
}

// Takes grid and mesh size from the loaded module, and answers 0 for a mesh whose index record has
// origin x 0, before the code grid is consulted.
int32_t MAP_GetAdmincodeByMapIndex(int32_t x, int32_t y) {
  const MapModule* m = MapState();
  GridCell cell;
  std::string indexPath, gridPath;
  if (m == nullptr || !CellOf(x, y, m->params.columns, m->params.rows, m->params.width[0], m->params.height[0], &cell) ||
      !COMM_BuildPath(&indexPath, m->files.dataPrefix.c_str(), {"idx", "mapidx0.dat"}) ||
      !COMM_BuildPath(&gridPath, m->files.dataPrefix.c_str(), {"idx", "adcode.dat"})) {
    return 0;
  }
  File index(std::fopen(indexPath.c_str(), "rb"));
  File grid(std::fopen(gridPath.c_str(), "rb"));
  MeshIndexRecord record;
  if (!index || !grid || !ReadMeshIndex(*m, 0, index.get(), cell.mesh, &record) || record.originX == 0) return 0;
  return LookUp(grid.get(), x, y, cell, m->params.width[0], m->params.height[0]);
}

int32_t MAP_GetAdmincodeEx(int32_t x, int32_t y, const char* root) {
  return root != nullptr ? MAP_ReadAdcodeGrid(x, y, root) : MAP_GetAdmincodeByMapIndex(x, y);
}

}  // namespace mapdata
