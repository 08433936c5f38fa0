// The plan entry: checks a route request, prepares its journey slots and
// plans leg by leg for one plan kind; guidance builds the route object from
// the chained result.
#pragma once

#include <cstdint>
#include <vector>

#include "navi/mek_route_records.h"
#include "route/route_module.h"
#include "route/search.h"

namespace route {

constexpr int kJourneySlots = 7;  // start, five waypoints, destination
constexpr int kMinJourney = 2;
constexpr int64_t kMaxStraightMetres = 4500000;  // sum of the straight legs

// A request's journey points as the plan cores take them.
struct JourneyPoints {
  // The records as given; the first and the last set one moved into slots 0
  // and 6 when those are empty. Legs rewrite them with what was driven.
  tagMEKBINDROAD slots[kJourneySlots] = {};
  std::vector<tagMEKBINDROAD> set;  // the set records (x above 0), in order
  uint8_t option = 0;               // the request option's low byte
  uint8_t halfHourSlot = 0;         // hour * 2 + minute / 30
};

// True with *points prepared; false with the entry's *result (0, or kTooFar
// with the last error set).
bool PrepareJourney(const tagMEKROUTEREQUEST* request, JourneyPoints* points, intptr_t* result);

// The avoid entries of a request's avoid records: level-0 mesh and road
// number, the upper meshes on a grid of gridColumns level-0 columns and the
// two route link positions; marked as avoided in a re-route or not.
std::vector<AvoidEntry> MakeAvoidEntries(const tagMEKAVOIDINFO* records, int32_t count, bool reroute,
                                         int gridColumns);

// Whether a set journey point can be searched from: inside the country's box,
// bound to a mesh and to a road (kind 0) or a node or junction (kinds 1, 2).
bool UsableJourneyPoint(const tagMEKBINDROAD& point);

// The plan core for one plan kind: a route object pointer as an integer, 0
// with the last error set, or a negative result code.
intptr_t PlanRoute(RouteModule& module, JourneyPoints& points, int kind, const std::vector<AvoidEntry>& avoid,
                   ProgressCallback callback);

}  // namespace route

// Body of MEK_GetRoutePlan.
intptr_t ROUTE_GetRoutePlan(const tagMEKROUTEREQUEST* request);
// Body of MEK_HasAvoidRoad.
int ROUTE_HasAvoidRoad(int32_t kind);
