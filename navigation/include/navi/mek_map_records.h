// Records of the map module: roads bound to points, area data folders and
// the held answer of a mesh query. Texts are GBK bytes; coordinates 1e-6 degree.
//
// Field order is the engine's; sizes are asserted only for records without
// pointers, since the host is 64-bit and the original target was 32-bit.
// Stored files are never read by casting these records: readers go through
// common/bytes and fill them field by field.
#pragma once

#include <cstddef>
#include <cstdint>

// A road bound to a point (268 bytes); seven of them form a route request.
struct tagMEKBINDROAD {
  int32_t meshNo;        // -1 when unbound
  int32_t roadId;        // within the mesh; -1 when unbound
  int32_t nodePosition;  // node or junction position
  int32_t bindKind;      // 0 on a road, 1 on a node, 2 on a junction
  int32_t sideFlag;
  int32_t chinaRoadId;   // country-wide road id
  int32_t roadClass;
  int32_t x;             // the bound (query) point
  int32_t y;
  int32_t perpendicular; // 1 when the foot fell inside a segment
  int32_t segmentIndex;  // -1 when unbound
  int32_t segmentX;
  int32_t segmentY;
  int32_t nearestX;
  int32_t nearestY;
  int32_t distance;      // metres to the nearest point; 1,000,000 when unbound
  int32_t alongDistance; // metres from the road's first point
  char name[200];
};
static_assert(sizeof(tagMEKBINDROAD) == 268, "tagMEKBINDROAD is 268 bytes");
static_assert(offsetof(tagMEKBINDROAD, name) == 68, "road name at 68");

// One data folder of an area (268 bytes): kind 0 the requested area, 1 a
// neighbour; flag 1 when no other neighbour of that neighbour has map data;
// the folder relative to the map data root, ending in '/'.
struct tagMEKAREADIR {
  int32_t kind;
  int32_t flag;
  char path[260];
};
static_assert(sizeof(tagMEKAREADIR) == 268, "tagMEKAREADIR is 268 bytes");

// The held answer of MEK_GetDataByMeshNo, the one place it is used (the
// interface names the record after that function alone); 140 bytes: level, mesh number,
// origin x and y, two zero words (all six zero when the mesh's block position
// is not positive), 1 when the 3D data indexes the mesh, a zero word; then the
// 3D index information.
struct tagMEKMESHDATA {
  int32_t words[8];
  uint8_t info3d[108];
};
static_assert(sizeof(tagMEKMESHDATA) == 140, "tagMEKMESHDATA is 140 bytes");
