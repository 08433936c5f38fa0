// The plan entry: checks a route request, prepares its journey slots and
// plans leg by leg for one plan kind; guidance builds the route object from
// the chained result.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "navi/mek_route_records.h"
#include "route/route_module.h"
#include "route/search.h"

namespace route {

constexpr int kJourneySlots = 7;  // start, five waypoints, destination
constexpr int kMinJourney = 2;
constexpr int64_t kMaxStraightMetres = 4500000;  // sum of the straight legs
constexpr uint8_t kRerouteBit = 0x01;            // of the request option

// A request's journey points as the plan cores take them.
struct JourneyPoints {
  // The records as given; the first and the last set one moved into slots 0
  // and 6 when those are empty. Legs rewrite them with what was driven.
  tagMEKBINDROAD slots[kJourneySlots] = {};
  std::vector<tagMEKBINDROAD> set;  // the set records (x above 0), in order
  uint8_t option = 0;               // the request option's low byte
  uint8_t halfHourSlot = 0;         // hour * 2 + minute / 30
  int gridColumns = kDefaultGridColumns;  // the map's level-0 grid, for the upper mesh numbers
};

// True with *points prepared; false with the entry's *result (0, or kTooFar
// with the last error set).
bool PrepareJourney(const tagMEKROUTEREQUEST* request, JourneyPoints* points, intptr_t* result);

// The map's level-0 grid (mapidx0.dat through the map module; 576 x 576
// without one): its column count while rouidx.dat is open, whatever number
// of level-0 meshes the index lists. Otherwise 0 with the last error
// kErrIndexClosed.
int RouteGridColumns(const RouteFiles& files);

// PrepareJourney; then, for a plan that searches, the grid check, the avoid
// entries of the request's avoid records and the traffic closures.
bool PrepareRequest(const RouteModule& module, const tagMEKROUTEREQUEST* request, JourneyPoints* points,
                    std::vector<AvoidEntry>* avoid, intptr_t* result, bool searches);

// The avoid entries of a request's avoid records: level-0 mesh and road
// number, the upper meshes on a grid of gridColumns level-0 columns and the
// two route link positions; marked as avoided in a re-route or not.
std::vector<AvoidEntry> MakeAvoidEntries(const tagMEKAVOIDINFO* records, int32_t count, bool reroute,
                                         int gridColumns);

// Whether a set journey point can be searched from: inside the country's box,
// bound to a mesh and to a road (kind 0) or a node or junction (kinds 1, 2).
bool UsableJourneyPoint(const tagMEKBINDROAD& point);

// What the legs of one plan kind found: the chained nodes and, per journey
// slot, the node word (travel | link id << 4) of the leg that ends there (and
// of the first leg's start).
struct KindPlan {
  std::vector<tagMEKPATHNODE> nodes;
  int32_t slotWords[kJourneySlots] = {};
  bool found = false;
};
using KindPlans = std::array<KindPlan, 6>;  // by plan kind 0-5

// Searches every leg for each of the kinds, chaining each kind's legs and
// rewriting the journey slots (the last kind's values stay). False with
// *failure the search's result code, or 0 with the last error set when the
// walk stops at an unusable point (kErrNoLeg before any leg when noLegError).
bool SearchLegs(RouteModule& module, JourneyPoints& points, const std::vector<int>& kinds,
                const std::vector<AvoidEntry>& avoid, ProgressCallback callback, bool noLegError, KindPlans* plans,
                intptr_t* failure);
bool HasZeroLink(const KindPlans& plans);

// The plan core for one plan kind: a route object pointer as an integer, 0
// with the last error set, or a negative result code.
intptr_t PlanRoute(RouteModule& module, JourneyPoints& points, int kind, const std::vector<AvoidEntry>& avoid,
                   ProgressCallback callback);

// The multi plan core: route objects for the kinds 0-3 not excluded, packed
// from out[0]; their number, 0 with the last error set, or a negative code.
intptr_t PlanMultiRoute(RouteModule& module, JourneyPoints& points, const std::vector<AvoidEntry>& avoid,
                        ProgressCallback callback, tagMEKROUTE* out[4]);

}  // namespace route

// Body of MEK_GetMultiRoutePlan.
intptr_t ROUTE_GetMultiRoutePlan(const tagMEKROUTEREQUEST* request, tagMEKROUTE* routes[4]);
// Body of MEK_GetRoutePlan.
intptr_t ROUTE_GetRoutePlan(const tagMEKROUTEREQUEST* request);
// Body of MEK_HasAvoidRoad.
int ROUTE_HasAvoidRoad(int32_t kind);
