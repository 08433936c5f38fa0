// A mesh slot of the cache: one decoded block of the map data with its cells,
// its expanded records (absolute coordinates) and the index tables that point
// into them. Index boxes are 16-bit offsets from the mesh origin (u east in
// steps of 4, 8 or 72 units, v south in steps of 3, 6 or 54 units by level).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "map/mesh_levels.h"

namespace mapdata {

struct RoadShapes;  // map/road_shapes.h

// Mesh index record (24 bytes in the file): origin, block positions with the
// offset bias already taken off, area folder (terminated here).
struct MeshIndexRecord {
  int32_t originX = 0;  // west edge; 0 = no data at this level
  int32_t originY = 0;  // north edge
  int32_t blockPosition = 0;
  int32_t secondPosition = 0;
  char folder[9] = {};
};

struct CellRecord {
  int32_t firstPoint = 0;  // point list range of the cell [firstPoint, endPoint)
  int32_t endPoint = 0;
  std::vector<int32_t> roadsA, roadsB, areas;  // record numbers touching the cell
};

// Index entry of a line or area record: its box and where it starts in the buffer.
struct RecordIndex {
  int16_t uMin = 0, vMax = 0, uMax = 0, vMin = 0;
  uint32_t offset = 0;
};
struct PointIndex {
  int16_t u = 0, v = 0;  // as stored
  uint32_t offset = 0;
};

struct MeshSlot {
  uint8_t inUse = 0;
  uint8_t level = 0;
  int32_t mesh = -1;     // -1 when empty
  int32_t request = -1;  // the request word that loaded it
  MeshIndexRecord index;
  CellRecord cells[kCellsPerMesh];
  uint8_t marks[kCellsPerMesh] = {};
  std::vector<uint8_t> buffer;  // the expanded records
  std::vector<RecordIndex> roadsA, roadsB, areas;
  std::vector<PointIndex> points;
  // The decoded list-A roads of the road searches, made at the first search
  // (RoadShapesOf) and emptied with the slot.
  mutable std::shared_ptr<const RoadShapes> roadShapes;

  bool HasLists() const { return !buffer.empty(); }
  // Frees everything and marks the slot empty.
  void Clear() { *this = MeshSlot{}; }
};

}  // namespace mapdata
