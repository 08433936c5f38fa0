// What guidance draws into a map view object: the route's projected pieces
// (path objects with their icons and lines), the arrow of a junction, the
// junction zoom view and the overview drawing data.
//
// Field order is the engine's; offsets are pinned up to a record's first
// pointer (past it the layout is the host's). The arrays a record points to
// belong to guidance until the matching free call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "navi/mek_view_objects.h"

// Icon kinds of a path object.
enum MekPathIconKind : int32_t {
  kMekIconStart = 1,
  kMekIconDestination = 2,
  kMekIconManeuver = 3,
  kMekIconWaypointBase = 9,  // + journey record index
  kMekIconTrafficEvent = 16,
};

// Path line and icon flags.
enum MekPathFlag : uint8_t {
  kMekPathOnCarPoint = 0x04,  // the two pieces of the point the car is on
  kMekPathAhead = 0x20,       // ahead of the car
  kMekPathConnector = 0x40,   // a journey connector line
};

// One icon of a path object (240 bytes on the device).
struct tagMEKPATHICON {
  int32_t kind;          // MekPathIconKind
  uint8_t widthClass;
  uint8_t unused5[5];
  uint8_t flags;         // MekPathFlag
  uint8_t unused11;
  int32_t screenX;
  int32_t screenY;
  int32_t pointIndex;    // traffic events: the guidance point
  int32_t eventId;       // traffic events
  uint8_t unused28[212];
};
static_assert(sizeof(tagMEKPATHICON) == 240, "tagMEKPATHICON is 240 bytes");
static_assert(offsetof(tagMEKPATHICON, widthClass) == 4 && offsetof(tagMEKPATHICON, flags) == 10 &&
              offsetof(tagMEKPATHICON, screenX) == 12 && offsetof(tagMEKPATHICON, pointIndex) == 20 &&
              offsetof(tagMEKPATHICON, eventId) == 24);

// One projected piece of the route (16 bytes on the device).
struct tagMEKPATHLINE {
  uint8_t roadClass;
  uint8_t flags;         // MekPathFlag
  uint8_t widthClass;
  uint8_t unused3;
  int32_t trafficState;
  int32_t pointCount;    // 2 or more
  int32_t* points;       // screen x, y pairs
};
static_assert(offsetof(tagMEKPATHLINE, flags) == 1 && offsetof(tagMEKPATHLINE, widthClass) == 2 &&
              offsetof(tagMEKPATHLINE, trafficState) == 4 && offsetof(tagMEKPATHLINE, pointCount) == 8);

// The same piece in a 3D view: ground vertices of three floats.
struct tagMEKPATHLINE3D {
  uint8_t roadClass;
  uint8_t flags;
  uint8_t widthClass;
  uint8_t unused3;
  int32_t trafficState;
  int32_t pointCount;
  float* points;         // x, y, z per point
};

// The arrow of a junction (44 bytes on the device): the route from some
// metres before the junction to some metres after it, cut into parts.
constexpr int32_t kMekArrowOffScreen = -20;
struct tagMEKGUIDEARROW {
  int32_t tipX;          // screen pixels; kMekArrowOffScreen when off screen
  int32_t tipY;
  int16_t tipAngle;      // degrees, counter-clockwise from east on the screen
  uint8_t widthClass;
  uint8_t unused11;
  int32_t partCount;
  tagMEKPATHLINE* parts;
  float tip3D[3];        // -20.0 when off screen
  int32_t angle3D;
  int32_t partCount3D;
  tagMEKPATHLINE3D* parts3D;
};
static_assert(offsetof(tagMEKGUIDEARROW, tipY) == 4 && offsetof(tagMEKGUIDEARROW, tipAngle) == 8 &&
              offsetof(tagMEKGUIDEARROW, widthClass) == 10 && offsetof(tagMEKGUIDEARROW, partCount) == 12 &&
              offsetof(tagMEKGUIDEARROW, parts) == 16);

// The projected route in one map view object (112 bytes on the device).
struct tagMEKPATHOBJECT {
  int32_t iconCount;
  tagMEKPATHICON* icons;
  int32_t lineCount;
  tagMEKPATHLINE* lines;
  int32_t line3DCount;
  tagMEKPATHLINE3D* lines3D;
  tagMEKGUIDEARROW arrow;  // of the open junction (current route only)
  int32_t labelCount;      // road labels the map module adds
  tagMEKLABELOBJECT* labels;
  int32_t planKind;
  int32_t routeArrowCount;  // direction arrows along the route (map module)
  tagMEKARROWOBJECT* routeArrows;
};

// Zoom view kinds.
enum MekZoomKind : int32_t { kMekZoomDrawn = 0, kMekZoomUserPicture = 1, kMekZoomOtherPicture = 2 };

// A junction view (184 bytes on the device): a junction picture with the car
// placed on its trail, or a drawn close-up over the map module's junction map.
struct tagMEKZOOMOBJECT {
  int32_t distance;          // metres from the car to the junction
  int32_t kind;              // MekZoomKind
  int32_t labelCount;        // drawn close-up: the junction map (map module)
  tagMEKLABELOBJECT* labels;
  int32_t lineCount;
  uint8_t* buffer;           // tagMEKZOOMLINE entries
  tagMEKPATHOBJECT path;
  int16_t screenX;           // car marker on the picture (-1 when not placed),
  int16_t screenY;           //   or the junction in a drawn close-up
  int32_t junctionX;         // drawn close-up, 1e-6 degree
  int32_t junctionY;
  int16_t carAngle;
  int32_t sector;
  int32_t roadKey;           // road number << 1 | direction
  int32_t pictures[3];
  int32_t pointIndex;        // -1 when empty
  int8_t maneuver;
  uint8_t roadClass;
  const char* signText;
};
static_assert(offsetof(tagMEKZOOMOBJECT, kind) == 4 && offsetof(tagMEKZOOMOBJECT, labelCount) == 8);

// Overview kinds.
enum MekOverviewKind : int32_t {
  kMekOverviewRoute = 1,     // the remaining or the whole guided route
  kMekOverviewSlots = 3,     // the guided route and the slot routes
  kMekOverviewJunction = 6,  // one junction, turned to its approach
  kMekOverviewStretch = 7,   // the points from a first to a last index
  kMekOverviewDiffer = 8,    // where the first two slot routes differ
};

// What the middleware asks an overview map object for (56 bytes).
struct tagMEKOVERVIEWREQUEST {
  int32_t kind;        // MekOverviewKind
  int32_t value;       // kinds 1 and 3: non-zero turns the view to the start-to-destination direction
  int32_t flag;        // kind 1: non-zero frames the whole route, else what remains
  int32_t firstKey;    // kind 7: first point index
  int32_t secondKey;   // kind 7: last point index
  int32_t itemKey;     // kind 6: the junction's point index
  int32_t screen[4];   // left, top, right, bottom
  int32_t screen2[4];  // used when the first has no area
};
static_assert(sizeof(tagMEKOVERVIEWREQUEST) == 56, "tagMEKOVERVIEWREQUEST is 56 bytes");

// The car marker of an overview.
struct tagMEKOVERVIEWCAR {
  int16_t screenX;
  int16_t screenY;
  int32_t worldX;
  int32_t worldY;
  int16_t angle;       // on the screen
  int16_t widthClass;  // of the current point
  int32_t sector;
};
static_assert(sizeof(tagMEKOVERVIEWCAR) == 20, "tagMEKOVERVIEWCAR is 20 bytes");
static_assert(offsetof(tagMEKOVERVIEWCAR, worldX) == 4 && offsetof(tagMEKOVERVIEWCAR, angle) == 12 &&
              offsetof(tagMEKOVERVIEWCAR, widthClass) == 14 && offsetof(tagMEKOVERVIEWCAR, sector) == 16);

// The drawing data of an overview or of the path view (92 bytes on the device).
struct tagMEKOVERVIEWDATA {
  int32_t kind;
  int32_t level;
  int32_t scaleLabel;
  int16_t angle;
  int16_t mode;
  tagMEKALLMAPOBJECTS mapObjects;  // when asked for
  int32_t pathCount;
  tagMEKPATHOBJECT* paths;
  tagMEKOVERVIEWCAR car;
};
static_assert(offsetof(tagMEKOVERVIEWDATA, level) == 4 && offsetof(tagMEKOVERVIEWDATA, scaleLabel) == 8 &&
              offsetof(tagMEKOVERVIEWDATA, angle) == 12 && offsetof(tagMEKOVERVIEWDATA, mode) == 14 &&
              offsetof(tagMEKOVERVIEWDATA, mapObjects) == 16);
