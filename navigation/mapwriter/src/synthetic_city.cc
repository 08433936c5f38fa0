// Mesh index files (idx/mapidx<level>.dat; layout in the map module's
// layout/map/mesh_index_layout.h) and the city's block files.
#include "mapwriter/synthetic_city.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "map/mesh_index_layout.h"
#include "map/mesh_levels.h"

namespace mapwriter {
namespace {
constexpr double kMicro = 1000000.0;
constexpr double kMinutesPerDegree = 60.0;
}  // namespace

GridLevel DefaultGridLevel(int level) {
  constexpr int kColumns = mapdata::kDefaultGridColumns, kRows = mapdata::kDefaultGridRows;
  if (level < 0 || level >= mapdata::kLevelCount) throw std::invalid_argument("no such grid level");
  const int divisor = mapdata::kGridDivisor[level];
  return {mapdata::kMeshWidthMinutes[level], mapdata::kMeshHeightMinutes[level], kColumns / divisor, kRows / divisor,
          mapdata::kStepX[level], mapdata::kStepY[level]};
}

// Meshes count from 1, west to east and then north to south; 0 means outside the grid.
// Micro-degrees become minutes and then whole meshes: with meshes 5 minutes wide, 300000 east of
// the edge is 18 minutes, or 3.6 meshes, so column 3.
int32_t MeshNumber(const GridLevel& grid, int32_t x, int32_t y) {
  int column = static_cast<int>((double(x) - mapdata::kGridWest) / grid.widthMinutes / kMicro * kMinutesPerDegree);
  int row = static_cast<int>((double(mapdata::kGridNorth) - y) / grid.heightMinutes / kMicro * kMinutesPerDegree);
  // The casts truncate toward zero, so a point just outside the west or north edge would come out
  // as column or row 0. Its coordinates are therefore compared directly.
  if (x < mapdata::kGridWest || y > mapdata::kGridNorth || column >= grid.columns || row >= grid.rows) return 0;
  return column + 1 + row * grid.columns;
}

// Gives the north-west corner, undoing MeshNumber's numbering: with 10 columns, mesh 23 is column
// 2, row 2. The mesh must be at least 1.
void MeshOrigin(const GridLevel& grid, int32_t mesh, int32_t* x, int32_t* y) {
  int column = (mesh - 1) % grid.columns;
  int row = (mesh - 1) / grid.columns;
  *x = mapdata::kGridWest + static_cast<int32_t>(column * grid.widthMinutes / kMinutesPerDegree * kMicro);
  *y = mapdata::kGridNorth - static_cast<int32_t>(row * grid.heightMinutes / kMinutesPerDegree * kMicro);
}

SyntheticCity MakeSyntheticCity() {
  SyntheticCity city;
  for (int level = 0; level < 3; ++level) {
    GridLevel grid = DefaultGridLevel(level);
    for (int32_t y : {city.north, city.south}) {
      // The east edge is pulled in by one unit so that a box ending exactly on a mesh border does
      // not take in the next mesh.
      for (int32_t x : {city.west, city.east - 1}) {
        int32_t mesh = MeshNumber(grid, x, y);
        bool known = false;
        // At a coarse level several corners can fall in one mesh, which is then listed once.
        for (int32_t m : city.meshes[level]) known = known || m == mesh;
        if (!known) city.meshes[level].push_back(mesh);
      }
    }
  }
  return city;
}

namespace {
std::string IndexFile(int level) { return "dbdata/idx/mapidx" + std::to_string(level) + ".dat"; }
}  // namespace

// Must run before WriteMeshBlock, which patches positions into the index files written here.
void WriteSyntheticCity(const DataRoot& root, const SyntheticCity& city, const MapDatInfo& info) {
  root.Write("dbdata/china/map.dat", BuildMapDat(info));
  root.MakeFolder("dbdata/" + city.areaFolder);
  for (int level = 0; level < 3; ++level) {
    GridLevel grid = DefaultGridLevel(level);
    bytes::Writer head;
    PutCommonHeader(head, CommonHeader{});
    // Fields are placed by padding up to their layout offset. The writer must not have passed that
    // offset already, since the unsigned difference would wrap.
    head.zeros(meshindexlayout::kGridWordsAt - head.size());
    head.u16le(static_cast<uint16_t>(grid.columns));
    head.u16le(static_cast<uint16_t>(grid.rows));
    std::vector<std::pair<size_t, std::vector<uint8_t>>> pieces{{0, head.data()}};
    for (int32_t mesh : city.meshes[level]) {
      bytes::Writer record;
      int32_t x, y;
      MeshOrigin(grid, mesh, &x, &y);
      record.i32le(x);
      record.i32le(y);
      record.zeros(meshindexlayout::kFolderAt - record.size());  // no block yet
      record.bytes(city.areaFolder.data(), std::min(city.areaFolder.size(), meshindexlayout::kFolderBytes));
      record.zeros(meshindexlayout::kRecordBytes - record.size());
      pieces.emplace_back(meshindexlayout::RecordAt(mesh), record.data());
    }
    // The size is where the record after the last mesh would start, so the file spans the whole
    // grid although just the city's records are written.
    size_t size = meshindexlayout::RecordAt(int64_t(grid.columns) * grid.rows + 1);
    root.WriteSparse(IndexFile(level), size, pieces);
  }
}

// Appends the framed block and points the mesh's index record at it, so writing a mesh again
// leaves the record naming the newer block. The bias shifts the stored position alone; the
// returned offset does not include it.
size_t WriteMeshBlock(const DataRoot& root, const SyntheticCity& city, int level, int32_t mesh,
                      const std::vector<uint8_t>& unpacked, int32_t offsetBias) {
  std::string blockFile = "dbdata/" + city.areaFolder + "/map" + std::to_string(level) + ".dat";
  // The header goes in once, before the first block, so later calls append behind the earlier
  // blocks.
  if (!std::filesystem::exists(root / blockFile)) {
    bytes::Writer header;
    PutCommonHeader(header, CommonHeader{});
    root.Write(blockFile, header.data());
  }
  bytes::Writer frame;
  PutFramedBlock(frame, unpacked);
  size_t offset = root.Append(blockFile, frame.data());
  bytes::Writer position;
  position.i32le(static_cast<int32_t>(offset) + offsetBias);
  root.Patch(IndexFile(level), meshindexlayout::RecordAt(mesh) + meshindexlayout::kBlockPositionAt, position.data());
  return offset;
}

}  // namespace mapwriter
