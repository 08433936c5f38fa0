// Records of the map module: roads bound to points, area data folders, the
// held answer of a mesh query, and the answers of the road queries (bind
// texts, nearby information, avoid road parts, map centre details). Texts are
// GBK bytes; coordinates 1e-6 degree.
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

// A bind candidate's road type text and whether it is the road guidance is
// on (204 bytes).
struct tagMEKBINDROADINFO {
  int32_t onRoute;
  char typeText[200];
};
static_assert(sizeof(tagMEKBINDROADINFO) == 204, "tagMEKBINDROADINFO is 204 bytes");

// What lies at a point (424 bytes, cleared first): kind 1 the nearest label,
// kind 0 the road, kind 2 the admin code.
struct tagMEKNEARBYINFO {
  int32_t labelCode;
  int32_t labelScreenX;
  int32_t labelScreenY;
  char labelName[128];
  uint8_t reserved[72];
  int32_t roadClass;
  uint16_t roadFlag;   // road head byte 10 bit 7
  uint16_t roadSpeed;  // (head byte 10 bits 0-6) x 5
  char roadName[200];
  int32_t adminCode;
};
static_assert(sizeof(tagMEKNEARBYINFO) == 424, "tagMEKNEARBYINFO is 424 bytes");
static_assert(offsetof(tagMEKNEARBYINFO, roadClass) == 212, "road class at 212");

// One visible part of the avoid road's shape, in screen points.
struct tagMEKAVOIDLINE {
  uint8_t roadClass;
  int32_t pointCount;
  int32_t* points;  // screen x, y pairs, held until the next avoid-road query
};

// Details of the map centre (MEK_GetMapDetailInfo), read by the map view: the
// road nearest the centre, or the admin area's name when no road is near.
struct tagMEKMAPDETAIL {
  int32_t x;          // the map centre
  int32_t y;
  int32_t distance;   // metres to the road; -1 when none
  int32_t meshNo;     // 0 when none
  int32_t roadId;     // 0 when none
  int32_t nearestX;   // the centre when no road
  int32_t nearestY;
  char name[200];     // road name, else admin area name, else "--"
};
static_assert(sizeof(tagMEKMAPDETAIL) == 228, "tagMEKMAPDETAIL is 228 bytes");
static_assert(offsetof(tagMEKMAPDETAIL, name) == 28, "detail name at 28");

// One road of the map line list (MEK_GetMapLine), 40 bytes on the original
// target: codes from its head, its points and name in the list's buffer.
struct tagMEKMAPLINE {
  uint8_t mark;          // 1 as delivered
  uint8_t direction;     // head byte 0 bits 5-7
  uint8_t roadClass;     // head byte 0 bits 0-4
  uint8_t form;          // head byte 3 bits 0-4
  uint8_t structure;     // head byte 3 bits 5-7
  uint8_t value9;        // head byte 9 bits 0-6
  int16_t nameLength;    // bytes of the name text; 0 when unnamed
  int32_t chinaRoadId;   // country-wide road id
  int32_t pointCount;
  int32_t length;        // metres
  int32_t value14;       // head 16-bit value at 14
  int32_t meshNo;
  int32_t roadId;        // within the mesh
  int32_t* points;       // x, y pairs
  char* name;            // GBK, not terminated
};

// The map line list as handed out: the road count, the list's buffer and
// its first road.
struct tagMEKMAPLINEPACKET {
  int32_t count;
  void* buffer;
  tagMEKMAPLINE* lines;
};
