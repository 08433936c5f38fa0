// The unpacked block of one mesh at any data level, built from records in
// absolute coordinates: the 44-byte header, the 16 cells with their record
// numbers and the four lists of compact records, as the engine's loader reads
// them (layout: mapengine/map/layout/map/mesh_block_layout.h; levels and their
// units: mapengine/map/layout/map/mesh_levels.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapwriter/synthetic_city.h"

namespace mapwriter {

struct Point {
  int32_t x, y;
  bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

struct LineRecord {
  uint8_t head[20] = {};       // bytes 2, 6-7 and bit 7 of 9 are set from the fields below
  std::vector<Point> points;   // on the level's unit grid
  bool stepEncoding = true;    // u16 steps, else one i16 pair and doubled byte deltas
  std::vector<uint16_t> name;  // text dictionary indexes
  std::vector<uint16_t> anchors;
  bool listA = true;           // road list A, else road list B
  // Detail bytes, one nibble per inner point (high nibble of byte j: point
  // 2j + 1); (n - 1) / 2 bytes when n > 2. Empty: zeros.
  std::vector<uint8_t> segmentBytes;
};

struct AreaRecord {
  uint8_t kind = 1;
  int32_t code = 0;             // kept as code x 2 in the flags word
  std::vector<Point> points;
  bool stepEncoding = true;
  std::vector<uint16_t> name;
  std::vector<uint16_t> triangles;  // vertex index triples
  bool wideTriangles = false;       // 6-byte items (16-bit indexes); else 4-byte items (8-bit)
};

struct PointRecord {
  uint8_t attributes[12] = {};
  Point at;
  std::vector<uint8_t> name;
};

struct MeshContent {
  std::vector<LineRecord> lines;
  std::vector<AreaRecord> areas;
  std::vector<PointRecord> points;
};

// What the loader must compute from the block.
struct BuiltBlock {
  std::vector<uint8_t> unpacked;
  int32_t expandedSize = 0;  // E, triangle blocks included
  int32_t roadsASize = 0;
  int32_t triangleBytes = 0;
};

// origin: the mesh's north-west corner; grid: its level. Points must lie on
// the level's unit grid relative to the origin.
BuiltBlock BuildMeshBlock(const GridLevel& grid, int32_t originX, int32_t originY, const MeshContent& content);

}  // namespace mapwriter
