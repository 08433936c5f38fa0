// What a tap on the map hits: the guide routes whose drawn lines pass within
// 20 pixels (the nearest, or all equally near), or the traffic event icons
// along the guided route under the point, each turned into an event record.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "congestion_records.h"
#include "exportguard/export_guard.h"
#include "guidance_state.h"
#include "guidemid/midguide.h"
#include "guidemid/midguide_hit.h"
#include "guidemid/midicon.h"
#include "guidemid/midjourney.h"
#include "guidemid/midparam.h"
#include "guidemid/midview.h"
#include "guidemid/midview_route_paths.h"
#include "hit_icons.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_rtic.h"
#include "route_handles.h"

namespace {

// A tap is sent by its mode to one of two searches. The route search measures the point against
// the drawn lines and returns route handles. The event search tests the map's icon elements, then
// looks up each hit in a freshly requested guide road list to build its record. Both hand out
// pointers into static lists that stay valid until the next search of that kind or until
// FreeHitLists. Icon sizes must have been measured by MeasureHitIcons before event taps can hit.
constexpr uint32_t kCongestionIcon = 0x04050003;
constexpr uint32_t kRouteEventIcon = 0x12130001;
constexpr int32_t kRoutesKind = 3;
constexpr int32_t kMostGuideRoutes = 10;
constexpr double kNearRoute = 20;
// Used both for segments too short to have a direction and for distances that count as equal.
constexpr double kTolerance = 1e-12;
constexpr MidParamId kEventTapsOn = 0x1114;
constexpr MidParamId kTrafficShown = 0x600;
constexpr uint32_t kRouteEventCodes[] = {0x23ff01, 0x23ffff, 0x2109ff, 0x210901, 0x210801, 0x240f01, 0x270801,
                                         0x270201, 0x241101, 0x271901, 0x2108ff, 0x22ffff, 0x22ff01, 0x230401,
                                         0x230501, 0x290100, 0x290200, 0x240fff, 0x2411ff};

// The congestion icon is placed with its hot spot on the element; route
// event icons are centred on it.
struct HitIcons {
  int32_t width = 0;
  int32_t height = 0;
  int32_t hotX = 0;
  int32_t hotY = 0;
  int32_t halfWidth = 0;
  int32_t halfHeight = 0;
};
// All zero until measured, and the strict comparisons in TapHits then let no tap hit.
HitIcons g_icons;

std::vector<int>& RouteHits() {
  static std::vector<int> hits;
  return hits;
}
std::vector<tagQEVENTINFO>& EventHits() {
  static std::vector<tagQEVENTINFO> hits;
  return hits;
}

// A value that cannot be read counts as off.
bool ParamIsOne(MidParamId id) {
  int32_t value = 0;
  return MidParam_Get(id, &value) == kMidParamDone && value == 1;
}

// Distance from the point to the segment, the foot clamped to its ends.
double SegmentDistance(double x, double y, double ax, double ay, double bx, double by) {
  const double dx = bx - ax;
  const double dy = by - ay;
  const double squared = dx * dx + dy * dy;
  // A segment of no length is measured from its first point. For the segment 0,0 to 10,0 the point
  // 5,3 gives t = 0.5 and distance 3, while 14,3 gives t = 1.4, clamped to 1, and distance 5.
  double t = squared > kTolerance ? ((x - ax) * dx + (y - ay) * dy) / squared : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

// A path without any segment gives infinity, which the caller's limit rejects.
double PathDistance(const tagMEKPATHOBJECT& path, double x, double y) {
  double best = std::numeric_limits<double>::infinity();
  for (int32_t l = 0; path.lines != nullptr && l < path.lineCount; ++l) {
    const tagMEKPATHLINE& line = path.lines[l];
    for (int32_t k = 0; line.points != nullptr && k + 1 < line.pointCount; ++k) {
      // Points are stored as x, y pairs, so the four values from here are the two ends of segment
      // k.
      const int32_t* p = line.points + 2 * k;
      best = std::min(best, SegmentDistance(x, y, p[0], p[1], p[2], p[3]));
    }
  }
  return best;
}

int SelectRoutes(const tagQHITINFO& hit, void** list, int* count) {
  int32_t pathCount = 0;
  const tagMEKPATHOBJECT* paths = MidView_GetRoutePaths(&pathCount);
  if (paths == nullptr) return kMidEngineNoData;
  tagMEKROUTE* routes[kMostGuideRoutes] = {};
  const int found = MEK_GetGuideRouteList(routes, kMostGuideRoutes);
  if (found <= 0) return kMidEngineFailed;
  // Path i is taken to be the drawing of route i, so only indexes present in both lists are
  // measured.
  const int32_t measured = std::min<int32_t>(pathCount, std::min(found, kMostGuideRoutes));
  std::vector<int>& hits = RouteHits();
  hits.clear();
  double best = kNearRoute;
  for (int32_t i = 0; i < measured; ++i) {
    const double distance = PathDistance(paths[i], hit.x, hit.y);
    if (!(distance < kNearRoute)) continue;
    // A clearly nearer route replaces all earlier hits, an equal one joins them: distances 12, 8,
    // 8 leave the second and third route.
    if (hits.empty() || distance < best - kTolerance) {
      hits.assign(1, midguide::RouteHandle(routes[i]));
      best = distance;
    } else if (std::fabs(distance - best) <= kTolerance) {
      hits.push_back(midguide::RouteHandle(routes[i]));
    }
  }
  *list = hits.empty() ? nullptr : hits.data();
  *count = static_cast<int>(hits.size());
  // A tap near no route is a success with a null list and a count of 0.
  return 0;
}

bool IsRouteEventCode(int32_t value) {
  return std::find(std::begin(kRouteEventCodes), std::end(kRouteEventCodes), static_cast<uint32_t>(value)) !=
         std::end(kRouteEventCodes);
}

bool TapHits(const tagMEKPATHICON& element, int64_t x, int64_t y) {
  // Held in 64 bits so the sums and differences below cannot overflow.
  const int64_t at[2] = {element.screenX, element.screenY};
  if (midguide::IsCongestion(element.eventId)) {
    const int64_t left = at[0] - g_icons.hotX;
    const int64_t top = at[1] - g_icons.hotY;
    // The edges do not count: with the element at 100, hot spot 10 and width 20, x hits from 91 to
    // 109.
    return x > left && x < left + g_icons.width && y > top && y < top + g_icons.height;
  }
  // An event with any other code cannot be selected, even when the tap is on its icon.
  if (!IsRouteEventCode(element.eventId)) return false;
  return std::llabs(x - at[0]) < g_icons.halfWidth && std::llabs(y - at[1]) < g_icons.halfHeight;
}

struct EventHit {
  int32_t eventNumber;  // the guidance point of the event
  int32_t value;        // congestion state or event code
};

// A congestion hit: the road with the event's key (else the first road),
// the run behind it in its state when that is the element's state, placed
// where the engine puts the congestion's event.
int32_t FillCongestionHit(tagQEVENTINFO& record, const EventHit& hit, const tagMEKGUIDEROAD* roads, int32_t count) {
  // Road keys are one higher than the event's point number, so point 4 is looked up as key 5.
  int32_t first = midguide::FindRoadByKey(roads, count, hit.eventNumber + 1);
  if (first < 0) first = 0;
  const tagMEKGUIDEROAD& road = roads[first];
  int64_t length = 0;
  // The name of the road before is the fallback when the road's state no longer matches the
  // element's.
  const char* lastName = first > 0 ? roads[first - 1].roadName : nullptr;
  if (road.trafficState == hit.value) {
    // Adds up the run until the state changes: states 3, 3, 1 with lengths 400, 250, 90 give 650
    // and the second road's name.
    for (int32_t r = first; r < count && roads[r].trafficState == road.trafficState; ++r) {
      length += roads[r].fromPrevious;
      lastName = roads[r].roadName;
    }
  }
  // The sum is kept in 64 bits and capped here, because the record takes a 32-bit length.
  record = midguide::CongestionRecord(road, length > INT32_MAX ? INT32_MAX : static_cast<int32_t>(length), lastName);
  int32_t xy[2] = {0, 0};
  const auto* route = reinterpret_cast<const tagMEKROUTE*>(MEK_GetCurrentGuideRoute());
  MEK_GetTrafficStreamEventPos(route, hit.eventNumber, xy);
  record.x = xy[0];
  record.y = xy[1];
  return 0;
}

// Another event: the engine's first event on the road with the event's key.
int32_t FillEventHit(tagQEVENTINFO& record, const EventHit& hit, const tagMEKGUIDEROAD* roads, int32_t count) {
  const int32_t found = midguide::FindRoadByKey(roads, count, hit.eventNumber + 1);
  // Unlike congestion, an event has no fallback road.
  if (found < 0) return kMidNoResult;
  tagMEKTMCEVENT* events = nullptr;
  int32_t eventCount = 0;
  if (MEK_GetEventInfo(&events, &eventCount) == 0 || events == nullptr || eventCount <= 0) return kMidEngineFailed;
  const tagMEKGUIDEROAD& road = roads[found];
  for (int32_t i = 0; i < eventCount; ++i) {
    // Both the mesh and the road number must match; the event's number is narrowed to the 16 bits
    // the guide road stores.
    if (events[i].mesh == static_cast<int32_t>(road.meshNo) && static_cast<int16_t>(events[i].road) == road.roadNo) {
      record = midguide::EngineEventRecord(events[i], 0);
      break;
    }
  }
  return 0;
}

int SelectEvents(const tagQHITINFO& hit, void** list, int* count) {
  void* raw = nullptr;
  int32_t elementCount = 0;
  if (MidView_GetElementList(hit.kind, &raw, &elementCount) != 0 || raw == nullptr || elementCount <= 0) {
    return kMidNoResult;
  }
  const tagMEKPATHICON* elements = static_cast<const tagMEKPATHICON*>(raw);
  std::vector<EventHit> hits;
  std::vector<tagQEVENTINFO>& records = EventHits();
  records.clear();
  // With either setting off no icon is tested, and the search ends with no hits.
  if (ParamIsOne(kEventTapsOn) && ParamIsOne(kTrafficShown)) {
    for (int32_t i = 0; i < elementCount; ++i) {
      const tagMEKPATHICON& element = elements[i];
      if (element.kind == kMekIconTrafficEvent && TapHits(element, hit.x, hit.y)) {
        hits.push_back({element.pointIndex, element.eventId});
      }
    }
  }
  // Sized in advance so that record i belongs to hit i and the fill functions can write in place.
  records.assign(hits.size(), tagQEVENTINFO{});
  // Makes the next read ask the engine again, if refreshing is enabled, so hits are matched with
  // current traffic states.
  MidGuide_MarkRoadListDirty();
  tagMEKGUIDEROAD* roads = nullptr;
  const int32_t roadCount = MidGuide_GetRoadList(nullptr, &roads, midguide::kEveryGuidePoint);
  if (roadCount <= 0 || roads == nullptr) {
    // Drops the blank records made above, so none remain after the failure.
    records.clear();
    return kMidEngineFailed;
  }
  if (hits.empty()) return 0;
  int32_t result = 0;
  for (size_t i = 0; i < hits.size(); ++i) {
    result = midguide::IsCongestion(hits[i].value) ? FillCongestionHit(records[i], hits[i], roads, roadCount)
                                                   : FillEventHit(records[i], hits[i], roads, roadCount);
  }
  *list = records.data();
  *count = static_cast<int>(records.size());
  return result;
}

}  // namespace

namespace midguide {

void MeasureHitIcons() {
  g_icons = HitIcons{};
  MidImage icon{};
  if (MidImg_LoadIconImage(&icon, kCongestionIcon) == 1) {
    g_icons.width = icon.width;
    g_icons.height = icon.height;
    const bool anchored = icon.regionCount > 0 && icon.regions != nullptr;
    // The hot spot comes from the icon's first region; without one it is the middle of the bottom
    // edge.
    g_icons.hotX = anchored ? icon.regions[0].values[2] : icon.width / 2;
    g_icons.hotY = anchored ? icon.regions[0].values[3] : icon.height;
  }
  // Releases the first picture before the same variable is loaded again.
  MidImg_Destroy(&icon);
  if (MidImg_LoadIconImage(&icon, kRouteEventIcon) == 1) {
    g_icons.halfWidth = icon.width / 2;
    g_icons.halfHeight = icon.height / 2;
  }
  MidImg_Destroy(&icon);
}

// Ends the life of lists handed out earlier, so the host must be done with them.
void FreeHitLists() {
  std::vector<int>().swap(RouteHits());
  std::vector<tagQEVENTINFO>().swap(EventHits());
}

}  // namespace midguide

extern "C" {

int QZMID_SelectElementsByHit(const tagQHITINFO* hit, void** list, int* count) try {
  if (hit == nullptr || list == nullptr || count == nullptr) return kMidBadArgument;
  *list = nullptr;
  *count = 0;
  if (hit->mode == kQHitRoutes) {
    // Route taps accept one kind only, while event taps use the kind to choose the element list.
    if (hit->kind != kRoutesKind) return kMidBadArgument;
    return SelectRoutes(*hit, list, count);
  }
  if (hit->mode == kQHitTrafficEvents) return SelectEvents(*hit, list, count);
  // An unknown mode is no error: the host gets an empty list.
  return 0;
} EXPORT_GUARD(kMidNoMemory)

}  // extern "C"
