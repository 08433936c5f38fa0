// The map module's part of the flat engine interface (see mapengine.h).
#pragma once

#include <cstdint>

#include "mapengine/mapengine.h"
#include "navi/mek_map_records.h"
#include "navi/mek_user_records.h"
#include "navi/mek_view_objects.h"
#include "navi/mek_view_records.h"

// The data folders of the area of a six-digit code and of its neighbours, at
// most capacity entries; the number written.
MEK_API int MEK_DAT_GetAdareaDirList(const char* root, int32_t adcode, tagMEKAREADIR* list, int32_t capacity);
// The admin code of a point from the code grid: under root, or from the
// current map data when root is null; 0 when none.
MEK_API int32_t MEK_GetAdmincodeEx(int32_t x, int32_t y, const char* root);
// The admin code of a point from the admin polygons of the map; 0 when none.
MEK_API int32_t MEK_GetAdmincode(int32_t x, int32_t y);
// Empties every mesh slot; the index files stay open.
MEK_API int MEK_MAP_FreeAllMeshData();

// 2 with *record pointing at the held answer (valid until the next call), 1
// when the mesh has no data at the level, 0 when its block file does not open
// or for other levels; *word is always 0.
MEK_API int MEK_GetDataByMeshNo(int32_t mesh, int32_t level, int32_t* word, tagMEKMESHDATA** record);
// Index of the last point, from the first, that lies in a level-0 mesh with
// data; -1 when the first does not, for a null array or a count below 1.
MEK_API int MEK_MAP_GetPointArrayArrival(const int32_t* points, int32_t count);
// Moves the main map to (x, y) unless either is -1, then lists the meshes of
// its view that the cache does not hold at the data level of its area objects
// (*level); meshes needs room for 14 numbers. The number listed.
MEK_API int MEK_GetMapDataInfo(int32_t x, int32_t y, int32_t* level, int32_t* meshes);

// Road queries. Road results are tagMEKBINDROAD records held by the engine
// until the next call of the same kind.
// The n nearest roads (n at most 31) within the distance; *roads is set
// unless n is too large.
MEK_API int MEK_GetNearestRoad(int32_t maxDistance, tagMEKBINDROAD** roads, int32_t x, int32_t y, int32_t count);
// The same without junction inner links and unnumbered roads.
MEK_API int MEK_GetNearestRoadEx(int32_t maxDistance, tagMEKBINDROAD** roads, int32_t x, int32_t y, int32_t count);
// The same within 10 km, only roads whose name lies inside the name text.
MEK_API int MEK_GetBindRoadbyName(tagMEKBINDROAD** roads, int32_t x, int32_t y, int32_t count, const char* name);
// Kind (3-10) and form of a road of class 11-19 by its country-wide id: 1.
MEK_API int MEK_GetRoadInfo(int32_t x, int32_t y, int32_t chinaRoadId, int32_t* kind, int32_t* form);

// Metres from the car to the end of its road (country-wide id) in its travel
// direction: 1, else 0 with the distance 0.
MEK_API int MEK_CalDistByCarInfo(int32_t x, int32_t y, int32_t chinaRoadId, int32_t heading, int32_t* distance);
// The roads within 12 x factor units of the point with their points and names
// (at most 2,000), rebuilt only after a move of 100 m: 1 when it has roads.
// The packet stays the engine's until the next rebuild.
MEK_API int MEK_GetMapLine(int32_t factor, int32_t x, int32_t y, tagMEKMAPLINEPACKET** packet);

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

// --- View objects ------------------------------------------------------------
// The object lists of a map view object. Each points *list at entries in the
// engine's object buffer, valid until the next query that writes the same
// list, and returns their count (0 when none). Area, line and world lists
// hold tagMEKAREAOBJECT / tagMEKLINEOBJECT / tagMEKWORLDAREAOBJ entries, or
// the 3D module's records (navi/mek_m3d_records.h) when it has data for the
// view (the line list only while 3D setting 67 is not 2).
MEK_API int MEK_GetAreaObject(const void** list, tagMEKMAPOBJECT* mapObject);
MEK_API int MEK_GetLineObject(const void** list, tagMEKMAPOBJECT* mapObject);
MEK_API int MEK_GetWorldAreaObj(const void** list, tagMEKMAPOBJECT* mapObject);
MEK_API int MEK_GetWorldLineObj(const void** list, tagMEKMAPOBJECT* mapObject);
// Point and label objects (map points, road name characters, user map
// records) of the view; the label list is shared with the line objects, so a
// frame asks for lines first.
MEK_API int MEK_GetPointObject(tagMEKLABELOBJECT** list, tagMEKMAPOBJECT* mapObject);
// As MEK_GetPointObject, but 0 unless the map object is in 3D mode.
MEK_API int MEK_GetWorldPointObj(tagMEKLABELOBJECT** list, tagMEKMAPOBJECT* mapObject);
// Direction marks on one-way roads of classes 10-14 (none in 3D views).
MEK_API int MEK_GetArrowObject(tagMEKARROWOBJECT** list, tagMEKMAPOBJECT* mapObject);
// Label text sizes by point type (count 0 or less removes the table); 1.
MEK_API int MEK_SetFontSize(const int32_t* sizes, int32_t count);
// The special point list and the user point type list (count -1: every
// type of the map layer); 1.
MEK_API int MEK_SetSpecialPoi(int32_t count, const int32_t* values);
MEK_API int MEK_SetUserPOITypes(int32_t count, const int32_t* values);
