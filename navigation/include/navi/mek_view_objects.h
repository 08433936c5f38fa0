// The screen-space objects the map engine builds for a map view object and
// the middleware draws: label (point) objects, area, line and arrow objects,
// the world area objects of the 3D view and the junction zoom map.
//
// Field order is the engine's; offsets are pinned up to a record's first
// pointer (past it the layout is the host's). Objects live in the engine's
// object buffer and stay valid until the next query that writes the same list.
#pragma once

#include <cstddef>
#include <cstdint>

// A label or point object (240 bytes): a map point's icon and name, a road
// name character, a user map record or a numbered junction exit. It is also
// the path element of the middleware's frame path and label lists.
struct tagMEKLABELOBJECT {
  int32_t type;        // point type, logo index with bit 31, road class, 61 user map, 30 exit
  int8_t layer;        // value byte of a road name character
  int8_t unused5;
  int16_t picture;     // picture index (0 none), user map kind, road event type
  int16_t value;
  uint16_t display;    // display word of the point; 15 on the route's exit
  int32_t anchorX;     // icon position, screen pixels
  int32_t anchorY;
  int32_t textX;       // text origin, screen pixels
  int32_t textY;
  float world[3];      // 3D world position (3D views)
  char text[200];      // GBK or single-byte text, zero-terminated
};
static_assert(sizeof(tagMEKLABELOBJECT) == 240, "tagMEKLABELOBJECT is 240 bytes");
static_assert(offsetof(tagMEKLABELOBJECT, text) == 40, "label text at 40");

// A filled polygon of the view.
struct tagMEKAREAOBJECT {
  uint8_t areaClass;        // bit 7 on country-wide areas of the second kind
  uint8_t unused1;
  uint16_t triangleCount;   // only with map parameter 78 = 1
  int32_t pointCount;       // 3 or more
  int32_t* points;          // screen x, y pairs
  uint16_t* triangles;      // three point indexes each (map parameter 78 = 1)
};

// Line object flags.
enum MekLineFlag : uint8_t { kMekLineTunnel = 0x01, kMekLineUnderCar = 0x02, kMekLineAvoided = 0x04 };

// A road or other line of the view.
struct tagMEKLINEOBJECT {
  uint8_t roadClass;    // 24 a ferry line
  uint8_t flags;        // MekLineFlag
  uint8_t value;        // road head byte 9 bits 0-6
  uint8_t worldValue;   // low byte of the road head's value word (world lines)
  int32_t unused4;
  int32_t pointCount;   // 2 or more
  int32_t* points;      // screen x, y pairs; world lines: ground x, 0, z floats
};

// A direction mark on a one-way road or along the route (12 bytes).
struct tagMEKARROWOBJECT {
  int32_t x;
  int32_t y;
  int16_t heading;   // degrees, counter-clockwise from east
  uint8_t value[2];  // road head byte 9 bits 0-6; or bits 0-7 and 16-23 of the route part's value word
};
static_assert(sizeof(tagMEKARROWOBJECT) == 12, "tagMEKARROWOBJECT is 12 bytes");

// A filled area of the 3D view in float screen points with its triangles.
struct tagMEKWORLDAREAOBJ {
  uint8_t areaClass;
  uint8_t unused1;
  int16_t unused2;
  float zero;
  int32_t pointCount;     // more than 2
  int32_t triangleCount;
  int32_t unused16;
  float projection[6];    // the map object's projection values
  int32_t unused44;
  float* points;          // x, y, 0 per point
  uint16_t* triangles;    // three point indexes each
};

// A polyline of the junction zoom map (16 bytes on the device).
struct tagMEKZOOMLINE {
  uint8_t roadClass;  // road head bits 0-4
  uint8_t oneWay;     // bit 0: travel direction code 2
  uint8_t value;      // road head byte 9 bits 0-6
  uint8_t unused3;
  int32_t unused4;
  int32_t pointCount;
  int32_t* points;    // screen x, y pairs
};

// The junction zoom map the map module builds for guidance: its lines and
// their points in one 200,000-byte buffer, the road name labels copied behind
// the points, and the numbered exits in an array of their own.
struct tagMEKZOOMMAP {
  int32_t labelCount;
  tagMEKLABELOBJECT* labels;  // in the buffer
  int32_t lineCount;
  uint8_t* buffer;            // tagMEKZOOMLINE entries from offset 0
  int32_t exitCount;
  tagMEKLABELOBJECT* exits;   // type 30, the number as text, display 15 on the route's exit
  int16_t junctionScreenX;    // -20, -20 when the junction is outside the zoom view
  int16_t junctionScreenY;
  int32_t junctionX;          // 1e-6 degree
  int32_t junctionY;
};

// The area, line and point objects of one view built into a buffer of their
// own (guidance's overview and junction maps); the buffer is freed by
// MAP_FreeAllMapObjects.
struct tagMEKALLMAPOBJECTS {
  int32_t pointCount;
  tagMEKLABELOBJECT* points;
  int32_t lineCount;
  tagMEKLINEOBJECT* lines;
  int32_t areaCount;
  tagMEKAREAOBJECT* areas;
  uint8_t* buffer;  // 2,048,000 bytes
};
