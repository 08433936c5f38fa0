// The guidance module's MEK_ functions.
#include "comm/guarded.h"
#include "exportguard/export_guard.h"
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

// Null before CreateState and again after DropState, so callers either go through OnState or test
// the pointer themselves.
guide::Guidance* G() { return guide::State(); }

// Runs body on the state, or answers fallback when the module is not started.
template <typename T, typename Body>
T OnState(T fallback, Body body) {
  // The result type is T, deduced from the fallback. MEK_StopGuide has to name T, because a bare
  // nullptr would deduce nullptr_t instead of a route pointer.
  guide::Guidance* g = G();
  return g != nullptr ? body(*g) : fallback;
}

}  // namespace

// The route pointer travels as an integer, and 0 means that no route is current.
// MEK_GUIDE_UpdateTrafficInfo casts such an integer back to the pointer.
MEK_API intptr_t MEK_GetCurrentGuideRoute() try {
  return reinterpret_cast<intptr_t>(guide::CurrentRoute());
} EXPORT_GUARD(0)

MEK_API int MEK_GUIDE_UpdateTrafficInfo(intptr_t route) try {
  return GUIDE_UpdateTrafficInfo(reinterpret_cast<tagMEKROUTE*>(route));
} EXPORT_GUARD(0)

MEK_API int MEK_GUIDE_SetLocInfo(const tagMEKLOCINFO* location, const tagMEKGPSPOINT* gps) try {
  // TakeFix is a free function and gets no state from here. OnState serves only as the test that
  // the module is started, which is why the body leaves its parameter unnamed.
  return OnState(0, [&](guide::Guidance&) { return guide::TakeFix(location, gps); });
} EXPORT_GUARD(0)

MEK_API int MEK_GetNavigateInfo(tagMEKGUIDEINFO* info, tagMEKVOICEPROMPT* prompt, char* text, int32_t size,
                                int32_t withDirection) try {
  return OnState(0, [&](guide::Guidance& g) { return g.GetNavigateInfo(info, prompt, text, size, withDirection); });
} EXPORT_GUARD(0)

MEK_API int MEK_GetNaviSound(tagMEKVOICEPROMPT* prompt, char* text) try {
  return OnState(0, [&](guide::Guidance& g) { return g.GetNaviSound(prompt, text); });
} EXPORT_GUARD(0)

MEK_API const char* MEK_GetManeuverString(int32_t code) try {
  // The fallback is an empty string rather than null, both for a module that is not started and in
  // the guard.
  return OnState<const char*>("", [&](guide::Guidance& g) { return g.Texts().Maneuver(code); });
} EXPORT_GUARD("")

MEK_API int MEK_GetManeuvers(tagMEKMANEUVER* out, int32_t n, int32_t pairOnly) try {
  return OnState(0, [&](guide::Guidance& g) { return g.GetManeuvers(out, n, pairOnly); });
} EXPORT_GUARD(0)

MEK_API int MEK_GetSignPost(tagMEKSIGNPOST* out, int32_t n, int32_t toManeuver) try {
  return OnState(0, [&](guide::Guidance& g) { return g.GetSignPost(out, n, toManeuver); });
} EXPORT_GUARD(0)

MEK_API int MEK_GetGuidePost(tagMEKGUIDEPOST* out, int32_t n) try {
  return OnState(0, [&](guide::Guidance& g) { return g.GetGuidePost(out, n); });
} EXPORT_GUARD(0)

MEK_API int32_t MEK_GetGuideRoadList(tagMEKROUTE* route, tagMEKGUIDEROAD** out, int32_t all) try {
  // Cleared before the state is tested, so a caller who gets 0 from a module that is not started
  // finds a null list and not a stale pointer.
  if (out != nullptr) *out = nullptr;
  return OnState(0, [&](guide::Guidance& g) { return g.GetGuideRoadList(route, out, all); });
} EXPORT_GUARD(0)

MEK_API void MEK_FreeGuideRoadList(tagMEKGUIDEROAD** list, int32_t count) try {
  // Goes past OnState on purpose of order: a list handed out earlier can still be released after
  // the state has been dropped.
  GUIDE_FreeGuideRoadList(list, count);
} EXPORT_GUARD_VOID()

MEK_API int32_t MEK_GetGuideRouteCityList(int32_t* out, int32_t whole) try {
  return OnState(0, [&](guide::Guidance& g) { return g.GetGuideRouteCityList(out, whole); });
} EXPORT_GUARD(0)

MEK_API int MEK_GetStartDirection(int32_t* distance, int32_t* angle) try {
  return OnState(0, [&](guide::Guidance& g) { return g.GetStartDirection(distance, angle); });
} EXPORT_GUARD(0)

MEK_API int32_t MEK_GetRoadShapePoint(int32_t** shapes, int32_t* counts, int32_t* outCount, int32_t whole,
                                      int32_t metres) try {
  // The fallback is -1 here, not 0 as in the neighbouring calls. The guard repeats the same value,
  // so the two must be changed together.
  return OnState(-1, [&](guide::Guidance& g) { return g.GetRoadShapePoint(shapes, counts, outCount, whole, metres); });
} EXPORT_GUARD(-1)

MEK_API int32_t MEK_GetGuideRoadID(int32_t x, int32_t y, int32_t n, int32_t* out, int32_t max) try {
  return OnState(0, [&](guide::Guidance& g) { return g.GetGuideRoadID(x, y, n, out, max); });
} EXPORT_GUARD(0)

MEK_API int32_t MEK_GetLastMissedWaypoint() try {
  // Reading consumes the value: the state resets it to 0, so a second call without a new miss in
  // between answers 0.
  return OnState(0, [](guide::Guidance& g) { return g.GetLastMissedWaypoint(); });
} EXPORT_GUARD(0)

MEK_API int MEK_GetPathStatisticInfo(tagMEKROUTE* route, tagMEKPATHSTATISTIC* out, int32_t update) try {
  return OnState(0, [&](guide::Guidance& g) { return g.GetPathStatisticInfo(route, out, update); });
} EXPORT_GUARD(0)

MEK_API int MEK_GetMultPathStatisticInfo(tagMEKPATHSTATISTIC* out) try {
  return OnState(0, [&](guide::Guidance& g) { return g.GetMultPathStatisticInfo(out); });
} EXPORT_GUARD(0)

MEK_API int MEK_AddGuideRoute(tagMEKROUTE* route) try {
  // On 1 a slot holds the route and the state will free it. On 0, for a null route or full slots,
  // the route stays with the caller. Adding a route that is already held answers 1 and changes
  // nothing.
  return OnState(0, [&](guide::Guidance& g) { return g.AddRoute(route); });
} EXPORT_GUARD(0)

MEK_API int MEK_RemoveGuideRoute(tagMEKROUTE* route) try {
  // The false keeps the route alive: it only leaves its slot, and freeing it passes to the caller.
  return OnState(0, [&](guide::Guidance& g) { return g.RemoveRoute(route, false); });
} EXPORT_GUARD(0)

MEK_API int MEK_DelGuideRoute(tagMEKROUTE* route) try {
  // The true frees the route as well, so after an answer of 1 the pointer is dead. The current
  // route is refused with 0 here and in MEK_RemoveGuideRoute.
  return OnState(0, [&](guide::Guidance& g) { return g.RemoveRoute(route, true); });
} EXPORT_GUARD(0)

MEK_API int MEK_GetGuideRouteList(tagMEKROUTE** out, int32_t n) try {
  // The pointers written are still owned by the slots. They stay valid only until the route is
  // deleted, cleared or dropped by a confirm.
  return OnState(0, [&](guide::Guidance& g) { return g.RouteList(out, n); });
} EXPORT_GUARD(0)

MEK_API int MEK_ClearGuideRoute() try {
  // Answers 0 and frees nothing while a route is current, so guidance has to be stopped first.
  return OnState(0, [](guide::Guidance& g) { return g.ClearRoutes(); });
} EXPORT_GUARD(0)

MEK_API int MEK_ConfirmCurRoute() try {
  // Frees each held route except the current one. Pointers to the alternatives from
  // MEK_GetGuideRouteList are dead afterwards.
  return OnState(0, [](guide::Guidance& g) { return g.ConfirmCurrent(); });
} EXPORT_GUARD(0)

MEK_API int MEK_ChangeSelRoute(int32_t kind) try {
  return OnState(0, [&](guide::Guidance& g) { return g.ChangeSelRoute(kind); });
} EXPORT_GUARD(0)

MEK_API int MEK_StartGuide(tagMEKROUTE* route) try {
  // Starting does not put the route in a slot. Call MEK_AddGuideRoute too if the state is to own
  // it.
  return OnState(0, [&](guide::Guidance& g) { return g.StartGuide(route); });
} EXPORT_GUARD(0)

MEK_API tagMEKROUTE* MEK_StopGuide() try {
  // Returns the route that was current. If a slot holds it, the slot still owns it and the caller
  // must not free it; otherwise it is the caller's.
  return OnState<tagMEKROUTE*>(nullptr, [](guide::Guidance& g) { return g.StopGuide(); });
} EXPORT_GUARD(nullptr)

MEK_API int MEK_GetGuideRouteInfo(const tagMEKROUTE* route, tagMEKGUIDEROUTEINFO* out) try {
  return guide::GetGuideRouteInfo(route, out);
} EXPORT_GUARD(0)

MEK_API void MEK_SetGuideRouteJourneyPoints(tagMEKROUTE* route, const tagMEKPOI* pois, int32_t n) try {
  guide::SetGuideRouteJourneyPoints(route, pois, n);
} EXPORT_GUARD_VOID()

MEK_API int32_t MEK_GetGuideRouteJourneyPoints(tagMEKROUTE* route, tagMEKPOI** pois) try {
  // A null route stands for the current one, here and in MEK_GetTrafficStreamEventPos.
  return guide::GetGuideRouteJourneyPoints(route != nullptr ? route : guide::CurrentRoute(), pois);
} EXPORT_GUARD(0)

MEK_API int MEK_GetTrafficStreamEventPos(const tagMEKROUTE* route, int32_t n, int32_t* xy) try {
  return guide::GetTrafficStreamEventPos(route != nullptr ? route : guide::CurrentRoute(), n, xy);
} EXPORT_GUARD(0)

MEK_API int MEK_GetMapObjectInfo(tagMEKMAPOBJECT* mapObject, tagMEKMAPOBJECTINFO* info) try {
  return GUIDE_GetMapObjectInfo(mapObject, info);
} EXPORT_GUARD(0)

MEK_API int MEK_LoadNetGuideRoad(const tagMEKNETROUTE* record) try {
  return GUIDE_LoadNetGuideRoad(record);
} EXPORT_GUARD(0)

MEK_API int32_t MEK_GetDestinations(tagMEKBINDROAD** out) try { return GUIDE_GetDestinations(out); } EXPORT_GUARD(0)

MEK_API int32_t MEK_GetRoadPicInfo(tagMEKROADPICINFO** out, int32_t meshNo, int32_t linkPosition) try {
  if (out != nullptr) *out = nullptr;
  // The state is needed only as a sign that the module is started; the reading below works from
  // ModuleRoot.
  if (out == nullptr || guide::State() == nullptr) return 0;
  // Turns the mesh number and the position within it into one road number. 0 means no road was
  // found, and the list then stays null with a count of 0.
  const uint32_t road = ROUTE_ReadLinkRecordWrap(meshNo, linkPosition);
  return road != 0 ? guide::ReadRoadPicInfo(guide::ModuleRoot(), road, out) : 0;
} EXPORT_GUARD(0)

MEK_API void MEK_FreeRoadPicInfo(tagMEKROADPICINFO** list, int32_t count) try {
  guide::FreeRoadPicInfo(list, count);
} EXPORT_GUARD_VOID()

MEK_API int32_t MEK_GetShapNodeInfo(tagMEKSHAPENODE** out, int32_t count, const tagMEKPATHNODE* chain) try {
  // Same order as in MEK_GetRoadPicInfo: the output is cleared first, so each early return leaves
  // a null list.
  if (out != nullptr) *out = nullptr;
  if (out == nullptr || guide::State() == nullptr) return 0;
  return guide::GetShapNodeInfo(guide::ModuleRoot(), out, count, chain);
} EXPORT_GUARD(0)

MEK_API void MEK_FreeShapNodeInfo(tagMEKSHAPENODE** list, int32_t count) try {
  guide::FreeShapNodeInfo(list, count);
} EXPORT_GUARD_VOID()

MEK_API int MEK_SaveGuideData(const tagMEKROUTE* route, const char* path, int32_t full) try {
  if (path == nullptr) return 0;
  const tagMEKROUTE* saved = route != nullptr ? route : guide::CurrentRoute();
  // Any non-zero value of full selects the full form, not just 1.
  return guide::SaveGuideRoute(saved, path, full != 0 ? guide::SavedForm::kFull : guide::SavedForm::kCompact);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kGuideMemory, 0))

MEK_API tagMEKROUTE* MEK_LoadGuideData(const char* path) try {
  constexpr uint32_t kPlanKindParam = 21;
  guide::RouteSource source;
  source.root = guide::ModuleRoot();
  // Loading does not require a started module. Without a state the flag is simply false; with one
  // it follows the highwayLanes parameter.
  source.mainRoadNotices = G() != nullptr && G()->Params().highwayLanes != 0;
  tagMEKROUTE* route = path != nullptr ? guide::LoadGuideRoute(path, source) : nullptr;
  // Passes the loaded route's plan kind on to the route module. This happens only after a
  // successful load, so a failed one leaves that parameter as it was.
  if (route != nullptr) ROUTE_SetParam(kPlanKindParam, route->planKind);
  // Nothing here puts the route in a slot or starts guidance on it; those are separate calls.
  return route;
} EXPORT_GUARD(COMM_FailedCall<tagMEKROUTE*>(mekerr::kGuideMemory, nullptr))

MEK_API int MEK_SetDeviateParam(const tagMEKDEVIATEPARAM* params) try {
  return OnState(0, [&](guide::Guidance& g) { return g.SetDeviateParam(params); });
} EXPORT_GUARD(0)

MEK_API int MEK_IsNeedToCheckDeviate() try {
  return OnState(0, [](guide::Guidance& g) { return g.IsNeedToCheckDeviate(); });
} EXPORT_GUARD(0)

MEK_API int MEK_CheckDeviate(const tagMEKBINDROAD* binding) try {
  return OnState(0, [&](guide::Guidance& g) { return g.CheckDeviate(binding); });
} EXPORT_GUARD(0)

MEK_API int MEK_PrepareRecalculate() try {
  return OnState(0, [](guide::Guidance& g) { return g.PrepareRecalculate(); });
} EXPORT_GUARD(0)

MEK_API int MEK_SetDetour(int32_t metres) try {
  return OnState(0, [&](guide::Guidance& g) { return g.SetDetour(metres); });
} EXPORT_GUARD(0)
