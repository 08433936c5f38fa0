// The view module's exports beyond the core's map view calls (mapengine.h).
#pragma once

#include <cstdint>

#include "mapengine/mapengine.h"

// The screen centre, map centre and angle of the map object.
MEK_API void MEK_GetMapInfo(tagMEKMAPINFO* info, tagMEKMAPOBJECT* mapObject);
// A polyline (count x, y pairs, 1e-6 degree) with its bounding box clipped and
// projected into the engine's point buffer (*out, valid until the next view
// call), part point counts in partCounts (room for 20); the number of parts,
// 0 when the box misses the view.
MEK_API int MEK_LineToLine(const int32_t* points, int32_t count, int32_t** out, int32_t* partCounts,
                           int32_t left, int32_t top, int32_t right, int32_t bottom, tagMEKMAPOBJECT* mapObject);
// A 3D model face (view-space vertices, three floats each, a closed ring)
// clipped to the screen into the engine's point buffer as a closed ring; 1
// when some of it is visible.
MEK_API int MEK_WorldAreaClip(const float* vertices, int32_t count, int32_t** out, int32_t* outCount,
                              tagMEKMAPOBJECT* mapObject);
