// The traffic module's MEK_ exports: each forwards to its body.
#include "exportguard/export_guard.h"
#include "mapengine/mapengine_rtic.h"
#include "modules/rtic.h"
#include "rtic/bodies.h"

// Runs each RTIC_ body inside a function try block whose handlers EXPORT_GUARD supplies, so an
// exception thrown by a body meets a handler before it reaches the caller. Arguments and results
// pass through unchanged, and checks of pointers, counts and codes are left to the bodies. An
// export added here needs the same shape: try before the body, guard after it.
int MEK_TrafficFinal() try { return RTIC_TrafficFinal(); } EXPORT_GUARD(0)
int MEK_TmcCityInfo(tagMEKTMCCITY** cities) try { return RTIC_TmcCityInfo(cities); } EXPORT_GUARD(0)
int MEK_TmcSelectCityDir(int32_t code) try { return RTIC_TmcSelectCityDir(code); } EXPORT_GUARD(0)
int MEK_RTIC_GetCityMesh(int32_t code, int32_t* meshes, int32_t* count) try {
  return RTIC_GetCityMesh(code, meshes, count);
} EXPORT_GUARD(0)
int MEK_RTIC_GetLinkPosition(tagMEKRTICLINKPOS* entries, int32_t count) try {
  return RTIC_GetLinkPosition(entries, count);
} EXPORT_GUARD(0)
int MEK_GetTrafficInfo(tagMEKTRAFFICLINE** lines, const tagMEKMAPOBJECT* mapObject) try {
  return RTIC_GetTrafficInfo(lines, mapObject);
} EXPORT_GUARD(0)
int MEK_GetEventInfo(tagMEKTMCEVENT** list, int32_t* count) try {
  return RTIC_GetEventInfo(list, count);
} EXPORT_GUARD(0)
int MEK_LocIDTest() try { return RTIC_LocIDTest(); } EXPORT_GUARD(0)
int MEK_SetMeshRoadInfo() try { return RTIC_SetMeshRoadInfo(); } EXPORT_GUARD(0)
int MEK_OLR_GetNeedCalcRoute() try { return RTIC_OLR_GetNeedCalcRoute(); } EXPORT_GUARD(0)
void MEK_OLR_SetResultRoute(int32_t first, int32_t second) try {
  RTIC_OLR_SetResultRoute(first, second);
} EXPORT_GUARD_VOID()
