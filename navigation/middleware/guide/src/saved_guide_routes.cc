// The guided route's file, its information and the cities along it.
#include <cstring>
#include <new>
#include <vector>

#include "exportguard/export_guard.h"
#include "guidemid/midguide.h"
#include "guidemid/midguide_routes.h"
#include "guidemid/midjourney.h"
#include "guidemid/midpoi_convert.h"
#include "guidemid/midtext_bounded.h"
#include "guidance_state.h"
#include "journey_state.h"
#include "mapengine/mapengine_guide.h"
#include "planned_routes.h"
#include "route_handles.h"

namespace {

// Loads a route from a file, either handing it to the host as a handle or guiding on it at once,
// saves routes, and answers a route's journey points and its cities. A route guided at once first
// enters an engine slot, then guidance starts, and only then are the journey store and the route
// list refilled from what the engine holds. The exports taking a route handle resolve it through
// the handle table. The city answer lives in two function statics that the next request replaces.
constexpr int32_t kCityBufferWords = 400;

// The journey store made again from the engine's destinations: a bound road
// with both position words positive gives its point the position and name.
void JourneyFromDestinations() {
  tagMEKBINDROAD* destinations = nullptr;
  const int32_t count = MEK_GetDestinations(&destinations);
  // Returning before the memset leaves the user's journey untouched when the engine reports no
  // destinations.
  if (destinations == nullptr || count <= 0) return;
  MidJourneyStore& store = midguide::Journey().store;
  std::memset(store.points, 0, sizeof store.points);
  for (int32_t i = 0; i < count && i < kMidJourneySlots; ++i) store.roads[i] = destinations[i];
  for (int32_t i = kMidJourneySlots - 1; i >= 0; --i) {
    const tagMEKBINDROAD& road = store.roads[i];
    if (road.x <= 0 || road.y <= 0) continue;
    store.points[i].x = road.x;
    store.points[i].y = road.y;
    CopyBoundedGbkText(store.points[i].firstText, road.name);
  }
}

// The loaded route added, guided and made the journey; false on a refusal
// (a route no slot took is freed).
bool GuideLoadedRoute(tagMEKROUTE* route) {
  if (MEK_AddGuideRoute(route) == 0) {
    // This may fall back to tracking the route, which needs the room QZMID_LoadGuideRoute reserved
    // before loading.
    midguide::DropRoute(route);
    return false;
  }
  if (MEK_StartGuide(route) != 1) return false;
  MEK_GUIDE_UpdateTrafficInfo(reinterpret_cast<intptr_t>(route));
  JourneyFromDestinations();
  midguide::TakeRouteJourney(route);
  return true;
}

// CityList().values points into this vector, so whoever changes the vector must reset or refill
// the list as well.
std::vector<int32_t>& CityCodes() {
  static std::vector<int32_t> codes;
  return codes;
}
tagQINTLIST& CityList() {
  static tagQINTLIST list{};
  return list;
}

}  // namespace

namespace midguide {

// Does the reverse of SetGuideRouteJourney: the points stored with the route are converted back
// into routeList, and the store is not touched. When the engine gives no points, routeList stays
// as it was.
void TakeRouteJourney(tagMEKROUTE* route) {
  JourneyState& journey = Journey();
  tagMEKPOI* points = nullptr;
  const int32_t count = MEK_GetGuideRouteJourneyPoints(route, &points);
  for (int32_t i = 0; points != nullptr && i < count && i < kMidJourneySlots; ++i) {
    journey.routeList[i] = tagQPOI{};
    MidPoi_MekToQPoi(points[i], &journey.routeList[i]);
    MidJourney_DisplayFlag(journey.routeList[i]) = 0;
  }
}

void FreeCityList() {
  // Swapping with an empty temporary gives the memory back, which clear() would not do.
  std::vector<int32_t>().swap(CityCodes());
  CityList() = tagQINTLIST{};
}

}  // namespace midguide

extern "C" {

// A non-null route asks for a handle only and starts no guidance; a null one guides on the loaded
// route at once. A null path fails in both modes.
int QZMID_LoadGuideRoute(const char* path, int* route) try {
  midguide::ReserveTracking(1);
  tagMEKROUTE* loaded = path != nullptr ? MEK_LoadGuideData(path) : nullptr;
  if (route != nullptr) {
    if (loaded == nullptr) return kMidRouteFileFailed;
    // Like a planned route, the middleware's until the host keeps it (freed
    // with the next calculation or at clean-up); with every handle naming a
    // live route it cannot reach the host.
    midguide::TrackPlannedRoute(loaded);
    *route = midguide::RouteHandle(loaded);
    return *route != 0 ? 0 : kMidRouteFileFailed;
  }
  return loaded != nullptr && GuideLoadedRoute(loaded) ? 0 : kMidRouteFileFailed;
} EXPORT_GUARD(kMidNoMemory)

int QZMID_SaveGuideRoute(int route, const char* path, int full) try {
  if (path == nullptr) return kMidEngineNoData;
  return MEK_SaveGuideData(midguide::RouteOfHandle(route), path, full) == 1 ? 0 : kMidEngineNoData;
} EXPORT_GUARD(kMidNoMemory)

int QZMID_GetGuideRouteInfo(int route, tagQGUIDEROUTEINFO* info) try {
  // Handle 0 is a bad argument, while a handle naming no route, such as 65 in a table of 64,
  // answers kMidEngineFailed; either way info stays unwritten.
  if (info == nullptr || route == 0) return kMidBadArgument;
  tagMEKROUTE* held = midguide::RouteOfHandle(route);
  tagMEKGUIDEROUTEINFO engine{};
  if (held == nullptr || MEK_GetGuideRouteInfo(held, &engine) != 1) return kMidEngineFailed;
  *info = tagQGUIDEROUTEINFO{};
  info->value1 = engine.planKind;
  info->value2 = engine.usesAvoidedRoads;
  tagMEKPOI* points = nullptr;
  const int32_t count = MEK_GetGuideRouteJourneyPoints(held, &points);
  for (int32_t i = 0; points != nullptr && i < count && i < kMidJourneySlots; ++i) {
    MidPoi_MekToQPoi(points[i], &info->journeyPoints[i]);
  }
  return 0;
} EXPORT_GUARD(kMidNoMemory)

int QZMID_SetGuideRouteJNYPoints(int route) try {
  tagMEKROUTE* held = midguide::RouteOfHandle(route);
  if (held == nullptr) return kMidBadArgument;
  tagMEKPOI points[kMidJourneySlots] = {};
  // The points come from the current journey store, not from the routeList of the guided route.
  const MidJourneyStore& store = *MidJourney_Store();
  for (int32_t i = 0; i < kMidJourneySlots; ++i) MidPoi_QPoiToMek(store.points[i], &points[i]);
  MEK_SetGuideRouteJourneyPoints(held, points, kMidJourneySlots);
  return 0;
} EXPORT_GUARD(kMidNoMemory)

int QZMID_GetGuideRouteCityInfo(int which, tagQINTLIST** cities) try {
  if (cities == nullptr) return kMidBadArgument;
  int32_t buffer[kCityBufferWords] = {};
  int32_t count = MEK_GetGuideRouteCityList(buffer, which == 1 ? 1 : 0);
  // A negative count becomes an empty list: the call still answers 0, with count 0 and null
  // values.
  if (count < 0) count = 0;
  if (count > kCityBufferWords) count = kCityBufferWords;
  // Emptying the list first means that if the assign below throws, the list holds count 0 and null
  // instead of a pointer to freed codes. It also ends the life of the values handed out by the
  // previous call.
  midguide::FreeCityList();
  CityCodes().assign(buffer, buffer + count);
  CityList().count = count;
  CityList().values = CityCodes().empty() ? nullptr : CityCodes().data();
  *cities = &CityList();
  return 0;
} EXPORT_GUARD(kMidNoMemory)

}  // extern "C"
