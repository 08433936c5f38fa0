// The map module's road query exports: each forwards to its worker. The
// point lookups take -1, -1 as the query position.
#include "comm/guarded.h"
#include "map/map_module.h"
#include "map/road_queries.h"
#include "mapengine/mapengine_map.h"
#include "modules/map.h"

namespace {
constexpr int32_t kNameSearchDistance = 10000;
}  // namespace

int MEK_GetNearestRoad(int32_t maxDistance, tagMEKBINDROAD** roads, int32_t x, int32_t y, int32_t count) {
  mapdata::ResolveQueryPoint(&x, &y);
  return COMM_Guarded(mekerr::kMapMemory, 0,
                      [&] { return mapdata::MAP_FindNearestRoad(maxDistance, roads, x, y, count); });
}
int MEK_GetNearestRoadEx(int32_t maxDistance, tagMEKBINDROAD** roads, int32_t x, int32_t y, int32_t count) {
  mapdata::ResolveQueryPoint(&x, &y);
  return COMM_Guarded(mekerr::kMapMemory, 0,
                      [&] { return mapdata::MAP_FindNearestRoadsEx(maxDistance, roads, x, y, count, nullptr); });
}
int MEK_GetBindRoadbyName(tagMEKBINDROAD** roads, int32_t x, int32_t y, int32_t count, const char* name) {
  mapdata::ResolveQueryPoint(&x, &y);
  return COMM_Guarded(mekerr::kMapMemory, 0, [&] {
    return mapdata::MAP_FindNearestRoadsEx(kNameSearchDistance, roads, x, y, count, name);
  });
}
int MEK_GetRoadInfo(int32_t x, int32_t y, int32_t chinaRoadId, int32_t* kind, int32_t* form) {
  mapdata::ResolveQueryPoint(&x, &y);
  return COMM_Guarded(mekerr::kMapMemory, 0,
                      [&] { return mapdata::MAP_GetRoadKindById(x, y, chinaRoadId, kind, form); });
}
int MEK_CalDistByCarInfo(int32_t x, int32_t y, int32_t chinaRoadId, int32_t heading, int32_t* distance) {
  mapdata::ResolveQueryPoint(&x, &y);
  return COMM_Guarded(mekerr::kMapMemory, 0,
                      [&] { return mapdata::MAP_CalcDistByCarInfo(x, y, chinaRoadId, heading, distance); });
}
int MEK_GetMapLine(int32_t factor, int32_t x, int32_t y, tagMEKMAPLINEPACKET** packet) {
  return COMM_Guarded(mekerr::kMapMemory, 0, [&] { return mapdata::MAP_UpdateMapLines(factor, x, y, packet); });
}
int MEK_GetBindRoad(tagMEKBINDROAD** roads, int32_t x, int32_t y, int32_t heading) {
  return COMM_Guarded(mekerr::kMapMemory, 0, [&] { return mapdata::MAP_BindRoad(roads, x, y, heading); });
}
int MEK_GetBindRoadbyChinaId(tagMEKBINDROAD* road, int32_t x, int32_t y, int32_t heading, int32_t chinaRoadId) {
  return COMM_Guarded(mekerr::kMapMemory, 0,
                      [&] { return mapdata::MAP_BindRoadById(road, x, y, heading, chinaRoadId); });
}
int MEK_GetParallelRoad(const int32_t* point, tagMEKBINDROAD** roads) {
  if (point == nullptr) return 0;
  return COMM_Guarded(mekerr::kMapMemory, 0,
                      [&] { return mapdata::MAP_FindParallelRoads(roads, point[0], point[1], point[2]); });
}
int MEK_GetBindRoadInfoEx(tagMEKBINDROADINFO* infos, int32_t count) {
  return COMM_Guarded(mekerr::kMapMemory, 0, [&] { return mapdata::MAP_GetBindRoadInfoEx(infos, count); });
}
int MEK_GetCurRoadName(char* name, int32_t size, int32_t chinaRoadId) {
  if (name == nullptr || size < 0) return 0;
  return COMM_Guarded(mekerr::kMapMemory, 0, [&] { return mapdata::MAP_FindCurRoadName(name, size, chinaRoadId); });
}
int MEK_GetNearByInfo(int32_t x, int32_t y, int32_t kind, tagMEKNEARBYINFO* info) {
  mapdata::ResolveQueryPoint(&x, &y);
  return COMM_Guarded(mekerr::kMapMemory, 0, [&] { return mapdata::MAP_FindNearByInfo(x, y, kind, info); });
}
int MEK_GetMapDetailInfo(tagMEKMAPDETAIL* detail, tagMEKMAPOBJECT* mapObject) {
  return COMM_Guarded(mekerr::kMapMemory, 0, [&] { return mapdata::MAP_FindMapDetailInfo(mapObject, detail); });
}
int MEK_GetAvoidRoadInfo(tagMEKAVOIDINFO* avoid, tagMEKAVOIDLINE** lines, int32_t* lineCount, int32_t x, int32_t y) {
  return COMM_Guarded(mekerr::kMapMemory, 0,
                      [&] { return mapdata::MAP_FindAvoidRoad(avoid, lines, lineCount, x, y); });
}

