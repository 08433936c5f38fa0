// Route calculation over the journey: the engine's request built from the
// bound roads, single, multiple and re-calculated routes with the engine's
// results mapped to the middleware's, the choice among alternatives, the
// route handed to guidance and the cities whose map data is missing.
#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

#include "exportguard/export_guard.h"
#include "guidemid/midfavorite.h"
#include "guidemid/midguide.h"
#include "guidemid/midjourney.h"
#include "guidemid/midjourney_services.h"
#include "guidemid/midloc_fix.h"
#include "guidemid/midpoi_convert.h"
#include "guidemid/midsys.h"
#include "guidemid/midview.h"  // MidScopedWord
#include "guidemid/midview_car.h"
#include "guidance_state.h"
#include "journey_state.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_poi.h"
#include "mapengine/mapengine_route.h"
#include "mapengine/mapengine_user.h"
#include "planned_routes.h"
#include "route_handles.h"

namespace {

constexpr int32_t kMaxRoutes = 4;
constexpr int32_t kHighestRouteIndex = 3;
constexpr int32_t kHistoryGroup = 7;
constexpr int32_t kHistoryKind = 1;  // the favourites take kinds 1 to 12
constexpr int32_t kAvoidNow = 1;  // the roads to avoid now, with the temporary ones

// What the host's heartbeat threw during the running calculation.
std::exception_ptr g_heartbeatThrew;

// The engine's progress report: the host's heartbeat, and a stop when the
// host aborted. What the heartbeat throws never crosses the engine: it stops
// the calculation and is thrown again once the engine has returned, so that
// the export answers its failure.
int ReportProgress(int) {
  midguide::JourneyState& s = midguide::Journey();
  try {
    if (s.heartbeat != nullptr) s.heartbeat();
  } catch (...) {
    g_heartbeatThrew = std::current_exception();
    return 1;
  }
  return s.abort;
}

void RethrowHeartbeatFailure() {
  if (g_heartbeatThrew) std::rethrow_exception(std::exchange(g_heartbeatThrew, nullptr));
}

// Hour and minute of the departure: the fix's time with a valid fix, else
// the clock.
void DepartureTime(int32_t* hour, int32_t* minute) {
  tagQGPSINFO gps{};
  if (QZMID_GetGpsInfo(&gps) == 0 && gps.valid == 1) {
    *hour = gps.time.hour;
    *minute = gps.time.minute;
    return;
  }
  MidDateTime now{};
  MidSys_GetLocalDateTime(&now);
  *hour = now.hour;
  *minute = now.minute;
}

tagMEKROUTEREQUEST BuildRequest(int32_t recalculation) {
  midguide::JourneyState& s = midguide::Journey();
  tagMEKROUTEREQUEST request{};
  request.journeyCount = kMidJourneySlots;
  request.journey = s.store.roads;
  DepartureTime(&request.startHour, &request.startMinute);
  request.option = recalculation;
  request.progress = ReportProgress;
  s.avoid.clear();
  tagMEKAVOIDINFO* table = nullptr;
  const int count = MEK_GetAllAvoidInfo(&table, kAvoidNow);
  if (table != nullptr && count > 0) s.avoid.assign(table, table + count);
  request.avoid = s.avoid.empty() ? nullptr : s.avoid.data();
  request.avoidCount = static_cast<int32_t>(s.avoid.size());
  return request;
}

// The engine's route result as the export's.
int32_t MapRouteResult(intptr_t result, bool recalculation) {
  if (result > 0) return 0;
  switch (result) {
    case 0: return kMidEngineNoData;
    case -1: return kMidRouteNoPlan;
    case -2: return kMidRouteTooClose;
    case -3: return kMidRouteTooLong;
    case -4: return kMidNoResult;
    case -5: return 0;
    case -6: return recalculation ? 0 : kMidNoResult;
    default: return kMidEngineFailed;
  }
}

// While a calculation runs the idle flag is 0; on every way out of it, an
// exception's included, the flag is 1 again and an abort the host asked for
// is used up, so that the next calculation runs whole.
class Calculating {
 public:
  explicit Calculating(midguide::JourneyState& s) : idle_(&s.idle, 0, 1), abort_(&s.abort, s.abort, 0) {}

 private:
  MidScopedWord idle_;
  MidScopedWord abort_;
};

// The start moves to the car position of the main view; without a view (no
// car) it stays where the deviation check bound it.
void MoveStartToCar() {
  MidCarPosition car{};
  MidView_GetCarPosition(nullptr, &car);
  if (car.x <= 0 || car.y <= 0) return;
  midguide::JourneyState& s = midguide::Journey();
  s.store.points[kMidJourneyStart].x = car.x;
  s.store.points[kMidJourneyStart].y = car.y;
  s.store.roads[kMidJourneyStart].x = car.x;
  s.store.roads[kMidJourneyStart].y = car.y;
}

// The routes of a plan carry the journey they were planned through, so that
// their information answers with those points before they are ever guided;
// the first of their consecutive handles (0 when every handle names a live
// route).
int32_t KeepPlannedRoutes(tagMEKROUTE* const* routes, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    midguide::TrackPlannedRoute(routes[i]);
    midguide::SetGuideRouteJourney(routes[i]);
  }
  return midguide::NewRouteHandles(routes, count);
}

// A plan the engine made whose routes got no handle cannot reach the host.
int32_t PlanResult(intptr_t result, int32_t handle, bool recalculation) {
  if (result > 0 && handle == 0) return kMidNoMemory;
  return MapRouteResult(result, recalculation);
}

}  // namespace

namespace midguide {

int32_t SetGuideRouteJourney(tagMEKROUTE* route) {
  tagMEKPOI points[kMidJourneySlots] = {};
  const MidJourneyStore& store = Journey().store;
  for (int32_t i = 0; i < kMidJourneySlots; ++i) MidPoi_QPoiToMek(store.points[i], &points[i]);
  MEK_SetGuideRouteJourneyPoints(route, points, kMidJourneySlots);
  return 1;
}

}  // namespace midguide

extern "C" {

int32_t MidJourney_IsRecalculated(void) { return midguide::Journey().recalculated; }

int QZMID_StartRouteCalculation(int multi, int* route, int* count, int) try {
  // A route whose handle or count could not be handed back would be planned
  // for nobody: refused as a start that cannot be read.
  if (route == nullptr || count == nullptr) return kMidEngineFailed;
  midguide::FreeUnkeptRoutes();
  midguide::ReserveTracking(kMaxRoutes);
  midguide::JourneyState& s = midguide::Journey();
  tagMEKROUTEREQUEST request = BuildRequest(0);
  const Calculating calculating(s);
  intptr_t result = 0;
  int32_t planned = 0;
  if (multi == 1) {
    tagMEKROUTE* routes[kMaxRoutes] = {};
    result = MEK_GetMultiRoutePlan(&request, routes);
    const auto made = std::find(routes, routes + kMaxRoutes, nullptr) - routes;
    planned = KeepPlannedRoutes(routes, static_cast<int32_t>(made));
    *count = static_cast<int>(result);
  } else {
    result = MEK_GetRoutePlan(&request);
    tagMEKROUTE* made = result > 0 ? reinterpret_cast<tagMEKROUTE*>(result) : nullptr;
    planned = made != nullptr ? KeepPlannedRoutes(&made, 1) : 0;
    *count = 1;
  }
  RethrowHeartbeatFailure();
  *route = planned;
  s.recalculated = 0;
  s.lastPlanAnswer = result;
  return PlanResult(result, planned, false);
} EXPORT_GUARD(kMidEngineFailed)

int QZMID_RouteRecalculate(int* route) try {
  if (route == nullptr) return kMidEngineFailed;  // as for the start calculation
  midguide::FreeUnkeptRoutes();
  midguide::ReserveTracking(1);
  MoveStartToCar();
  midguide::JourneyState& s = midguide::Journey();
  tagMEKROUTEREQUEST request = BuildRequest(1);
  const Calculating calculating(s);
  const intptr_t result = MEK_GetRoutePlan(&request);
  tagMEKROUTE* made = result > 0 ? reinterpret_cast<tagMEKROUTE*>(result) : nullptr;
  const int32_t planned = made != nullptr ? KeepPlannedRoutes(&made, 1) : 0;
  RethrowHeartbeatFailure();
  *route = planned;
  s.recalculated = 1;
  s.lastPlanAnswer = result;
  return PlanResult(result, planned, true);
} EXPORT_GUARD(kMidEngineFailed)

int QZMID_AbortRouteCalculation() try {
  midguide::Journey().abort = 1;
  return 0;
} EXPORT_GUARD(kMidEngineFailed)

int QZMID_RegisterRouteHeartbeat(MidRouteHeartbeatFun callback) try {
  midguide::Journey().heartbeat = callback;
  return 0;
} EXPORT_GUARD(kMidEngineFailed)

int QZMID_SetTBTMode(int flag) try {
  midguide::Journey().turnByTurn = flag;
  return 0;
} EXPORT_GUARD(kMidEngineFailed)

int32_t MidJourney_GetTurnByTurnMode(void) { return midguide::Journey().turnByTurn; }

int QZMID_SelectRoute(int index) try {
  if (index < 0 || index > kHighestRouteIndex) return kMidBadArgument;
  if (MEK_ChangeSelRoute(index) != 1) return kMidEngineNoData;
  return 0;
} EXPORT_GUARD(kMidEngineNoData)

int QZMID_GuideTheRoute(int handle) try {
  tagMEKROUTE* route = midguide::RouteOfHandle(handle);
  if (route == nullptr || MEK_StartGuide(route) == 0) return kMidEngineFailed;
  MEK_GUIDE_UpdateTrafficInfo(MEK_GetCurrentGuideRoute());
  midguide::JourneyState& s = midguide::Journey();
  if (s.keepOutOfHistory != 0) {
    s.keepOutOfHistory = 0;
  } else if (s.recalculated == 0 && s.turnByTurn == 0) {
    QZMID_AddFavorite(kHistoryGroup, kHistoryKind, &s.store.points[kMidJourneyDestination]);
  }
  std::memcpy(s.routeList, s.store.points, sizeof s.routeList);
  return midguide::SetGuideRouteJourney(route) > 0 ? 0 : kMidEngineFailed;
} EXPORT_GUARD(kMidEngineFailed)

int QZMID_GetRouteErrorInfo(tagQINTLIST** errors) try {
  if (errors == nullptr) return kMidBadArgument;
  *errors = nullptr;
  midguide::JourneyState& s = midguide::Journey();
  tagMEKBINDROAD points[kMidJourneySlots] = {};
  for (int32_t i = 0; i < kMidJourneySlots; ++i) {
    points[i] = s.store.roads[i];
    MidJourney_BindingPoint(s.store.points[i], &points[i].x, &points[i].y);
  }
  const uint32_t* cities = nullptr;
  const int32_t count = MEK_GetRoutePathCityList(points, kMidJourneySlots, &cities);
  s.missingCities.clear();
  s.missingList = tagQINTLIST{};
  if (count <= 0 || cities == nullptr) return kMidEngineFailed;
  for (int32_t i = 0; i < count; ++i) {
    int32_t value = 0;
    if (MEK_GetAdareaDataStatus(static_cast<int32_t>(cities[i]), &value) == 0) {
      s.missingCities.push_back(static_cast<int32_t>(cities[i]));
    }
  }
  if (s.missingCities.empty()) return kMidEngineFailed;
  s.missingList = {static_cast<int32_t>(s.missingCities.size()), s.missingCities.data()};
  *errors = &s.missingList;
  return 0;
} EXPORT_GUARD(kMidNoMemory)

void MidJourney_Reset(void) {
  midguide::JourneyState& s = midguide::Journey();
  s.avoid.clear();
  s.abort = 0;
  s.turnByTurn = 0;
}

void MidJourney_Cleanup(void) {
  midguide::FreeUnkeptRoutes();
  midguide::Journey() = midguide::JourneyState{};
  midguide::ClearRouteHandles();
}

}  // extern "C"
