// Detour roads: roads the route calculation avoids, kept by the map
// engine's user-data module.
#pragma once

#include "guidemid/midlog.h"  // GUIDEMID_API
#include "navi/bridge_records.h"
#include "navi/mek_user_records.h"

// The detour roads the engine keeps, as the last list request read them.
struct MidDetourRoadList {
  int32_t count;
  tagQDETOURROAD* roads;  // index = position
};

extern "C" {

// The engine's avoid record of a detour road: road id words, position,
// type, both times (year byte = the low 8 bits of year + 48) and name.
tagMEKAVOIDINFO MidDetour_ToAvoidInfo(const tagQDETOURROAD& road);
// The host's record of an engine avoid record: year = 2000 + the year byte.
tagQDETOURROAD MidDetour_FromAvoidInfo(const tagMEKAVOIDINFO& info, int32_t index);

// 0 added; 12 the avoid list is full; 3 refused; 1 null.
GUIDEMID_API int QZMID_AddDetourRoad(const tagQDETOURROAD* road);
// The same road (by its road id) replaced, or added: answers as the add.
GUIDEMID_API int QZMID_EditDetourRoad(const tagQDETOURROAD* road);
// The entries of the last list at the given indexes deleted (indexes past
// the list skipped): 0; -1 at the first the engine refuses; 1 null.
GUIDEMID_API int QZMID_DelDetourRoad(const int* indexes, int count);
// Every detour road deleted: 0, -1 refused. The values are the bridge's.
GUIDEMID_API int QZMID_ClearDetourRoad(int unused1, int unused2, int unused3, int unused4);
// *list is the list record (old list freed) even when the engine has none:
// 0; 3 none; 2 out of memory; 1 null.
GUIDEMID_API int QZMID_GetDetourRoadList(MidDetourRoadList** list);
// *detoured 1 when the road is avoided, else 0: 0; 1 null.
GUIDEMID_API int QZMID_IsDetoured(int roadId, int roadValue, int* detoured);
// The roads within metres ahead on the guided route avoided by the next
// calculation: 0; -1 without guidance. The other values are the bridge's.
GUIDEMID_API int QZMID_SetDetourDistance(int metres, int unused1, int unused2, int unused3);

// Start-up and clean-up: the list freed.
void MidDetour_Reset(void);

}  // extern "C"
