// The mesh cache: which meshes a rectangle needs, which slot each one takes,
// and loading the missing ones from the index (layout:
// layout/map/mesh_index_layout.h) and block files.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "bytes/bytes.h"
#include "comm/common_context.h"
#include "comm/last_error.h"
#include "comm/paths.h"
#include "map/map_module.h"
#include "map/mesh_block.h"
#include "map/mesh_index_layout.h"
#include "map/view_objects.h"

namespace mapdata {
namespace {

// Coordinates count millionths of a degree, so this widens the rectangle by 0.01 degree on each
// side and picks up meshes just past its edge.
constexpr int32_t kRectMargin = 10000;
// One margin for each level, in the same units, used by MAP_MarkMeshCells when it tests single
// cells.
constexpr int32_t kCellMargin[kLevelCount] = {2000, 400, 1600};

// Both ends are inclusive, so a range of one column has first equal to last.
struct Range {
  int first, last;
};

// Columns (from 1) and rows (from 0) of the rectangle widened by the margin.
void GridRange(const MapModule& m, int level, int32_t left, int32_t top, int32_t right, int32_t bottom,
               Range* columns, Range* rows) {
  // Works in double throughout, so widening a coordinate near the ends of int32_t cannot overflow.
  // Top is the northern edge and holds the larger y, which is why the margin is added to it and
  // taken from bottom.
  const double w = MeshWidthUnits(m, level), h = MeshHeightUnits(m, level);
  const int nColumns = LevelColumns(m, level), nRows = LevelRows(m, level);
  // A rectangle west of the grid gives column 1, never a negative mesh number.
  auto column = [&](double x) {
    // Both ends are clamped to the grid, so a rectangle wholly outside it still yields the nearest
    // edge column. With w = 500000, an x lying 1200000 east of kGridWest gives c = 2.4 and so
    // column 3.
    const double c = (x - kGridWest) / w;
    return c < 0 ? 1 : c >= nColumns ? nColumns : static_cast<int>(c) + 1;
  };
  auto row = [&](double y) {
    // y falls as rows rise, so the distance is measured southward from kGridNorth. Rows stay
    // zero-based, because the mesh number is formed as column + row * columns.
    const double r = (kGridNorth - y) / h;
    return r < 0 ? 0 : r >= nRows ? nRows - 1 : static_cast<int>(r);
  };
  *columns = {column(double(left) - kRectMargin), column(double(right) + kRectMargin)};
  *rows = {row(double(top) + kRectMargin), row(double(bottom) - kRectMargin)};
}

// Cuts the block so that its meshes can share the slots. Level 0 is held to 2 by 2 whatever the
// size; a coarser level is cut only once its block would reach kMeshSlots. The north-west corner
// is kept and columns and rows are dropped from the east and south.
void LimitBlock(int level, Range* columns, Range* rows) {
  int nColumns = columns->last - columns->first + 1, nRows = rows->last - rows->first + 1;
  int maxColumns = nColumns, maxRows = nRows;
  if (level == 0) {
    maxColumns = 2;
    maxRows = 2;
  } else if (nColumns * nRows >= kMeshSlots) {
    maxColumns = level == 1 ? 2 : 3;
    maxRows = level == 1 ? 3 : 4;
  }
  // With level 0 columns 7 to 10 the count is 4 and the limit 2, so last becomes 7 + 2 - 1 = 8. A
  // block already under its limit keeps its own end.
  columns->last = columns->first + std::min(nColumns, maxColumns) - 1;
  rows->last = rows->first + std::min(nRows, maxRows) - 1;
}

// Level 0 and the coarser levels own separate slot ranges, so loading one kind does not push out
// the other. Level 0 is walked downward from its last slot, the others upward, hence the step
// handed back with the ends.
void SlotRange(int level, int* first, int* last, int* step) {
  if (level == 0) {
    *first = kLevel0LastSlot;
    *last = kLevel0FirstSlot;
    *step = -1;
  } else {
    *first = kCoarseFirstSlot;
    *last = kCoarseLastSlot;
    *step = 1;
  }
}

// Finds the slot that already holds this mesh, or -1. It does not look at inUse:
// MAP_LoadMeshesForRect clears that flag before searching, and a mesh kept from an earlier call
// must still be found.
int FindSlot(MapModule& m, int level, int32_t mesh) {
  int first, last, step;
  SlotRange(level, &first, &last, &step);
  // The end test is "not equal to last + step" because the walk may run in either direction; a
  // "less than" test would skip level 0 altogether.
  for (int s = first; s != last + step; s += step) {
    // Mesh numbers repeat from level to level, so the level has to match too. An origin x of 0
    // stands for no data and does not count as a hit.
    if (m.slots[s].mesh == mesh && m.slots[s].level == level && m.slots[s].index.originX != 0) return s;
  }
  return -1;
}

// A slot with inUse at 0 may still hold an older mesh; handing it out here is how that mesh gets
// replaced.
int FindFreeSlot(MapModule& m, int level) {
  int first, last, step;
  SlotRange(level, &first, &last, &step);
  for (int s = first; s != last + step; s += step) {
    if (!m.slots[s].inUse) return s;
  }
  return -1;
}

// Fills the slot already chosen in request->slot: index record first, then the block frame, then
// its expansion into the slot's lists. On failure the slot is emptied and request->slot becomes
// -1, which is how callers learn that the mesh is absent.
void LoadMesh(MapModule& m, int level, MeshRequest* request) {
  const int s = request->slot;
  MeshSlot& slot = m.slots[s];
  slot.Clear();
  // A record that reads well but has origin x 0 is a mesh without data and is handled like a
  // failed read.
  if (!ReadMeshIndex(m, level, m.files.index[level].get(), request->mesh, &slot.index) || slot.index.originX == 0) {
    slot.Clear();
    request->slot = -1;
    COMM_SetLastError(mekerr::kMapBlockFile);
    return;
  }
  File block = OpenBlockFile(m, slot.index.folder, level);
  if (!block) {
    slot.Clear();
    request->slot = -1;
    COMM_SetLastError(mekerr::kMapBlockFile);
    return;
  }
  if (slot.index.blockPosition <= 0) return;  // the slot stays without lists
  slot.mesh = request->mesh;
  slot.request = static_cast<int32_t>(request->word);
  std::vector<uint8_t> unpacked;
  BlockStatus status = ReadBlockFrame(block.get(), slot.index.blockPosition, &unpacked);
  if (status == BlockStatus::kOk) {
    ExpandOptions options;
    options.level = level;
    options.keepTriangles = m.params.keepTriangles == 1;
    // Expansion runs only on a frame that was read whole; its status replaces the read status, so
    // the one test below covers both steps.
    status = ExpandBlock(unpacked.data(), unpacked.size(), options, &slot);
  }
  if (status != BlockStatus::kOk) {
    // Only running out of memory is reported from here; for other block failures this function
    // leaves the last error as it was.
    if (status == BlockStatus::kMemory) COMM_SetLastError(mekerr::kMapMemory);
    slot.Clear();
    request->slot = -1;
    return;
  }
  // Marked only after the expansion has succeeded, together with the level that FindSlot compares.
  slot.inUse = 1;
  slot.level = static_cast<uint8_t>(level);
}

// An allocation that fails while a mesh loads fails that mesh alone: its
// slot is emptied and the others load.
void LoadIntoSlot(MapModule& m, int level, MeshRequest* request) {
  try {
    LoadMesh(m, level, request);
  } catch (const std::bad_alloc&) {
    // LoadMesh writes -1 only on its way out, so after an exception the request still names the
    // slot to empty.
    m.slots[request->slot].Clear();
    request->slot = -1;
    COMM_SetLastError(mekerr::kMapMemory);
  }
}

// Per-mesh fallback file china/<level>_<mesh>_<version text>.dat: only its
// head is read, i32 origin x at 8 and i32 origin y at 12.
enum class Fallback { kLoaded, kMissing, kEmpty };
// Takes an origin from a small file when the level has no index, giving a slot with a position but
// no block data. Level 0, mesh 5 and version text "V 1.2.0003.0004" lead to "0_5_V
// 1.2.0003.0004.dat". The slot is not touched until the whole head has been read.
Fallback LoadFallbackMesh(MapModule& m, int level, MeshRequest* request) {
  constexpr size_t kHeadBytes = 16;
  const std::string name = std::to_string(level) + "_" + std::to_string(request->mesh) + "_" + m.files.versionText + ".dat";
  std::string path;
  File f;
  if (COMM_BuildPath(&path, m.files.dataPrefix.c_str(), {"china", name.c_str()})) f.reset(std::fopen(path.c_str(), "rb"));
  if (!f) return Fallback::kMissing;
  uint8_t head[kHeadBytes];
  const size_t got = std::fread(head, 1, sizeof head, f.get());
  // An empty file is told apart from a short one because the caller stops at the first and goes on
  // after the second.
  if (got == 0) return Fallback::kEmpty;
  if (got < sizeof head) return Fallback::kMissing;
  MeshSlot& slot = m.slots[request->slot];
  slot.Clear();
  bytes::Reader in(head + 8, 8);
  in.i32le(&slot.index.originX);
  in.i32le(&slot.index.originY);
  slot.mesh = request->mesh;
  slot.request = static_cast<int32_t>(request->word);
  slot.inUse = 1;
  slot.level = static_cast<uint8_t>(level);
  return Fallback::kLoaded;
}

// Gives each request without a slot a free one and tries its fallback file. A missing or short
// file fails that mesh alone and sets the last error; an empty file ends the whole run without
// setting it. Requests not reached keep slot -1.
void LoadFallbackMeshes(MapModule& m, int level, MeshRequest* requests, int count) {
  for (int i = 0; i < count; ++i) {
    if (requests[i].slot >= 0) continue;
    const int free = FindFreeSlot(m, level);
    if (free < 0) return;
    requests[i].slot = static_cast<int16_t>(free);
    m.slots[free].inUse = 1;
    const Fallback result = LoadFallbackMesh(m, level, &requests[i]);
    if (result == Fallback::kLoaded) continue;
    m.slots[free].Clear();
    requests[i].slot = -1;
    if (result == Fallback::kEmpty) return;
    COMM_SetLastError(mekerr::kMapBlockFile);
  }
}

}  // namespace

// Integer division: a remainder of level-0 columns too small to fill a coarser mesh is dropped.
int LevelColumns(const MapModule& m, int level) { return m.params.columns / kGridDivisor[level]; }
int LevelRows(const MapModule& m, int level) { return m.params.rows / kGridDivisor[level]; }
// The parameter is in minutes of arc: 30 gives 30 / 60 * 1000000 = 500000 units, half a degree.
double MeshWidthUnits(const MapModule& m, int level) { return m.params.width[level] / 60 * 1000000; }
double MeshHeightUnits(const MapModule& m, int level) { return m.params.height[level] / 60 * 1000000; }

// Numbers start at 1 in the north-west corner and run east, then south; 0 means outside the grid.
// With 10 columns, a point in the third column and fourth row gives 2 + 1 + 3 * 10 = 33. Unlike
// GridRange this neither widens nor clamps.
int32_t MeshNumberAt(const MapModule& m, int level, int32_t x, int32_t y) {
  if (level < 0 || level >= kLevelCount || x < kGridWest || y > kGridNorth) return 0;
  const int column = static_cast<int>((double(x) - kGridWest) / m.params.width[level] / 1000000 * 60);
  const int row = static_cast<int>((double(kGridNorth) - y) / m.params.height[level] / 1000000 * 60);
  // Without the column test, a point east of the grid would get the number of a mesh in the next
  // row.
  if (column >= LevelColumns(m, level) || row >= LevelRows(m, level)) return 0;
  return column + 1 + row * LevelColumns(m, level);
}

// A record's origin must be the corner its mesh number gives on the level's
// grid (give or take one block unit): the block's points are offsets from it,
// and a lying origin would carry them off the globe.
bool OriginFitsMesh(const MapModule& m, int level, int32_t mesh, const MeshIndexRecord& r) {
  if (r.originX == 0) return true;  // no data at this level
  // Undoes the numbering of MeshNumberAt: with 10 columns, mesh 33 gives 32 % 10 = 2 columns east
  // and 32 / 10 = 3 rows south of the grid corner.
  const int columns = LevelColumns(m, level);
  const double expectedX = kGridWest + ((mesh - 1) % columns) * MeshWidthUnits(m, level);
  const double expectedY = kGridNorth - ((mesh - 1) / columns) * MeshHeightUnits(m, level);
  return std::abs(r.originX - expectedX) <= kStepX[level] && std::abs(r.originY - expectedY) <= kStepY[level];
}

// Reads one record by mesh number. On false the output is all zero, so no half-read record leaks
// out. True can still mean "no data": callers that need a mesh must also test origin x against 0.
bool ReadMeshIndex(const MapModule& m, int level, std::FILE* index, int32_t mesh, MeshIndexRecord* out) {
  *out = MeshIndexRecord{};
  uint8_t record[meshindexlayout::kRecordBytes];
  // A level whose index did not open arrives here as null and simply fails. The seek comes before
  // each read because the file handle, and so its position, is shared between calls.
  if (index == nullptr || mesh <= 0 ||
      std::fseek(index, static_cast<long>(meshindexlayout::RecordAt(mesh)), SEEK_SET) != 0 ||
      std::fread(record, 1, sizeof record, index) != sizeof record) {
    return false;
  }
  bytes::Reader in(record, sizeof record);
  int32_t first, second;
  in.i32le(&out->originX);
  in.i32le(&out->originY);
  in.i32le(&first);
  in.i32le(&second);
  in.copy(out->folder, meshindexlayout::kFolderBytes);
  // Wraps as the device's 32-bit words do: a position that lands outside the
  // block file is refused when the block is read.
  out->blockPosition = static_cast<int32_t>(static_cast<uint32_t>(first) - static_cast<uint32_t>(m.files.offsetBias));
  out->secondPosition = static_cast<int32_t>(static_cast<uint32_t>(second) - static_cast<uint32_t>(m.files.offsetBias));
  // Tests the raw second word, before the bias is taken off: 0 there means the record has no
  // second position, and the first one stays in force.
  if (m.params.secondPosition == 1 && second != 0) out->blockPosition = out->secondPosition;
  // The level check has to come first, since OriginFitsMesh indexes per-level tables with it.
  if (level < 0 || level >= kLevelCount || !OriginFitsMesh(m, level, mesh, *out)) {
    *out = MeshIndexRecord{};
    return false;
  }
  return true;
}

// The folder name comes out of the index record, so it is checked before it becomes part of a
// path. A refused name, a path that cannot be built and a file that cannot be opened all give a
// null File.
File OpenBlockFile(const MapModule& m, const char* folder, int level) {
  if (!COMM_IsSafeFolderName(folder, strnlen(folder, meshindexlayout::kFolderBytes + 1))) return nullptr;
  std::string name = "map" + std::to_string(level) + ".dat";
  std::string path;
  if (!COMM_BuildPath(&path, m.files.dataPrefix.c_str(), {folder, name.c_str()})) return nullptr;
  return File(std::fopen(path.c_str(), "rb"));
}

// Makes one request per mesh of the rectangle, reuses the slots that already hold one, loads the
// rest and marks the cells in view. The requests array needs room for kMeshSlots entries. The
// result counts requests, not loaded meshes: an entry with slot -1 has no data.
int MAP_LoadMeshesForRect(int level, MeshRequest* requests, int32_t left, int32_t top, int32_t right,
                          int32_t bottom) {
  MapModule* m = MapState();
  if (m == nullptr || level < 0 || level >= kLevelCount || requests == nullptr) return 0;
  Range columns, rows;
  GridRange(*m, level, left, top, right, bottom, &columns, &rows);
  LimitBlock(level, &columns, &rows);
  m->files.heldBlock.reset();
  // Releases the slots without emptying them, so their meshes can still be found below or be
  // overwritten if no longer wanted.
  for (MeshSlot& slot : m->slots) slot.inUse = 0;
  const int32_t dataSet = MapDataSet();
  // Mesh numbers do not tell data sets apart, so without this FindSlot would return meshes of the
  // previous set.
  if (dataSet != m->dataSetAtLastLoad) MAP_FreeAllMeshSlots();
  m->dataSetAtLastLoad = dataSet;

  int count = 0;
  for (int r = rows.first; r <= rows.last; ++r) {
    for (int c = columns.first; c <= columns.last && count < kMeshSlots; ++c) {
      MeshRequest& request = requests[count++];
      request = MeshRequest{};
      request.mesh = c + r * LevelColumns(*m, level);
      request.slot = static_cast<int16_t>(FindSlot(*m, level, request.mesh));
      // This pass finishes for all requests before any load starts; otherwise a load could take
      // the slot of a cached mesh that a later request needs.
      if (request.slot >= 0) m->slots[request.slot].inUse = 1;
    }
  }
  if (m->files.index[level]) {
    for (int i = 0; i < count; ++i) {
      if (requests[i].slot >= 0) continue;
      const int free = FindFreeSlot(*m, level);
      if (free < 0) break;  // the rest stay without a slot; the loaded ones are marked below
      requests[i].slot = static_cast<int16_t>(free);
      m->slots[free].inUse = 1;
      LoadIntoSlot(*m, level, &requests[i]);
    }
    MAP_MarkMeshCells(left, top, right, bottom, requests, count, level);
  } else {
    LoadFallbackMeshes(*m, level, requests, count);
    if (level == 0) MAP_MarkMeshCells(left, top, right, bottom, requests, count, level);
  }
  return count;
}

// Sets a flag for each cell of a loaded mesh that meets the rectangle widened by the level's
// margin. Old marks are wiped first, so a slot reused for a new rectangle keeps none of them.
void MAP_MarkMeshCells(int32_t left, int32_t top, int32_t right, int32_t bottom, const MeshRequest* requests,
                       int count, int level) {
  MapModule* m = MapState();
  if (m == nullptr || level < 0 || level >= kLevelCount) return;
  const double cellWidth = MeshWidthUnits(*m, level) / kCellsPerSide;
  const double cellHeight = MeshHeightUnits(*m, level) / kCellsPerSide;
  const double margin = kCellMargin[level];
  for (int i = 0; i < count; ++i) {
    if (requests[i].slot < 0) continue;
    MeshSlot& slot = m->slots[requests[i].slot];
    std::fill(std::begin(slot.marks), std::end(slot.marks), 0);
    if (slot.index.originX == 0) continue;
    for (int cell = 0; cell < kCellsPerMesh; ++cell) {
      // Cells run east, then south from the mesh origin, which is its north-west corner: the
      // remainder gives the column, the quotient the row.
      const double west = slot.index.originX + (cell % kCellsPerSide) * cellWidth;
      const double north = slot.index.originY - (cell / kCellsPerSide) * cellHeight;
      // The comparisons include equality, so a level-0 cell whose east edge lies exactly 2000
      // units west of the rectangle is still marked.
      const bool meets = left - margin <= west + cellWidth && right + margin >= west &&
                         bottom - margin <= north && top + margin >= north - cellHeight;
      slot.marks[cell] = meets ? 1 : 0;
    }
  }
}

// Does nothing without a module or for a slot number out of range, so a request's -1 may be passed
// in.
void MAP_FreeMeshSlot(int slot) {
  MapModule* m = MapState();
  if (m != nullptr && slot >= 0 && slot < kMeshSlots) m->slots[slot].Clear();
}

void MAP_FreeAllMeshSlots() {
  for (int s = 0; s < kMeshSlots; ++s) MAP_FreeMeshSlot(s);
}

// Loads a level-0 mesh into a slot the caller picks, with the expansion limited by roadsAOnly. The
// slot's former content is gone even when this fails. The returned pointer leads into the module's
// own slot array and must not be freed.
MeshSlot* MAP_LoadMeshRoads(int32_t mesh, int s) {
  MapModule* m = MapState();
  if (m == nullptr || s < 0 || s >= kMeshSlots) return nullptr;
  MeshSlot& slot = m->slots[s];
  slot.Clear();
  slot.mesh = mesh;
  if (!ReadMeshIndex(*m, 0, m->files.index[0].get(), mesh, &slot.index) || slot.index.originX == 0) return nullptr;
  File block = OpenBlockFile(*m, slot.index.folder, 0);
  if (!block) return nullptr;
  std::vector<uint8_t> unpacked;
  BlockStatus status = ReadBlockFrame(block.get(), slot.index.blockPosition, &unpacked);
  ExpandOptions options;
  options.roadsAOnly = true;
  if (status == BlockStatus::kOk) status = ExpandBlock(unpacked.data(), unpacked.size(), options, &slot);
  if (status != BlockStatus::kOk) {
    if (status == BlockStatus::kMemory) COMM_SetLastError(mekerr::kMapMemory);
    slot.Clear();
    return nullptr;
  }
  slot.inUse = 1;
  slot.level = 0;
  return &slot;
}

}  // namespace mapdata

// Returns 1 whether or not there was anything to free.
int MAP_FreeAllMeshData() {
  mapdata::MAP_FreeAllMeshSlots();
  mapdata::FreeUserMapLayers();
  return 1;
}
