// The guidance module's MEK_ functions; no exception leaves them.
#include <new>

#include "guide/current_route.h"
#include "guide/guidance.h"
#include "guide/guide_queries.h"
#include "guide/map_object_info.h"
#include "guide/module_root.h"
#include "guide/route_object.h"
#include "guide/saved_route.h"
#include "mapengine/mapengine_guide.h"
#include "modules/guide.h"
#include "modules/route.h"

namespace {

guide::Guidance* G() { return guide::State(); }

// Runs body on the state, or answers fallback when the module is not started
// or the body throws.
template <typename T, typename Body>
T OnState(T fallback, Body body) {
  try {
    guide::Guidance* g = G();
    return g != nullptr ? body(*g) : fallback;
  } catch (...) {
    return fallback;
  }
}

}  // namespace

MEK_API intptr_t MEK_GetCurrentGuideRoute() { return reinterpret_cast<intptr_t>(guide::CurrentRoute()); }

MEK_API int MEK_GUIDE_UpdateTrafficInfo(intptr_t route) try {
  return GUIDE_UpdateTrafficInfo(reinterpret_cast<tagMEKROUTE*>(route));
} catch (...) {
  return 0;
}

MEK_API int MEK_GUIDE_SetLocInfo(const tagMEKLOCINFO* location, const tagMEKGPSPOINT* gps) {
  return OnState(0, [&](guide::Guidance&) { return guide::TakeFix(location, gps); });
}

MEK_API int MEK_GetNavigateInfo(tagMEKGUIDEINFO* info, tagMEKVOICEPROMPT* prompt, char* text, int32_t size,
                                int32_t withDirection) {
  return OnState(0, [&](guide::Guidance& g) { return g.GetNavigateInfo(info, prompt, text, size, withDirection); });
}

MEK_API int MEK_GetNaviSound(tagMEKVOICEPROMPT* prompt, char* text) {
  return OnState(0, [&](guide::Guidance& g) { return g.GetNaviSound(prompt, text); });
}

MEK_API const char* MEK_GetManeuverString(int32_t code) {
  return OnState<const char*>("", [&](guide::Guidance& g) { return g.Texts().Maneuver(code); });
}

MEK_API int MEK_GetManeuvers(tagMEKMANEUVER* out, int32_t n, int32_t pairOnly) {
  return OnState(0, [&](guide::Guidance& g) { return g.GetManeuvers(out, n, pairOnly); });
}

MEK_API int MEK_GetSignPost(tagMEKSIGNPOST* out, int32_t n, int32_t toManeuver) {
  return OnState(0, [&](guide::Guidance& g) { return g.GetSignPost(out, n, toManeuver); });
}

MEK_API int MEK_GetGuidePost(tagMEKGUIDEPOST* out, int32_t n) {
  return OnState(0, [&](guide::Guidance& g) { return g.GetGuidePost(out, n); });
}

MEK_API int32_t MEK_GetGuideRoadList(tagMEKROUTE* route, tagMEKGUIDEROAD** out, int32_t all) {
  if (out != nullptr) *out = nullptr;
  return OnState(0, [&](guide::Guidance& g) { return g.GetGuideRoadList(route, out, all); });
}

MEK_API void MEK_FreeGuideRoadList(tagMEKGUIDEROAD** list, int32_t count) { GUIDE_FreeGuideRoadList(list, count); }

MEK_API int32_t MEK_GetGuideRouteCityList(int32_t* out, int32_t whole) {
  return OnState(0, [&](guide::Guidance& g) { return g.GetGuideRouteCityList(out, whole); });
}

MEK_API int MEK_GetStartDirection(int32_t* distance, int32_t* angle) {
  return OnState(0, [&](guide::Guidance& g) { return g.GetStartDirection(distance, angle); });
}

MEK_API int32_t MEK_GetRoadShapePoint(int32_t** shapes, int32_t* counts, int32_t* outCount, int32_t whole,
                                      int32_t metres) {
  return OnState(-1, [&](guide::Guidance& g) { return g.GetRoadShapePoint(shapes, counts, outCount, whole, metres); });
}

MEK_API int32_t MEK_GetGuideRoadID(int32_t x, int32_t y, int32_t n, int32_t* out, int32_t max) {
  return OnState(0, [&](guide::Guidance& g) { return g.GetGuideRoadID(x, y, n, out, max); });
}

MEK_API int32_t MEK_GetLastMissedWaypoint() {
  return OnState(0, [](guide::Guidance& g) { return g.GetLastMissedWaypoint(); });
}

MEK_API int MEK_GetPathStatisticInfo(tagMEKROUTE* route, tagMEKPATHSTATISTIC* out, int32_t update) {
  return OnState(0, [&](guide::Guidance& g) { return g.GetPathStatisticInfo(route, out, update); });
}

MEK_API int MEK_GetMultPathStatisticInfo(tagMEKPATHSTATISTIC* out) {
  return OnState(0, [&](guide::Guidance& g) { return g.GetMultPathStatisticInfo(out); });
}

MEK_API int MEK_AddGuideRoute(tagMEKROUTE* route) {
  return OnState(0, [&](guide::Guidance& g) { return g.AddRoute(route); });
}

MEK_API int MEK_RemoveGuideRoute(tagMEKROUTE* route) {
  return OnState(0, [&](guide::Guidance& g) { return g.RemoveRoute(route, false); });
}

MEK_API int MEK_DelGuideRoute(tagMEKROUTE* route) {
  return OnState(0, [&](guide::Guidance& g) { return g.RemoveRoute(route, true); });
}

MEK_API int MEK_GetGuideRouteList(tagMEKROUTE** out, int32_t n) {
  return OnState(0, [&](guide::Guidance& g) { return g.RouteList(out, n); });
}

MEK_API int MEK_ClearGuideRoute() {
  return OnState(0, [](guide::Guidance& g) { return g.ClearRoutes(); });
}

MEK_API int MEK_ConfirmCurRoute() {
  return OnState(0, [](guide::Guidance& g) { return g.ConfirmCurrent(); });
}

MEK_API int MEK_ChangeSelRoute(int32_t kind) {
  return OnState(0, [&](guide::Guidance& g) { return g.ChangeSelRoute(kind); });
}

MEK_API int MEK_StartGuide(tagMEKROUTE* route) {
  return OnState(0, [&](guide::Guidance& g) { return g.StartGuide(route); });
}

MEK_API tagMEKROUTE* MEK_StopGuide() {
  return OnState<tagMEKROUTE*>(nullptr, [](guide::Guidance& g) { return g.StopGuide(); });
}

MEK_API int MEK_GetGuideRouteInfo(const tagMEKROUTE* route, tagMEKGUIDEROUTEINFO* out) {
  return guide::GetGuideRouteInfo(route, out);
}

MEK_API void MEK_SetGuideRouteJourneyPoints(tagMEKROUTE* route, const tagMEKPOI* pois, int32_t n) {
  guide::SetGuideRouteJourneyPoints(route, pois, n);
}

MEK_API int32_t MEK_GetGuideRouteJourneyPoints(tagMEKROUTE* route, tagMEKPOI** pois) {
  return guide::GetGuideRouteJourneyPoints(route, pois);
}

MEK_API int MEK_GetTrafficStreamEventPos(const tagMEKROUTE* route, int32_t n, int32_t* xy) {
  return guide::GetTrafficStreamEventPos(route, n, xy);
}

MEK_API int MEK_GetMapObjectInfo(tagMEKMAPOBJECT* mapObject, tagMEKMAPOBJECTINFO* info) {
  return GUIDE_GetMapObjectInfo(mapObject, info);
}

MEK_API int MEK_LoadNetGuideRoad(const tagMEKNETROUTE* record) try {
  return GUIDE_LoadNetGuideRoad(record);
} catch (...) {
  return 0;
}

MEK_API int32_t MEK_GetDestinations(tagMEKBINDROAD** out) { return GUIDE_GetDestinations(out); }

MEK_API int32_t MEK_GetRoadPicInfo(tagMEKROADPICINFO** out, int32_t meshNo, int32_t linkPosition) try {
  if (out != nullptr) *out = nullptr;
  if (out == nullptr || guide::State() == nullptr) return 0;
  const uint32_t road = ROUTE_ReadLinkRecordWrap(meshNo, linkPosition);
  return road != 0 ? guide::ReadRoadPicInfo(guide::ModuleRoot(), road, out) : 0;
} catch (...) {
  return 0;
}

MEK_API void MEK_FreeRoadPicInfo(tagMEKROADPICINFO** list, int32_t count) { guide::FreeRoadPicInfo(list, count); }

MEK_API int32_t MEK_GetShapNodeInfo(tagMEKSHAPENODE** out, int32_t count, const tagMEKPATHNODE* chain) try {
  if (out != nullptr) *out = nullptr;
  if (out == nullptr || guide::State() == nullptr) return 0;
  return guide::GetShapNodeInfo(guide::ModuleRoot(), out, count, chain);
} catch (...) {
  return 0;
}

MEK_API void MEK_FreeShapNodeInfo(tagMEKSHAPENODE** list, int32_t count) { guide::FreeShapNodeInfo(list, count); }

MEK_API int MEK_SaveGuideData(const tagMEKROUTE* route, const char* path, int32_t full) try {
  if (path == nullptr) return 0;
  const tagMEKROUTE* saved = route != nullptr ? route : guide::CurrentRoute();
  return guide::SaveGuideRoute(saved, path, full != 0 ? guide::SavedForm::kFull : guide::SavedForm::kCompact);
} catch (const std::bad_alloc&) {
  COMM_SetLastError(mekerr::kGuideMemory);
  return 0;
} catch (...) {
  return 0;
}

MEK_API tagMEKROUTE* MEK_LoadGuideData(const char* path) try {
  constexpr uint32_t kPlanKindParam = 21;
  guide::RouteSource source;
  source.root = guide::ModuleRoot();
  source.mainRoadNotices = G() != nullptr && G()->Params().highwayLanes != 0;
  tagMEKROUTE* route = path != nullptr ? guide::LoadGuideRoute(path, source) : nullptr;
  if (route != nullptr) ROUTE_SetParam(kPlanKindParam, route->planKind);
  return route;
} catch (const std::bad_alloc&) {
  COMM_SetLastError(mekerr::kGuideMemory);
  return nullptr;
} catch (...) {
  return nullptr;
}

MEK_API int MEK_SetDeviateParam(const tagMEKDEVIATEPARAM* params) {
  return OnState(0, [&](guide::Guidance& g) { return g.SetDeviateParam(params); });
}

MEK_API int MEK_IsNeedToCheckDeviate() {
  return OnState(0, [](guide::Guidance& g) { return g.IsNeedToCheckDeviate(); });
}

MEK_API int MEK_CheckDeviate(const tagMEKBINDROAD* binding) {
  return OnState(0, [&](guide::Guidance& g) { return g.CheckDeviate(binding); });
}

MEK_API int MEK_PrepareRecalculate() {
  return OnState(0, [](guide::Guidance& g) { return g.PrepareRecalculate(); });
}

MEK_API int MEK_SetDetour(int32_t metres) {
  return OnState(0, [&](guide::Guidance& g) { return g.SetDetour(metres); });
}
