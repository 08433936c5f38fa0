// The POI search service over the engine's POI module.


#include "exportguard/export_guard.h"
#include "guidemid/midtext_bounded.h"
#include "guidemid/midarea.h"
#include "guidemid/middealer.h"
#include "guidemid/midguide_services.h"
#include "guidemid/midparam.h"
#include "guidemid/midpoi_convert.h"
#include "guidemid/midpoi_search.h"
#include "guidemid/midsys.h"
#include "guidemid/midview_services.h"
#include <cstring>
#include <exception>
#include <utility>
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_poi.h"
#include "mapengine/mapengine_user.h"
#include "poi_result_store.h"
#include "poi_results.h"
#include "route_roads.h"
#include "search_results.h"

using namespace midsearch;

namespace {

constexpr uint32_t kAbortParam = 72;
constexpr MidParamId kLocalMatchesParam = 0x4002;
constexpr int32_t kAroundRange = 7;
constexpr int32_t kDefaultRadius = 20000;
constexpr int32_t kNearKind = 4;
constexpr int32_t kRouteKind = 9;
constexpr int32_t kTelephoneKind = 3;
constexpr int32_t kAddressSearchKind = 5;
constexpr int32_t kAllFavorites = -1;
constexpr int32_t kRoadsWithCarFlags = 1;

struct SearchState {
  void (*poiData)() = nullptr;
  MidPoiHeartbeat heartbeat = nullptr;
  int32_t heartbeats = 0;
  tagMEKSEARCHCOND engine{};
  tagQSEARCHCONDITION condition{};
  char keyword[kKeywordLimit + 1] = {};
  bool aborted = false;
  int64_t handed = 0;          // records the engine's search handed over
  std::exception_ptr escaped;  // what a callback of the engine's search threw
  PoiResultStore store;
  tagQPOI results[kPoiResultCapacity] = {};
  int32_t resultCount = 0;
  tagQPOIRESULT page{};
  tagMEKPOI nearest{};
  RouteRoads routeRoads;
};
SearchState& State() {
  static SearchState state;
  return state;
}

// The search centre: the condition's point when both are positive or the POI
// module runs alone, else the car.
void SetCentre(const tagQSEARCHCONDITION& condition, tagMEKSEARCHCOND* engine) {
  if (MidPoi_IsStandAlone() || (condition.centerX > 0 && condition.centerY > 0)) {
    engine->x = condition.centerX;
    engine->y = condition.centerY;
    return;
  }
  int32_t heading = 0, extra = 0;
  MidView_GetSavedCar(&engine->x, &engine->y, &heading, &extra);
}

void FillInArea(const tagQSEARCHCONDITION& condition, tagMEKSEARCHCOND* engine) {
  SetCentre(condition, engine);
  engine->adminCode = MidArea_GetSearchCode();
}

void FillAround(const tagQSEARCHCONDITION& condition, tagMEKSEARCHCOND* engine) {
  engine->range = kAroundRange;
  engine->radius = condition.radius < 1 ? kDefaultRadius : condition.radius;
  engine->category = condition.category < 0 ? 0 : condition.category;
  SetCentre(condition, engine);
  if (!MidPoi_IsStandAlone()) engine->adminCode = MEK_GetAdmincode(engine->x, engine->y);
}

// The roads of the current route a type 5 search covers; nothing changes
// when the route has no roads.
void FillRouteRoads(const tagQSEARCHCONDITION& condition, tagMEKSEARCHCOND* engine) {
  SearchState& s = State();
  s.routeRoads = RouteRoads{};
  tagMEKGUIDEROAD* roads = nullptr;
  const int32_t count = MidGuide_GetRoadList(nullptr, &roads, kRoadsWithCarFlags);
  if (count < 1 || roads == nullptr) return;
  s.routeRoads = ChooseRouteRoads(roads, count, condition.scope, engine->radius);
  if (s.routeRoads.fromRouteStart) {
    engine->x = s.routeRoads.centreX;
    engine->y = s.routeRoads.centreY;
  } else if (MidPoi_IsStandAlone()) {
    engine->x = condition.centerX;
    engine->y = condition.centerY;
  } else {
    int32_t heading = 0, extra = 0;
    MidView_GetSavedCar(&engine->x, &engine->y, &heading, &extra);
  }
  engine->radius = s.routeRoads.radius;
  engine->roadCount = s.routeRoads.count;
  engine->roadList = s.routeRoads.count > 0 ? s.routeRoads.entries.data() : nullptr;
}

// The engine kind and condition of a search type; false for an unknown type.
bool FillCondition(const tagQSEARCHCONDITION& condition, tagMEKSEARCHCOND* engine) {
  switch (condition.searchType) {
    case 0: engine->kind = 7; FillInArea(condition, engine); return true;
    case 1:
      engine->kind = 1;
      engine->range = kAroundRange;
      engine->category = condition.category;
      FillInArea(condition, engine);
      return true;
    case 2: engine->kind = 3; FillInArea(condition, engine); return true;
    case 3: engine->kind = kNearKind; FillAround(condition, engine); return true;
    case 4: engine->kind = 5; engine->range = kAroundRange; FillInArea(condition, engine); return true;
    case 5: engine->kind = kRouteKind; FillAround(condition, engine); FillRouteRoads(condition, engine); return true;
    case 6: engine->kind = 7; engine->category = kCrossingCategory; FillInArea(condition, engine); return true;
    default: return false;
  }
}

// The match mask of the keyword in a text (the engine's argument order:
// kind, text, keyword, mask out).
int32_t MatchInfo(int32_t kind, const char* text, const char* keyword) {
  int32_t mask = 0;
  MEK_GetKeywordMatchInfo(kind, text, keyword, &mask);
  return mask;
}

const char* MatchedText(const tagQPOI& poi, int32_t kind) {
  if (kind == kTelephoneKind) return poi.thirdText;
  if (kind == kAddressSearchKind) return poi.secondText;
  return poi.firstText;
}

void PublishResults() {
  SearchState& s = State();
  const int32_t kind = s.engine.kind & 0xffff;
  const bool near = kind == kNearKind || kind == kRouteKind;
  const bool withMatch = !near || s.keyword[0] != '\0';
  s.resultCount = s.store.count();
  for (int32_t i = 0; i < s.resultCount; ++i) {
    const tagMEKPOI& record = s.store[i];
    tagQPOI& poi = s.results[i];
    poi = tagQPOI{};
    MidPoi_MekToQPoi(record, &poi);
    if (!withMatch) continue;
    poi.field5 = record.score;
    poi.field4 = record.distance;
    poi.matchInfo = MatchInfo(kind, MatchedText(poi, near ? 0 : kind), s.keyword);
  }
}

// The engine's progress callback: counts the steps and asks the host's
// heartbeat, whose answer goes back to the engine.
// A callback of the engine's search runs its body here. What the body throws
// (memory running short, or the host's callback) stops the search and is
// kept, and the export throws it again once the engine has returned: through
// the engine it would read as the engine's own failure, which the search
// does not answer.
template <typename Body>
int32_t InSearchCallback(Body body) {
  try {
    return body();
  } catch (...) {
    SearchState& s = State();
    if (!s.escaped) s.escaped = std::current_exception();
    s.aborted = true;
    MEK_SetParam(kAbortParam, 1);
    return 0;
  }
}

int32_t RelayHeartbeat(int32_t first, int32_t second) {
  return InSearchCallback([&] {
    SearchState& s = State();
    ++s.heartbeats;
    return s.heartbeat != nullptr ? s.heartbeat(first, second, s.heartbeats) : first;
  });
}

int32_t KeepBatch(const tagMEKPOI* records, int32_t count) {
  return InSearchCallback([&] {
    SearchState& s = State();
    if (s.aborted) return 0;
    if (records == nullptr || count < 1) return s.store.count();
    s.handed += count;
    s.store.Add(records, count);
    if (s.aborted) return 0;
    PublishResults();
    if (s.poiData != nullptr) s.poiData();
    return s.store.count();
  });
}

// Dealers whose name (type 0) or address (type 4) holds the keyword, in the
// search area, around the car; the match info from the matched text, and
// the match score the match info.
void CollectDealers(int32_t type, tagQPOI* found, int32_t* count) {
  SearchState& s = State();
  tagQDEALERCONDITION condition{};
  condition.adminCode = s.engine.adminCode;
  CopyBoundedGbkText(condition.keyword, s.keyword);
  tagQDEALERLIST* dealers = nullptr;
  const int result = type == kNameType ? QZMID_Search4SDealer(&condition, &dealers)
                                       : MidDealer_SearchByAddress(&condition, &dealers);
  if (result != kOk || dealers == nullptr) return;
  const int32_t kind = s.engine.kind & 0xffff;
  for (int32_t i = 0; i < dealers->count && *count < kPoiResultCapacity; ++i) {
    const tagQDEALER& d = dealers->items[i];
    tagQPOI& poi = found[(*count)++];
    poi = tagQPOI{};
    poi.x = d.x;
    poi.y = d.y;
    poi.field7 = d.adminCode;
    poi.field4 = d.distance;
    poi.field9 = d.value1;
    poi.field10 = d.value2;
    CopyBoundedGbkText(poi.firstText, d.name);
    CopyBoundedGbkText(poi.secondText, d.address);
    CopyBoundedGbkText(poi.thirdText, d.third);
    poi.matchInfo = MatchInfo(kind, type == kNameType ? poi.firstText : poi.secondText, s.keyword);
    poi.field5 = poi.matchInfo;
  }
}

// Favourites whose name (type 0) or address (type 4) matches the keyword.
void CollectFavorites(int32_t type, tagQPOI* found, int32_t* count) {
  SearchState& s = State();
  tagMEKFAVORITE* favorites = nullptr;
  const int n = MEK_GetFavorite(&favorites, kAllFavorites);
  const int32_t kind = s.engine.kind & 0xffff;
  for (int i = 0; i < n && favorites != nullptr && *count < kPoiResultCapacity; ++i) {
    int32_t mask = 0;
    const char* text = type == kNameType ? favorites[i].name : favorites[i].address;
    const int32_t score = MEK_GetKeywordMatchInfo(kind, text, s.keyword, &mask);
    if (score == 0) continue;
    tagQPOI& poi = found[(*count)++];
    poi = tagQPOI{};
    MidPoi_FavoriteToQPoi(favorites[i], &poi);
    poi.field5 = score;
    poi.matchInfo = mask;
  }
}

// The dealers and favourites that match the keyword, best match first, put
// into the store before the engine's batches.
void CollectLocalMatches(int32_t type) {
  SearchState& s = State();
  tagQPOI* found = s.results;
  int32_t count = 0;
  CollectDealers(type, found, &count);
  CollectFavorites(type, found, &count);
  for (int32_t i = 0; i < count; ++i) {  // exchange sort, highest score first
    for (int32_t j = i + 1; j < count; ++j) {
      if (found[j].field5 > found[i].field5) std::swap(found[i], found[j]);
    }
  }
  for (int32_t i = 0; i < count; ++i) {
    tagMEKPOI record{};
    MidPoi_QPoiToMek(found[i], &record);
    record.score = found[i].field5;  // so that the engine's records sort against it
    s.store.Append(record);
  }
}

}  // namespace

namespace midsearch {

tagQPOI* ClearPoiResults() {
  SearchState& s = State();
  for (tagQPOI& poi : s.results) poi = tagQPOI{};
  s.resultCount = 0;
  return s.results;
}

void SetPoiResultCount(int32_t count) {
  State().resultCount = count < 0 ? 0 : (count > kPoiResultCapacity ? kPoiResultCapacity : count);
}

}  // namespace midsearch

void MidPoi_Cleanup(void) {
  SearchState& s = State();
  s.store.Clear(false);
  s.resultCount = 0;
  s.aborted = false;
  s.keyword[0] = '\0';
  s.routeRoads = RouteRoads{};
  s.engine = tagMEKSEARCHCOND{};
  s.nearest = tagMEKPOI{};
}

int QZMID_SetCallbackFun(const MidCallbackFuns* funs) try {
  if (funs == nullptr) return kBadArgument;
  State().poiData = funs->poiData;
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_RegisterPOIHeartbeat(MidPoiHeartbeat heartbeat) try {
  State().heartbeat = heartbeat;
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_InitSearchCondition(const tagQSEARCHCONDITION* condition) try {
  SearchState& s = State();
  s.engine = tagMEKSEARCHCOND{};
  if (condition == nullptr) return kBadArgument;
  return FillCondition(*condition, &s.engine) ? kOk : kBadArgument;
} EXPORT_GUARD(kNoMemory)

int QZMID_StartSearchPOI(const tagQSEARCHCONDITION* condition) try {
  if (condition == nullptr) return kBadArgument;
  SearchState& s = State();
  s.condition = *condition;
  CopyBoundedGbkText(s.keyword, sizeof s.keyword, condition->keyword, sizeof condition->keyword);
  const bool keyword = s.keyword[0] != '\0';
  s.store.Clear(keyword);
  s.resultCount = 0;
  s.aborted = false;
  s.handed = 0;
  s.escaped = nullptr;
  s.heartbeats = 0;
  MEK_SetParam(kAbortParam, 0);
  int32_t localMatches = 0;
  MidParam_Get(kLocalMatchesParam, &localMatches);
  if (localMatches == 1 && keyword &&
      (condition->searchType == kNameType || condition->searchType == kAddressType)) {
    CollectLocalMatches(condition->searchType);
  }
  tagMEKSEARCHCOND engine = s.engine;
  engine.keyword = keyword ? s.keyword : nullptr;
  engine.progress = RelayHeartbeat;
  const int found = MEK_SearchPOI(engine, KeepBatch);
  s.routeRoads = RouteRoads{};  // a route search takes its roads once
  s.engine.roadCount = 0;
  s.engine.roadList = nullptr;
  if (s.escaped) std::rethrow_exception(std::exchange(s.escaped, nullptr));
  // The engine answers fewer POIs than it handed over only when its search
  // failed on the way (it answers 0 when it runs out of memory): the records
  // kept so far are no answer to the search.
  if (!s.aborted && found < s.handed) {
    s.store.Clear(keyword);
    s.resultCount = 0;
    return kNoMemory;
  }
  if (s.resultCount == 0 && s.store.count() > 0 && !s.aborted) PublishResults();
  return s.resultCount < 1 ? kNothing : kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_AbortSearchPOI() try {
  MEK_SetParam(kAbortParam, 1);
  State().aborted = true;
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_GetPOIResult(const tagQPOIREQUEST* request, tagQPOIRESULT** page) try {
  if (request == nullptr || page == nullptr) return kBadArgument;
  SearchState& s = State();
  if (s.resultCount < 1) return kNothing;
  const int32_t first = request->first;
  int32_t last = first + request->count - 1;
  if (last > s.resultCount - 1) last = s.resultCount - 1;
  if (first < 0 || first > last) return kBadArgument;
  s.page = {static_cast<int16_t>(s.resultCount), static_cast<int16_t>(first), static_cast<int16_t>(last - first + 1), 0,
            &s.results[first]};
  *page = &s.page;
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_RequestNearestPOI(int x, int y) try {
  if (x <= 0 || y <= 0) return kBadArgument;
  SearchState& s = State();
  s.nearest = tagMEKPOI{};
  tagMEKSEARCHCOND centre{};
  centre.x = x;
  centre.y = y;
  return MEK_GetNearestPOI(centre, &s.nearest) == 0 ? kNothing : kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_GetNearestPOI(tagQPOI* poi) try {
  if (poi == nullptr) return kBadArgument;
  const tagMEKPOI& nearest = State().nearest;
  if (nearest.x <= 0 || nearest.y <= 0) return kNothing;
  MidPoi_MekToQPoi(nearest, poi);
  return kOk;
} EXPORT_GUARD(kNoMemory)
