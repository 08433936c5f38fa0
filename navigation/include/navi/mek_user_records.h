// Records of the user data module. Texts are zero-terminated GBK bytes.
//
// Field order is the engine's; sizes are asserted only for records without
// pointers, since the host is 64-bit and the original target was 32-bit.
// Stored files are never read by casting these records: readers go through
// common/bytes and fill them field by field.
#pragma once

#include <cstddef>
#include <cstdint>

// A road the user wants to avoid (248 bytes).
struct tagMEKAVOIDINFO {
  int32_t meshNo;
  int32_t roadNo;         // road number within the mesh
  int32_t routeLinkId[2]; // the road's two route network ids
  int32_t guideRoadNo;    // country-wide or guide road number
  int32_t roadClass;
  int32_t x;              // a point of the road
  int32_t y;
  int32_t exclusion;      // -1 or non-zero as the callers set it; the user module's type 0-6
  // When the avoid type limits it: year (two digits), month, day, hour,
  // minute, second; unsigned bytes.
  uint8_t validFrom[6];
  uint8_t validTo[6];
  char name[200];
};
static_assert(sizeof(tagMEKAVOIDINFO) == 248, "tagMEKAVOIDINFO is 248 bytes");
static_assert(offsetof(tagMEKAVOIDINFO, name) == 48, "avoid road name at 48");

// ---- Favourites and tracks (the user data module's MEK_ calls) -------------

// One favourite (432 bytes, passed by value). The words and small fields at
// 12-35 belong to the middleware: the engine keeps and returns them.
struct tagMEKFAVORITE {
  int32_t x;  // longitude, 1e-6 degree
  int32_t y;  // latitude, 1e-6 degree
  int32_t kind;
  int32_t word12;
  uint8_t byte16;
  uint8_t byte17;
  uint16_t half18;
  int32_t word20;
  int32_t word24;
  int32_t word28;
  uint16_t half32;
  uint16_t half34;
  char name[128];
  char address[128];
  char text3[64];
  char text4[64];
  uint32_t category;  // low 16 bits 0-7; the high half goes to the view
  uint8_t saved[6];   // year, month, day, hour, minute, second
  uint8_t pad[2];
};
static_assert(sizeof(tagMEKFAVORITE) == 432, "tagMEKFAVORITE is 432 bytes");

// What USER_GetTrackInfo reads from a track file (248 bytes).
struct tagMEKTRACKINFO {
  char name[200];
  char startTime[14];  // "%02d" x 6: year, month, day, hour, minute, second
  char endTime[14];
  int32_t firstX;
  int32_t firstY;
  int32_t lastX;
  int32_t lastY;
  uint16_t colorIndex;
  uint16_t shown;
};
static_assert(sizeof(tagMEKTRACKINFO) == 248, "tagMEKTRACKINFO is 248 bytes");

// A point of a loaded track (40 bytes).
struct tagMEKTRACKPOS {
  int32_t x;
  int32_t y;
  int32_t heading;  // whole degrees, counter-clockwise from east
  int32_t reserved[7];
};
static_assert(sizeof(tagMEKTRACKPOS) == 40, "tagMEKTRACKPOS is 40 bytes");

// One update of track navigation (36 bytes on the target, whose pointers are
// 32-bit; the prompt pointer is host-sized here).
struct tagMEKTRACKNAVIINFO {
  int16_t state;        // 0 on the track, 1 off it, 2 against its direction, 3 idle or
                        // arrived; -1 (with turn -1) the track has no points
  int16_t turn;         // -1 left, +1 right, 0 none near, 2 end near with no turn pending
  int32_t remaining;    // metres to the end, along the track plus the distance from it
  int32_t toNextTurn;   // metres to the next turn (or to the end)
  int32_t forward;      // 1 first point to last, 0 backward
  int32_t turnX, turnY; // the next turn point
  int32_t destX, destY; // the last point in the direction of travel
  const char* prompt;   // GBK prompt of this update or null; valid until the next update
};

// One line of the track objects handed to the view (12 bytes on the target).
struct tagMEKTRACKOBJECT {
  uint8_t kind;  // 0 recorded (or one point), 1 loaded or not yet replayed, 2 replayed
  uint16_t colorIndex;
  int32_t pointCount;
  int32_t* points;  // screen x, y pairs, owned by the module
};

// A favourite or tagged favourite handed to the view for drawing (240
// bytes). The bytes not named are zero.
struct tagMEKFAVORITEOBJECT {
  int32_t category;         // the entry's category; tag objects: the kind word
  uint16_t reserved4;
  uint16_t categoryHigh;    // high half of the category word (favourites)
  uint16_t reserved8;
  uint16_t tagKind;         // tag objects: the kind word again
  int32_t screenX, screenY;
  int32_t screenX2, screenY2;  // the same point again
  uint8_t reserved28[12];
  char name[200];           // the name, or the tag text of a tag object
};
static_assert(sizeof(tagMEKFAVORITEOBJECT) == 240, "tagMEKFAVORITEOBJECT is 240 bytes");
