// Road queries of the map engine's flat interface: nearest roads, binding,
// road names and details, avoid roads. Road results are tagMEKBINDROAD
// records held by the engine until the next call of the same kind.
#pragma once

#include <cstdint>

#include "mapengine/mapengine.h"
#include "navi/mek_records.h"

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
  int32_t* points;  // x, y pairs in the engine's object buffer
};

// The n nearest roads (n at most 31) within the distance; *roads is set
// unless n is too large.
MEK_API int MEK_GetNearestRoad(int32_t maxDistance, tagMEKBINDROAD** roads, int32_t x, int32_t y, int32_t count);
// The same without junction inner links and unnumbered roads.
MEK_API int MEK_GetNearestRoadEx(int32_t maxDistance, tagMEKBINDROAD** roads, int32_t x, int32_t y, int32_t count);
// The same within 10 km, only roads whose name lies inside the name text.
MEK_API int MEK_GetBindRoadbyName(tagMEKBINDROAD** roads, int32_t x, int32_t y, int32_t count, const char* name);
// Kind (3-10) and form of a road of class 11-19 by its country-wide id: 1.
MEK_API int MEK_GetRoadInfo(int32_t x, int32_t y, int32_t chinaRoadId, int32_t* kind, int32_t* form);

// Up to four candidates for the point; heading -1 none (10 km), -2 5 km
// without one, else degrees counter-clockwise from east (5 km).
MEK_API int MEK_GetBindRoad(tagMEKBINDROAD** roads, int32_t x, int32_t y, int32_t heading);
// The road of a country-wide id near the point: 1 bound; *road always written.
MEK_API int MEK_GetBindRoadbyChinaId(tagMEKBINDROAD* road, int32_t x, int32_t y, int32_t heading, int32_t chinaRoadId);
// Roads running beside the one at the point (input words: x, y, heading): 0-8.
MEK_API int MEK_GetParallelRoad(const int32_t* point, tagMEKBINDROAD** roads);
// Type texts and route flags of the last bind's close candidates (at most
// four are looked at); the number of records filled.
MEK_API int MEK_GetBindRoadInfoEx(tagMEKBINDROADINFO* infos, int32_t count);

// The name of the road under the car (or the admin area's), cut to the
// buffer's size and terminated; 1 when a name was given.
MEK_API int MEK_GetCurRoadName(char* name, int32_t size, int32_t chinaRoadId);
MEK_API int MEK_GetNearByInfo(int32_t x, int32_t y, int32_t kind, tagMEKNEARBYINFO* info);
// The details of the map object's centre: 1 when a road or admin area was found.
MEK_API int MEK_GetMapDetailInfo(tagMEKMAPDETAIL* detail, tagMEKMAPOBJECT* mapObject);
// The road to avoid at the point and its visible parts on the main map.
MEK_API int MEK_GetAvoidRoadInfo(tagMEKAVOIDINFO* avoid, tagMEKAVOIDLINE** lines, int32_t* lineCount, int32_t x,
                                 int32_t y);
