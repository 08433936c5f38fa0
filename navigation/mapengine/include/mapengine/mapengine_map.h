// The map module's part of the flat engine interface (see mapengine.h).
#pragma once

#include <cstdint>

#include "mapengine/mapengine.h"
#include "navi/mek_map_records.h"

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
