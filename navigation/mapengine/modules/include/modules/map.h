// What the other engine modules ask of the map module.
#pragma once

#include <cstddef>
#include <cstdint>

#include "navi/mek_map_records.h"
#include "navi/mek_view_objects.h"
#include "navi/mek_view_records.h"

int MAP_Init(const char* mapDataRoot);
int MAP_Release();
int MAP_SetParam(uint32_t id, intptr_t value);
intptr_t MAP_GetParam(uint32_t id);

// The point the map module's point lookups use when given -1, -1 (track
// navigation sets its first point); nothing without a started module.
void MAP_SetQueryPosition(int32_t x, int32_t y);

// Non-zero when the point lies in the special area the country test knows.
int MAP_GetCountryAreaCode(int32_t x, int32_t y);

// The level-0 mesh grid: column and row counts (from mapidx0.dat) and the
// east and south edges (1e-6 degree); the default grid before MAP_Init.
void MAP_GetLevel0Grid(int32_t* columns, int32_t* rows, int32_t* eastEdge, int32_t* southEdge);

// The data folders of an area and its neighbours (the map data root given).
int COMM_GetAdareaDirList(const char* root, int32_t adcode, tagMEKAREADIR* list, int capacity);

// A point the traffic module binds (16 bytes): the wanted road's class and
// form, and whether the point is where that road ends (end flag 1).
struct tagMEKBINDPOINT {
  int32_t x;
  int32_t y;
  int16_t roadClass;
  int16_t form;
  int16_t unused;
  int16_t endFlag;
};
static_assert(sizeof(tagMEKBINDPOINT) == 16, "tagMEKBINDPOINT is 16 bytes");
struct tagMEKBINDROAD;
// Binds each point to the road that starts or ends at it (within 200 units),
// one output record per point in input order; the number bound. At most
// 35,000 points in 200 meshes are bound: the rest stay unbound and the
// last-error word says so.
int MAP_BindRoadsForPoints(tagMEKBINDROAD* out, const tagMEKBINDPOINT* points, int32_t count);

// Kind 1: the mesh and road number of the level-0 road nearest to the point
// within range x 10 metres into out[0] and out[1]; 1 when one was found, else
// 0 with out unwritten. Other kinds find nothing.
int MAP_GetNearestRoad(int32_t kind, int32_t* out, int32_t x, int32_t y, int32_t range);

// The travel direction code (1 both ways, 2 one way in point order, 3 one way
// against it) of a level-0 road by mesh number and road id; 0 when the road
// or its mesh cannot be read.
int MAP_GetRoadDirection(int32_t meshNo, int32_t roadId);

// --- View objects ------------------------------------------------------------
// The shared object buffer of the view objects (2,048,000 bytes) and its fill
// level: the bytes in use, the next free offset. The area getters (the map
// module's and the 3D module's) start it afresh, the other object getters
// append after what is there. Every placement starts on a 4-byte boundary,
// and a record that holds pointers on its own alignment (8 on a 64-bit host).
// Base and fill are null before MAP_Init and after MAP_Release.
struct MapObjectBuffer {
  uint8_t* base;
  size_t* used;
  size_t capacity;
};
MapObjectBuffer MAP_GetObjectBuffer();
// The map module's object bodies (the 3D choice is the exports').
int MAP_GetAreaObject(const void** list, const tagMEKMAPOBJECT* mapObject);
int MAP_GetLineObject(const void** list, const tagMEKMAPOBJECT* mapObject);
int MAP_GetWorldAreaObj(const void** list, const tagMEKMAPOBJECT* mapObject);
int MAP_GetWorldLineObj(const void** list, const tagMEKMAPOBJECT* mapObject);
int MAP_GetArrowObject(const void** list, const tagMEKMAPOBJECT* mapObject);
int MAP_GetPointObjectList(const void** list, const tagMEKMAPOBJECT* mapObject);
int MAP_GetPointObjectList3D(const void** list, const tagMEKMAPOBJECT* mapObject);
int MAP_SetLabelSizeTable(int32_t count, const int32_t* sizes);
int MAP_SetSpecialPoiList(int32_t count, const int32_t* values);
int MAP_SetUserPoiTypeList(int32_t count, const int32_t* values);
// The junction zoom map for guidance: a zoom view of the given centre, units
// per pixel, mode and angle over the map parameter 1 screen; the junction and
// the route's next point (which picks the route's exit). 1 when lines were
// built. The zoom map owns its buffer and exit array until
// MAP_FreeZoomObjectData (also called by the next build).
int MAP_GetZoomMapData(int32_t centerX, int32_t centerY, int32_t unitsPerPixel, int32_t mode, int32_t angle,
                       int32_t junctionX, int32_t junctionY, int32_t nextX, int32_t nextY, tagMEKZOOMMAP* zoom);
void MAP_FreeZoomObjectData(tagMEKZOOMMAP* zoom);
// The area, line and point objects of a view in a buffer of the record's own
// (the label list is cleared after the areas); 1, with empty lists when the
// buffer cannot be allocated. MAP_FreeAllMapObjects frees it and clears the
// lists.
int MAP_GetAllMapObjects(tagMEKALLMAPOBJECTS* objects, const tagMEKMAPOBJECT* mapObject);
void MAP_FreeAllMapObjects(tagMEKALLMAPOBJECTS* objects);

// A line of a route for its direction arrows (guidance's path objects): its
// shape (x, y pairs, in travel order), point count and a value word whose
// bits 0-7 and 16-23 its arrows carry.
struct tagMEKROUTELINE {
  const int32_t* points;
  int32_t pointCount;
  uint32_t value;
};
constexpr int kMekRouteArrowCapacity = 200;
// Direction arrows along route lines in route order: lines that begin within
// 20 units of the previous one's end continue its run; each run is sampled
// every spacing metres (at least 40) into pairs 2 m apart inside the view's
// world rectangle, and a pair whose points the view shows is an arrow. None
// in 3D views or at scale levels of 9 or less. The count (at most 200); the
// arrows go to *arrows in an array of 200 that the caller frees with
// MAP_FreeBuffer, and nothing is allocated when there are none.
int MAP_GetPathArrowPoints(tagMEKARROWOBJECT** arrows, const tagMEKROUTELINE* lines, int32_t count,
                           int32_t spacing, const tagMEKMAPOBJECT* mapObject);
// A shape of a route for its road labels (guidance's path objects): world
// points (x, y pairs), their count, the road class the labels are sized by
// and the road's name (GBK, or the English text in text mode 1).
struct tagMEKROUTESHAPE {
  const int32_t* points;
  int32_t pointCount;
  int32_t roadClass;
  const char* name;
};
constexpr int kMekRouteShapeCapacity = 50;
constexpr size_t kMekRouteShapeNameBytes = 200;
// Road names along up to kMekRouteShapeCapacity route shapes in a view,
// character by character along each projected part (each name once, none
// where it meets a label of the view's list, which keeps its own labels).
// The count; the labels go to *labels in an array the caller frees with
// MAP_FreeBuffer (null when none).
int MAP_GetRouteShapeLabels(tagMEKLABELOBJECT** labels, const tagMEKROUTESHAPE* shapes, int32_t count,
                            const tagMEKMAPOBJECT* mapObject);
// Frees a buffer the map module handed out (null is ignored).
void MAP_FreeBuffer(void* buffer);
