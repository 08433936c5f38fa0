// What the other engine modules ask of the guidance module.
#pragma once

#include <cstdint>

#include "navi/mek_loc_records.h"
#include "navi/mek_route_records.h"
#include "navi/mek_view_records.h"

int GUIDE_Init(const char* mapDataRoot);
void GUIDE_Release();
void GUIDE_SetLocInfo(const tagMEKLOCINFO* location, const tagMEKGPSPOINT* gps);
int GUIDE_SetParam(uint32_t id, intptr_t value);
intptr_t GUIDE_GetParam(uint32_t id);

// Refreshes traffic on the route, or on the current route for null (0 when
// there is none). Built ahead of the module (mapengine_guide_route).
int GUIDE_UpdateTrafficInfo(tagMEKROUTE* route);
// The mesh and road numbers of the current route's points whose box meets
// the map object's world rectangle, up to max; their count (0 without a
// current route or for a straight route). Built ahead of the module.
int32_t GUIDE_GetRouteRoadsInRect(uint32_t* meshes, uint16_t* roads, int32_t max, const tagMEKMAPOBJECT* view);
// Restarts guidance on the current route; 1 when it did.
int GUIDE_ResetGuideState();
// While guiding: the current route's guidance point table and count.
int GUIDE_GetSimulateRoute(tagMEKGUIDEPOINT** table, int32_t* count);
// Stores the location record only.
void GUIDE_StoreLocInfo(const tagMEKLOCINFO* location);
// While guiding: the guide road number (country-wide road id) of the current
// point; 0 when not guiding.
int32_t GUIDE_GetCurGuideRoadId();
// While guiding: the width class of the current point; 0 when not guiding.
int32_t GUIDE_GetCurWidthClass();
