// The map module's road queries, each the worker of one MEK_ export (or of a
// call from another module). Results live in the module's road state.
#pragma once

#include <cstdint>

#include "map/bind_list.h"
#include "map/road_state.h"
#include "mapengine/mapengine_map.h"

namespace mapdata {

int MAP_FindNearestRoad(int32_t maxDistance, tagMEKBINDROAD** out, int32_t x, int32_t y, int32_t wanted);
int MAP_FindNearestRoadsEx(int32_t maxDistance, tagMEKBINDROAD** out, int32_t x, int32_t y, int32_t wanted,
                           const char* nameFilter);
int MAP_GetRoadKindById(int32_t x, int32_t y, int32_t countryId, int32_t* kind, int32_t* form);
// Metres from the car to the end of its road in its travel direction: 1, or 0
// (distance 0) without that road near the car.
int MAP_CalcDistByCarInfo(int32_t x, int32_t y, int32_t countryId, int32_t heading, int32_t* distance);
// The roads around a point, rebuilt after a move of 100 m or more: 1 when the
// list has roads.
int MAP_UpdateMapLines(int32_t factor, int32_t x, int32_t y, tagMEKMAPLINEPACKET** packet);

// Candidates of one mesh into the sorted list of four; then the records of
// the list's roads (entries without a road left unbound).
void MAP_CollectBindCandidates(const MeshSlot& slot, BindList& list, int32_t x, int32_t y, int32_t range,
                               int32_t heading);
void MAP_MakeBindCandidates(const BindList& list, BindCandidate (&out)[kBindCandidates], int32_t x, int32_t y,
                            int32_t heading);
int MAP_BindRoad(tagMEKBINDROAD** out, int32_t x, int32_t y, int32_t heading);
int MAP_BindRoadById(tagMEKBINDROAD* out, int32_t x, int32_t y, int32_t heading, int32_t countryId);
int MAP_FindParallelRoads(tagMEKBINDROAD** out, int32_t x, int32_t y, int32_t heading);
int MAP_GetBindRoadInfoEx(tagMEKBINDROADINFO* out, int32_t count);

// Road name near a point: 1 when a name (or the roundabout text) was given.
int MAP_FindRoadNameNear(char* text, int size, int32_t* roadClass, uint16_t* flag, uint16_t* speed, int32_t x,
                         int32_t y, int32_t countryId);
int MAP_FindCurRoadName(char* text, int size, int32_t countryId);
int MAP_FindNearByInfo(int32_t x, int32_t y, int32_t kind, tagMEKNEARBYINFO* info);
int MAP_FindMapDetailInfo(const tagMEKMAPOBJECT* mapObject, tagMEKMAPDETAIL* detail);
int MAP_FindAvoidRoad(tagMEKAVOIDINFO* avoid, tagMEKAVOIDLINE** lines, int32_t* lineCount, int32_t x, int32_t y);

}  // namespace mapdata
