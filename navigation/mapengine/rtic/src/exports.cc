// The traffic module's MEK_ exports: each forwards to its body.
#include "mapengine/mapengine_rtic.h"
#include "modules/rtic.h"
#include "rtic/bodies.h"

int MEK_TrafficFinal() { return RTIC_TrafficFinal(); }
int MEK_TmcCityInfo(tagMEKTMCCITY** cities) { return RTIC_TmcCityInfo(cities); }
int MEK_TmcSelectCityDir(int32_t code) { return RTIC_TmcSelectCityDir(code); }
int MEK_RTIC_GetCityMesh(int32_t code, int32_t* meshes, int32_t* count) {
  return RTIC_GetCityMesh(code, meshes, count);
}
int MEK_RTIC_GetLinkPosition(tagMEKRTICLINKPOS* entries, int32_t count) {
  return RTIC_GetLinkPosition(entries, count);
}
int MEK_GetTrafficInfo(tagMEKTRAFFICLINE** lines, const tagMEKMAPOBJECT* mapObject) {
  return RTIC_GetTrafficInfo(lines, mapObject);
}
int MEK_GetEventInfo(tagMEKTMCEVENT** list, int32_t* count) { return RTIC_GetEventInfo(list, count); }
int MEK_LocIDTest() { return RTIC_LocIDTest(); }
int MEK_SetMeshRoadInfo() { return RTIC_SetMeshRoadInfo(); }
int MEK_OLR_GetNeedCalcRoute() { return RTIC_OLR_GetNeedCalcRoute(); }
void MEK_OLR_SetResultRoute(int32_t first, int32_t second) { RTIC_OLR_SetResultRoute(first, second); }
