// Detour roads: roads the route calculation avoids, kept by the map
// engine's user-data module.
#pragma once

#include "guidemid/midlog.h"  // GUIDEMID_API
#include "navi/bridge_records.h"
#include "navi/mek_user_records.h"

extern "C" {

// The engine's avoid record of a detour road: road id words, position,
// type, both times (year byte = the low 8 bits of year + 48) and name.
tagMEKAVOIDINFO MidDetour_ToAvoidInfo(const tagQDETOURROAD& road);
// 0 added; 12 the avoid list is full; 3 refused; 1 null.
GUIDEMID_API int QZMID_AddDetourRoad(const tagQDETOURROAD* road);

}  // extern "C"
