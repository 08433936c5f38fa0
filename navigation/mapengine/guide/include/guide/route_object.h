// The route object guidance follows (tagMEKROUTE) and its guidance points,
// built from a plan result over the guidance data files, or straight between
// the journey points (plan kind 5); its traffic refresh, its summary record
// and its saved image. Route planning builds through this library; it calls
// nothing of route planning back (the data root and the avoided-roads flag
// come in as arguments).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "comm/last_error.h"
#include "navi/mek_route_records.h"

namespace guide {

constexpr uint32_t kErrGuideMemory = mekerr::kGuideMemory;  // also: the guidance index does not open
constexpr uint32_t kErrRouteBuild = MekErrorCode(MekModule::kGuide, MekErrorClass::kLogic, 0x17);
constexpr uint32_t kErrGuideRecord = MekErrorCode(MekModule::kGuide, MekErrorClass::kLogic, 0x19);
constexpr uint32_t kErrNetRoute = MekErrorCode(MekModule::kGuide, MekErrorClass::kLogic, 0x1B);

constexpr int32_t kStraightKind = 5;
constexpr int kJourneyRecords = 7;
constexpr int8_t kCodeDestination = 22, kCodeTollGate = 85;
constexpr int8_t kCodeWaypointBase = 85;  // + journey record index
constexpr int32_t kTrafficNone = 7;
// The most guidance points a route object takes (the saved image counts
// them in 32 bits, shape indexes are 16-bit): a plan or a data file asking
// for more is refused.
constexpr size_t kMaxRoutePoints = 65535;

struct RouteSource {
  std::string root;               // the map data root, ending in a separator
  bool usesAvoidedRoads = false;  // route planning's used-avoid word of the kind was set
  bool mainRoadNotices = false;   // codes 7, 8, 15, 16 on classes 10-11 count as maneuvers
};

// A route object from a plan result (the chained nodes; null for kind 5),
// the journey records (count of them, at most 7 kept), the request's option
// byte and the plan kind; words (7, or null) give journey record i the link
// id word i >> 4 and the travel word i & 1. Null with the last error set
// (kErrRouteBuild, after kErrGuideMemory or kErrGuideRecord from the data).
tagMEKROUTE* NewRouteFromPath(const RouteSource& source, const tagMEKBINDROAD* journey, int32_t count,
                              int32_t option, const tagMEKPATHNODE* plan, int32_t kind, const int32_t* words);

// One route per non-null plan result of kinds 0-3 (words 7 x kind onward),
// stored in out from slot 0 without gaps; the number made. On the first
// failure every route made is freed, out cleared, kErrGuideMemory set and 0
// returned. usesAvoidedRoads is per kind.
int CreatePlanRoutes(const std::string& root, const tagMEKBINDROAD* journey, int32_t count,
                     const tagMEKPATHNODE* const plans[4], const int32_t words[28], const bool usesAvoidedRoads[4],
                     tagMEKROUTE* out[4]);

// A route object from a route received from the network: each road copied
// (its own shape and name; its code as sent), then the ends cut at the first
// and last journey records, boxes, distances and maneuver links. Null with
// kErrNetRoute for a null record, fewer than two journey records, no road, a
// road without two shape points or a name without its indexes, more roads
// than a route takes, or while guiding (the caller's state).
tagMEKROUTE* NewRouteFromNet(const tagMEKNETROUTE* record, bool guiding);

// Index of the destination's journey record: the last the route holds (6 on
// a planned route, 1 on a network route of two records).
inline int DestinationRecord(const tagMEKROUTE& route) {
  return std::clamp(route.journeyCount - 1, 0, kJourneyRecords - 1);
}

// Copies n (at most 7) journey POIs into the route.
void SetGuideRouteJourneyPoints(tagMEKROUTE* route, const tagMEKPOI* pois, int32_t n);
// The route's journey POIs and its journey count (0 and null for no route).
int32_t GetGuideRouteJourneyPoints(tagMEKROUTE* route, tagMEKPOI** pois);
// The first shape point of point n into xy[0..1]: 1, or 0 when n is outside
// the table.
int GetTrafficStreamEventPos(const tagMEKROUTE* route, int32_t n, int32_t* xy);

// Each point takes the traffic state of its map road and the event the
// traffic module lists on that road (kind word and position); runs of
// congestion (states 3-5) without an event get a synthesised event on their
// first point.
void RefreshRouteTraffic(tagMEKROUTE* route);
// The traffic events of the module's list put on the points of their roads.
void MatchTrafficEvents(tagMEKROUTE* route);

// Travel minutes from point a to point b, less the metres already driven on a
// (0 for plan kind 5; at least 1 otherwise).
int32_t TravelMinutes(const tagMEKROUTE& route, int32_t a, int32_t b, int32_t drivenMetres);
// The length statistic (words 0-36) of points first to last, plus partMetres
// driven on the point after last (counted in its class).
tagMEKPATHSTATISTIC StretchStatistic(const tagMEKROUTE& route, int32_t first, int32_t last, int32_t partMetres);
// A sum of metres along a route held at int's end: a saved route may hold
// 65,535 points of 65,535 m each, which pass int from 32,768 of them on, and
// start distances the file gives.
int32_t AddMetres(int32_t sum, int64_t metres);
// The metres from `done` on to `whole`, none once past it, held at int's end:
// both may be any word a saved route holds.
int32_t MetresLeft(int32_t whole, int32_t done);
// km/h by guidance road class; classes without a speed count at the slowest.
int32_t ClassSpeed(int32_t roadClass);

// 1 with *out filled, 0 for a null route or out.
int GetGuideRouteInfo(const tagMEKROUTE* route, tagMEKGUIDEROUTEINFO* out);

// The route object's own 6,724 bytes as the original target lays them out
// (little-endian; the point table's address stored as 0). Reading refuses
// an image of another size or with a field out of its range (counts, plan
// kind, sides, join indexes, texts without their terminating zero) and then
// leaves *out as it was; a read route has no point table.
constexpr size_t kRouteImageBytes = 6724;
std::vector<uint8_t> WriteRouteImage(const tagMEKROUTE& route);
bool ReadRouteImage(const uint8_t* data, size_t size, tagMEKROUTE* out);

}  // namespace guide

// Frees a route object and everything it holds; null is ignored.
void GUIDE_FreeRoute(tagMEKROUTE* route);
