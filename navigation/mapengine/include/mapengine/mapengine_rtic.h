// The traffic module's exports; each passes its arguments to the module body.
// Traffic data lies under <map data root>tmc/ in one folder per mode
// (parameter 42: 0 "gtmc", 1 "ctmc", 2 "tpeg").
#pragma once

#include <cstdint>

#include "mapengine/mapengine.h"
#include "navi/mek_rtic_records.h"
#include "navi/mek_view_records.h"

// Frees every traffic table; 1.
MEK_API int MEK_TrafficFinal();
// Loads the city index of the mode folder; *cities points at the usable
// cities (those with a location file); their count, 0 on failure.
MEK_API int MEK_TmcCityInfo(tagMEKTMCCITY** cities);
// Selects the city of an administrative code (-1 closes the current one);
// 1 when its data loaded. 0 in mode 2.
MEK_API int MEK_TmcSelectCityDir(int32_t code);
// Up to 128 mesh numbers of a city's location file into meshes.
MEK_API int MEK_RTIC_GetCityMesh(int32_t code, int32_t* meshes, int32_t* count);
// Fills x and y of the entries whose link is in the mode 1 link-state table.
MEK_API int MEK_RTIC_GetLinkPosition(tagMEKRTICLINKPOS* entries, int32_t count);
// The traffic lines of the view of a map object (scale level 3 and closer,
// traffic display on): their count, *lines the first record; records and
// points stay valid until the next call. 0 with nothing written otherwise.
MEK_API int MEK_GetTrafficInfo(tagMEKTRAFFICLINE** lines, const tagMEKMAPOBJECT* mapObject);
// The event list with each record's heading from the car; 0 while traffic
// display is off or the list is empty.
MEK_API int MEK_GetEventInfo(tagMEKTMCEVENT** list, int32_t* count);
MEK_API int MEK_LocIDTest();
MEK_API int MEK_SetMeshRoadInfo();
MEK_API int MEK_OLR_GetNeedCalcRoute();
MEK_API void MEK_OLR_SetResultRoute(int32_t first, int32_t second);
