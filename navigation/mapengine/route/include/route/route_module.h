// The route module's state: its files and parameters, from ROUTE_Init to
// ROUTE_Release.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "route/costs.h"
#include "route/location_reference.h"
#include "route/route_files.h"
#include "route/search.h"

namespace route {

// Parameter ids the module answers.
enum RouteParam : uint32_t {
  kParamPlanKind = 21,
  kParamAvoidFlags = 37,
  kParamTraffic = 46,
  kParamTrafficKinds = 47,
  kParamExclusion = 48,  // write only
  kParamRerouteUnit = 59,
};

// The longest data root the module takes (a longer one is refused, not cut).
constexpr size_t kMaxRootLength = 259;

struct RouteModule {
  std::string root;
  uint16_t dataVersion = 0;
  RouteFiles files;
  int32_t planKind = 0;
  int32_t avoidFlags = 0;
  int32_t traffic = 0;
  int32_t trafficKinds = 15;
  int32_t rerouteUnit = 10;
  bool excluded[4] = {};  // plan kinds 0-3 left out of alternative routes
  uint32_t usedAvoid[5] = {};  // per plan kind 0-4: used-avoid bits of its last plan
  std::vector<uint32_t> cityList;      // the last city list handed out
  std::vector<uint16_t> linkRoadList;  // the last link road list handed out
  std::unique_ptr<LocationReferenceRoute> olr;  // from MEK_OLR_RouteStart to MEK_OLR_RouteEnd
  // The search the plans share, made on the first plan: its pools and
  // tables keep their room from plan to plan. searching: a plan is using it
  // (a plan started from its progress callback makes a search of its own).
  std::unique_ptr<RouteSearch> search;
  bool searching = false;

  // The cost settings of a plan of the given kind.
  CostSettings Costs(int kind, bool reroute) const;
};

// The started module, null before ROUTE_Init and after ROUTE_Release.
RouteModule* Module();

}  // namespace route
