#include "route/plan.h"

#include <algorithm>
#include <memory>
#include <new>

#include "comm/geometry.h"
#include "comm/last_error.h"
#include "exportguard/export_guard.h"
#include "mapengine/mapengine_route.h"
#include "guide/route_object.h"
#include "modules/guide.h"
#include "modules/map.h"
#include "route/costs.h"
#include "route/errors.h"
#include "route/traffic_closures.h"

namespace route {
namespace {

// The box of usable journey points, 1e-6 degree.
constexpr int32_t kMinX = 70000000, kMaxX = 140000000, kMinY = 15000000, kMaxY = 60000000;
constexpr uint32_t kLinkIdShift = 4, kTravelBit = 1;
constexpr uint32_t kTravelAndId = ~0xEu;  // a node's word 0 without its search level
constexpr int kMinutesPerSlot = 30;
// Guidance's highway lane rule: lane codes on classes 10-11 link as maneuvers.
constexpr uint32_t kHighwayLanesParam = 71;

bool BothSet(const tagMEKBINDROAD& r) { return r.x > 0 && r.y > 0; }

SearchEnd EndOf(const tagMEKBINDROAD& r) {
  SearchEnd e;
  e.kind = r.bindKind;
  e.travel = r.sideFlag;
  e.link = r.roadId > 0 ? static_cast<uint32_t>(r.roadId) : 0;
  e.node = r.nodePosition > 0 ? static_cast<uint32_t>(r.nodePosition) : 0;
  e.mesh = r.meshNo;
  e.alongMetres = r.alongDistance;
  constexpr int kAgainstPointOrder = 3;
  e.alongFromToNode = e.kind == SearchEnd::kOnLink && MAP_GetRoadDirection(r.meshNo, r.roadId) == kAgainstPointOrder;
  e.x = r.x;
  e.y = r.y;
  return e;
}

// The j-th slot (from 0) with x and y above 0: where the j-th set point lies
// once the walk has reached it. Every point walked has x and y above 0, and
// so has every slot counted; a record with only y above 0 (not a set point,
// so not walked) must not shift the count onto a neighbour's slot.
tagMEKBINDROAD* SetSlot(JourneyPoints& points, size_t j) {
  size_t k = 0;
  for (tagMEKBINDROAD& s : points.slots) {
    if (!BothSet(s)) continue;
    if (k++ == j) return &s;
  }
  // Never reached for a walked point: each one keeps a slot of its own
  // through the moves into the first and last slots, so there are at least
  // j + 1 such slots.
  return nullptr;
}

// The road position the search recorded for a link id; unchanged when none.
void TakeSeedPosition(const SearchResult& result, uint32_t linkId, int32_t* roadPosition) {
  for (const auto& [id, position] : result.seeds) {
    if (id == linkId) {
      *roadPosition = static_cast<int32_t>(position);
      return;
    }
  }
}

// A journey slot rewritten from the node that reaches it.
void RewriteSlot(tagMEKBINDROAD* slot, const tagMEKPATHNODE& node, const SearchResult& result) {
  if (slot == nullptr) return;
  TakeSeedPosition(result, node.link >> kLinkIdShift, &slot->roadId);
  slot->sideFlag = static_cast<int32_t>(node.link & kTravelBit);
  slot->chinaRoadId = static_cast<int32_t>(node.link >> kLinkIdShift);
  slot->nodePosition = 0;
  slot->bindKind = 0;
}

// Where a leg starts. From a waypoint on a road the car goes on in the
// direction its leg arrived in (the leg before may reach the point either
// way): it can turn back only where the road lets it, at the cost the search
// gives a turn back, so the route guidance draws is the route searched.
SearchEnd LegStart(const tagMEKBINDROAD& from, const KindPlan& plan) {
  SearchEnd start = EndOf(from);
  if (start.kind == SearchEnd::kOnLink && !plan.nodes.empty()) {
    start.travel = static_cast<int32_t>(plan.nodes.back().link & kTravelBit);
  }
  return start;
}

// A leg's nodes as guidance takes them: the link word and the attribute value
// only (the search keeps its element flags in the second half).
std::vector<tagMEKPATHNODE> LegNodes(const SearchResult& result) {
  std::vector<tagMEKPATHNODE> leg;
  leg.reserve(result.path.size());
  for (const tagMEKPATHNODE& n : result.path) leg.push_back({n.link, n.attribute, 0, nullptr});
  return leg;
}

// Chains a leg behind the previous one: the journey point between them falls
// on the leg's first node, which the previous leg's last node stands for when
// both drive the same link the same way.
void AppendLeg(std::vector<tagMEKPATHNODE> leg, std::vector<tagMEKPATHNODE>* plan) {
  if (!plan->empty() && !leg.empty()) {
    if (plan->back().link == leg.front().link) {
      ++plan->back().journeyPoints;
      leg.erase(leg.begin());
    } else {
      ++leg.front().journeyPoints;
    }
  }
  plan->insert(plan->end(), leg.begin(), leg.end());
}

tagMEKROUTE* MakeRouteObject(const RouteModule& module, JourneyPoints& points, std::vector<tagMEKPATHNODE>* plan,
                             int kind) {
  for (size_t i = 0; i + 1 < plan->size(); ++i) (*plan)[i].next = &(*plan)[i + 1];
  guide::RouteSource source;
  source.root = module.root;
  source.usesAvoidedRoads = ROUTE_HasAvoidRoad(kind) > 0;
  source.mainRoadNotices = GUIDE_GetParam(kHighwayLanesParam) != 0;
  return guide::NewRouteFromPath(source, points.slots, kJourneySlots, points.option,
                                 plan->empty() ? nullptr : plan->data(), kind, nullptr);
}

// The module's shared search for one plan's walk; a plan started while
// another walks (from its progress callback) gets a search of its own.
class SearchUse {
 public:
  explicit SearchUse(RouteModule& module) : module_(module) {
    if (module.searching) {
      own_ = std::make_unique<RouteSearch>(&module.files);
      return;
    }
    if (!module.search) module.search = std::make_unique<RouteSearch>(&module.files);
    module.searching = true;
  }
  ~SearchUse() {
    if (!own_) module_.searching = false;
  }
  SearchUse(const SearchUse&) = delete;
  SearchUse& operator=(const SearchUse&) = delete;
  RouteSearch& Search() { return own_ ? *own_ : *module_.search; }

 private:
  RouteModule& module_;
  std::unique_ptr<RouteSearch> own_;
};

}  // namespace

bool UsableJourneyPoint(const tagMEKBINDROAD& p) {
  if (p.x < kMinX || p.x > kMaxX || p.y < kMinY || p.y > kMaxY || p.meshNo <= 0) return false;
  if (p.bindKind == SearchEnd::kOnLink) return p.roadId > 0;
  return p.nodePosition > 0;
}

bool PrepareJourney(const tagMEKROUTEREQUEST* request, JourneyPoints* points, intptr_t* result) {
  *result = 0;
  if (request == nullptr || request->journey == nullptr || request->journeyCount < kMinJourney ||
      request->journeyCount > kJourneySlots) {
    return false;
  }
  const int n = request->journeyCount;
  points->set.clear();
  for (int i = 0; i < n; ++i) {
    if (request->journey[i].x > 0) points->set.push_back(request->journey[i]);
  }
  if (points->set.size() < kMinJourney) return false;
  std::fill(std::begin(points->slots), std::end(points->slots), tagMEKBINDROAD{});
  std::copy(request->journey, request->journey + n, points->slots);
  tagMEKBINDROAD* slots = points->slots;
  const int last = kJourneySlots - 1;
  if (!BothSet(slots[0])) {
    for (int i = 1; i < n; ++i) {
      if (BothSet(slots[i])) {
        slots[0] = slots[i];
        slots[i] = tagMEKBINDROAD{};
        break;
      }
    }
  }
  if (!BothSet(slots[last])) {
    for (int i = n - 1; i >= 1; --i) {
      if (BothSet(slots[i])) {
        slots[last] = slots[i];
        slots[i] = tagMEKBINDROAD{};
        break;
      }
    }
  }
  int64_t straight = 0;
  for (size_t i = 1; i < points->set.size(); ++i) {
    const tagMEKBINDROAD& a = points->set[i - 1];
    const tagMEKBINDROAD& b = points->set[i];
    straight += COMM_CalcDistance(a.x, a.y, b.x, b.y);
  }
  if (straight > kMaxStraightMetres) {
    COMM_SetLastError(kErrTooFar);
    *result = kTooFar;
    return false;
  }
  points->option = static_cast<uint8_t>(request->option & 0xFF);
  points->halfHourSlot = static_cast<uint8_t>(request->startHour * 2 + request->startMinute / kMinutesPerSlot);
  return true;
}

std::vector<AvoidEntry> MakeAvoidEntries(const tagMEKAVOIDINFO* records, int32_t count, bool reroute,
                                         int gridColumns) {
  std::vector<AvoidEntry> out;
  if (records == nullptr || count <= 0) return out;
  constexpr uint32_t kPositionMask = 0xFFFF;
  for (int32_t i = 0; i < count; ++i) {
    const tagMEKAVOIDINFO& r = records[i];
    if (r.meshNo <= 0) continue;  // names no mesh
    AvoidEntry e;
    e.mesh[0] = r.meshNo;
    e.mesh[1] = UpperMesh(r.meshNo, 0, gridColumns);
    e.mesh[2] = UpperMesh(e.mesh[1], 1, gridColumns);
    e.link[0] = static_cast<uint32_t>(r.roadNo) & kPositionMask;
    e.link[1] = static_cast<uint32_t>(r.routeLinkId[0]) & kPositionMask;
    e.link[2] = static_cast<uint32_t>(r.routeLinkId[1]) & kPositionMask;
    e.mark = reroute ? AvoidEntry::kAvoidInReroute : AvoidEntry::kAvoid;
    out.push_back(e);
  }
  return out;
}

// The level-0 grid the upper mesh numbers follow: the map's. rouidx.dat
// must be open for a search; its level-0 mesh count only bounds the meshes
// it names (a mesh beyond it has no route data), so an index listing fewer
// or more meshes than the map's columns x rows is used as it is.
int RouteGridColumns(const RouteFiles& files) {
  int32_t columns = 0, rows = 0;
  MAP_GetLevel0Grid(&columns, &rows, nullptr, nullptr);
  uint32_t meshes = 0;
  if (columns > 0 && rows > 0 && files.LevelMeshCount(0, &meshes)) return columns;
  COMM_SetLastError(kErrIndexClosed);
  return 0;
}

bool PrepareRequest(const RouteModule& module, const tagMEKROUTEREQUEST* request, JourneyPoints* points,
                    std::vector<AvoidEntry>* avoid, intptr_t* result, bool searches) {
  if (!PrepareJourney(request, points, result)) return false;
  // A straight-line plan reads no route file: neither the index nor the
  // avoid and closure entries are needed.
  if (!searches) return true;
  points->gridColumns = RouteGridColumns(module.files);
  if (points->gridColumns == 0) {
    *result = 0;
    return false;
  }
  *avoid = MakeAvoidEntries(request->avoid, request->avoidCount, (points->option & kRerouteBit) != 0,
                            points->gridColumns);
  const std::vector<AvoidEntry> closures = TrafficClosureEntries(points->gridColumns);
  avoid->insert(avoid->end(), closures.begin(), closures.end());
  return true;
}

bool SearchLegs(RouteModule& module, JourneyPoints& points, const std::vector<int>& kinds,
                const std::vector<AvoidEntry>& avoid, ProgressCallback callback, bool noLegError, KindPlans* plans,
                intptr_t* failure) {
  const bool reroute = (points.option & kRerouteBit) != 0;
  SearchRequest request;
  request.option = points.option;
  request.halfHourSlot = points.halfHourSlot;
  request.callback = callback;
  request.gridColumns = points.gridColumns;
  request.avoid = avoid;
  SearchUse use(module);
  RouteSearch& search = use.Search();
  size_t walked = 0;
  for (; walked < points.set.size(); ++walked) {
    const tagMEKBINDROAD& here = points.set[walked];
    if (!UsableJourneyPoint(here)) break;
    if (walked == 0) continue;
    const tagMEKBINDROAD& from = points.set[walked - 1];
    request.legTenths = static_cast<uint32_t>(COMM_CalcDistance(from.x, from.y, here.x, here.y)) * 10;
    for (int kind : kinds) {
      request.costs = module.Costs(kind, reroute);
      KindPlan& plan = (*plans)[static_cast<size_t>(kind)];
      SearchResult result;
      if (search.Search(request, LegStart(from, plan), EndOf(here), &result) == 0) {
        *failure = result.resultCode;
        return false;
      }
      module.usedAvoid[kind] |= result.usedAvoid;
      if (walked == 1) {
        tagMEKBINDROAD* start = SetSlot(points, 0);
        if (start != nullptr) {
          TakeSeedPosition(result, result.path.front().link >> kLinkIdShift, &start->roadId);
          start->sideFlag = static_cast<int32_t>(result.path.front().link & kTravelBit);
          plan.slotWords[start - points.slots] = static_cast<int32_t>(result.path.front().link & kTravelAndId);
        }
      }
      tagMEKBINDROAD* end = SetSlot(points, walked);
      RewriteSlot(end, result.path.back(), result);
      if (end != nullptr) plan.slotWords[end - points.slots] = static_cast<int32_t>(result.path.back().link & kTravelAndId);
      AppendLeg(LegNodes(result), &plan.nodes);
      plan.found = true;
    }
  }
  if (walked < points.set.size()) {
    COMM_SetLastError(noLegError && walked < kMinJourney ? kErrNoLeg
                                                          : kErrUnusablePoint + static_cast<uint32_t>(walked));
    *failure = 0;
    return false;
  }
  return true;
}

bool HasZeroLink(const KindPlans& plans) {
  for (const KindPlan& plan : plans) {
    for (const tagMEKPATHNODE& n : plan.nodes) {
      if (n.link >> kLinkIdShift == 0) return true;
    }
  }
  return false;
}

intptr_t PlanRoute(RouteModule& module, JourneyPoints& points, int kind, const std::vector<AvoidEntry>& avoid,
                   ProgressCallback callback) {
  std::fill(std::begin(module.usedAvoid), std::end(module.usedAvoid), 0u);
  if (kind == kStraightKind) {
    std::vector<tagMEKPATHNODE> none;
    tagMEKROUTE* route = MakeRouteObject(module, points, &none, kind);
    if (route == nullptr) COMM_SetLastError(kErrRouteObject);
    return reinterpret_cast<intptr_t>(route);
  }
  if (kind < 0 || kind > kStraightKind) {
    COMM_SetLastError(kErrPlanKind);
    return 0;
  }
  KindPlans plans;
  intptr_t failure = 0;
  if (!SearchLegs(module, points, {kind}, avoid, callback, true, &plans, &failure)) return failure;
  if (HasZeroLink(plans)) return kZeroLink;
  tagMEKROUTE* route = MakeRouteObject(module, points, &plans[static_cast<size_t>(kind)].nodes, kind);
  if (route == nullptr) {
    COMM_SetLastError(kErrRouteObject);
    return kNeighbourLoad;
  }
  return reinterpret_cast<intptr_t>(route);
}

}  // namespace route

intptr_t ROUTE_GetRoutePlan(const tagMEKROUTEREQUEST* request) {
  route::RouteModule* m = route::Module();
  if (m == nullptr) return 0;
  route::JourneyPoints points;
  std::vector<route::AvoidEntry> avoid;
  intptr_t result = 0;
  try {
    if (!route::PrepareRequest(*m, request, &points, &avoid, &result, m->planKind != route::kStraightKind)) return result;
    return route::PlanRoute(*m, points, m->planKind, avoid, request->progress);
  } catch (const std::bad_alloc&) {
    COMM_SetLastError(route::kErrMemory);
    return 0;
  }
}

int ROUTE_HasAvoidRoad(int32_t kind) {
  const route::RouteModule* m = route::Module();
  constexpr int32_t kLastAnswered = 3;
  if (m == nullptr || kind < 0 || kind > kLastAnswered) return -1;
  return static_cast<int>(m->usedAvoid[kind]);
}

intptr_t MEK_GetRoutePlan(const tagMEKROUTEREQUEST* request) try { return ROUTE_GetRoutePlan(request); } EXPORT_GUARD(0)
int MEK_HasAvoidRoad(int32_t kind) try { return ROUTE_HasAvoidRoad(kind); } EXPORT_GUARD(-1)
