// Bodies of the traffic module's own MEK_ exports.
#pragma once

#include <cstdint>

#include "navi/mek_rtic_records.h"
#include "navi/mek_view_records.h"

int RTIC_TmcCityInfo(tagMEKTMCCITY** cities);
int RTIC_TmcSelectCityDir(int32_t code);
int RTIC_GetCityMesh(int32_t code, int32_t* meshes, int32_t* count);
int RTIC_GetLinkPosition(tagMEKRTICLINKPOS* entries, int32_t count);
// The traffic lines of the view: their count, the first record to *lines;
// 0 with *lines unwritten while display is off or nothing could be built.
int RTIC_GetTrafficInfo(tagMEKTRAFFICLINE** lines, const tagMEKMAPOBJECT* mapObject);
int RTIC_GetEventInfo(tagMEKTMCEVENT** list, int32_t* count);
int RTIC_LocIDTest();
int RTIC_SetMeshRoadInfo();
int RTIC_OLR_GetNeedCalcRoute();
void RTIC_OLR_SetResultRoute(int32_t first, int32_t second);
