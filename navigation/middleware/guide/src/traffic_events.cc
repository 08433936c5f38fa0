// The traffic events for the host: the engine's events ahead (every one or
// those of the filter's types; in the filter's route mode only those on a
// road of the guide route) with their distances and the congested runs of
// the guide route the view shows, the roads of an event
// turned into avoid areas, and the floating-car-data record of the current
// position.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>
#include <vector>

#include "congestion_records.h"
#include "exportguard/export_guard.h"
#include "guidance_state.h"
#include "guide_road_match.h"
#include "guidemid/midguide_services.h"
#include "guidemid/midjourney.h"
#include "guidemid/midloc_fix.h"
#include "guidemid/midparam.h"
#include "guidemid/midtext_bounded.h"
#include "guidemid/midtmc.h"
#include "guidemid/midview.h"
#include "guidemid/midview_route_paths.h"
#include "guidemid/midview_car.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_loc.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_rtic.h"
#include "mapengine/mapengine_user.h"
#include "navi/mek_guide_records.h"
#include "navi/mek_loc_records.h"
#include "navi/mek_rtic_records.h"
#include "navi/mek_user_records.h"
#include "traffic_events.h"

namespace {

constexpr int32_t kRouteOnlyMode = 1;
constexpr int32_t kNoMemory = 2;
constexpr int32_t kAvoidFull = 12;
constexpr int32_t kAvoidAdded = 1, kAvoidRefusedFull = 2;
constexpr int32_t kEventAvoidType = 5;
constexpr MidParamId kFcdSwitch = 0x1111;
constexpr int32_t kFcdOff = 9;
constexpr int32_t kFcdMarker = 255;

int32_t ClampLength(int64_t metres) { return metres > INT32_MAX ? INT32_MAX : static_cast<int32_t>(metres); }

std::vector<tagQEVENTINFO>& EventList() {
  static std::vector<tagQEVENTINFO> list;
  return list;
}

bool TypeWanted(const MidTmcEventFilter& filter, uint32_t type) {
  if (filter.types == nullptr || filter.count <= 0) return true;
  for (int32_t i = 0; i < filter.count; ++i) {
    if (static_cast<uint32_t>(filter.types[i]) == type) return true;
  }
  return false;
}

void ListEngineEvents(std::vector<tagQEVENTINFO>& list, const tagMEKGUIDEROAD* roads, int32_t roadCount) {
  tagMEKTMCEVENT* events = nullptr;
  int32_t count = 0;
  if (MEK_GetEventInfo(&events, &count) == 0 || events == nullptr) return;
  const MidTmcEventFilter filter = MidTmc_GetEventFilter();
  MidCarPosition car{};
  MidView_GetCarPosition(nullptr, &car);
  for (int32_t i = 0; i < count; ++i) {
    const tagMEKTMCEVENT& event = events[i];
    if (!TypeWanted(filter, event.kind)) continue;
    const tagMEKGUIDEROAD* road = midguide::FindGuideRoad(roads, roadCount, event.mesh, event.road);
    if (filter.mode == kRouteOnlyMode && road == nullptr) continue;
    const int32_t distance = road != nullptr ? road->fromCar : MEK_CalcDistance(car.x, car.y, event.x, event.y);
    list.push_back(midguide::EngineEventRecord(event, distance));
  }
}

// The run of congested roads from road `first`: the roads behind it while
// they stay congested, the length of those in the first road's state, and
// the name of the run's last road. A road not congested gives length 0 and
// the name of the road before it (none for the first road).
tagQEVENTINFO CongestionRun(const tagMEKGUIDEROAD* roads, int32_t count, int32_t first) {
  const int32_t state = roads[first].trafficState;
  if (!midguide::IsCongestion(state)) {
    return midguide::CongestionRecord(roads[first], 0, first > 0 ? roads[first - 1].roadName : nullptr);
  }
  int64_t length = 0;
  int32_t last = first;
  for (int32_t r = first; r < count && midguide::IsCongestion(roads[r].trafficState); ++r) {
    if (roads[r].trafficState == state) length += roads[r].fromPrevious;
    last = r;
  }
  return midguide::CongestionRecord(roads[first], ClampLength(length), roads[last].roadName);
}

// The congestion elements of the channel of the view's current event type,
// each found on the guide road list by its guidance point. The element list
// lookup's result: 0, or 3 when the channel has no elements.
int32_t ListRouteCongestion(std::vector<tagQEVENTINFO>& list, const tagMEKGUIDEROAD* roads, int32_t roadCount) {
  void* raw = nullptr;
  int32_t count = 0;
  const int32_t channel = MidView_EventTypeToClass(MidView_GetCurrentEventType());
  if (MidView_GetElementList(channel, &raw, &count) != 0 || raw == nullptr || count <= 0) return kMidNoResult;
  const tagMEKPATHICON* elements = static_cast<const tagMEKPATHICON*>(raw);
  for (int32_t i = 0; i < count && roads != nullptr; ++i) {
    const tagMEKPATHICON& element = elements[i];
    if (element.kind != kMekIconTrafficEvent || !midguide::IsCongestion(element.eventId)) continue;
    int32_t found = midguide::FindRoadByKey(roads, roadCount, element.pointIndex + 1);
    if (found < 0 && element.pointIndex >= 0 && element.pointIndex + 1 < roadCount) found = element.pointIndex + 1;
    if (found < 0) continue;
    list.push_back(CongestionRun(roads, roadCount, found));
  }
  return 0;
}

int32_t AddAvoidRoad(const tagMEKGUIDEROAD& road, int32_t result) {
  tagMEKAVOIDINFO info{};
  info.meshNo = static_cast<int32_t>(road.meshNo);
  info.roadNo = road.roadNo;
  info.x = road.x;
  info.y = road.y;
  info.exclusion = kEventAvoidType;
  if (road.roadName != nullptr) CopyBoundedGbkText(info.name, sizeof info.name, road.roadName, sizeof info.name);
  const int answer = MEK_AddAvoidInfo(info);
  if (answer == kAvoidAdded) return 0;
  return answer == kAvoidRefusedFull ? kAvoidFull : result;
}

// Degrees clockwise from north of a heading in 1/100 degree counter-clockwise
// from east.
int32_t CompassDirection(int32_t heading) {
  int32_t direction = (9000 - heading) / 100;
  if (direction < 0) direction = (45000 - heading) / 100;
  return direction % 360;
}

}  // namespace

namespace midguide {

void FreeEventList() { std::vector<tagQEVENTINFO>().swap(EventList()); }

}  // namespace midguide

extern "C" {

int QZMID_GetEventInfo(tagQEVENTINFO** list, int* count) try {
  if (list == nullptr || count == nullptr) return kMidBadArgument;
  *list = nullptr;
  *count = 0;
  std::vector<tagQEVENTINFO>& events = EventList();
  events.clear();
  tagMEKGUIDEROAD* roads = nullptr;
  int32_t roadCount = 0;
  if (MEK_GetParam(midguide::kEngineIsGuiding) == 1) roadCount = MidGuide_GetRoadList(nullptr, &roads, midguide::kEveryGuidePoint);
  if (roads == nullptr) roadCount = 0;
  ListEngineEvents(events, roads, roadCount);
  ListRouteCongestion(events, roads, roadCount);
  if (events.empty()) return kMidNoResult;
  *list = events.data();
  *count = static_cast<int>(events.size());
  return 0;
} EXPORT_GUARD(kNoMemory)

int QZMID_AddAvoidEventInfo(const tagQEVENTINFO* event) try {
  if (event == nullptr) return kMidBadArgument;
  tagMEKGUIDEROAD* roads = nullptr;
  int32_t count = MidGuide_GetRoadList(nullptr, &roads, midguide::kEveryGuidePoint);
  if (roads == nullptr) count = 0;
  const tagMEKGUIDEROAD* found = midguide::FindGuideRoad(roads, count, event->roadId, event->roadValue);
  if (found == nullptr) return kMidEngineFailed;
  const int32_t first = static_cast<int32_t>(found - roads);
  int32_t result = 0;
  if (midguide::IsCongestion(event->type)) {
    const int32_t state = roads[first].trafficState;
    for (int32_t r = first; r < count && roads[r].trafficState == state; ++r) result = AddAvoidRoad(roads[r], result);
    return result;
  }
  // The event's own road, then the roads behind it that its length reaches.
  int64_t left = event->length;
  for (int32_t r = first; r < count && left >= 0; ++r) {
    result = AddAvoidRoad(roads[r], result);
    left -= roads[r].fromPrevious;
  }
  return result;
} EXPORT_GUARD(kMidEngineFailed)

int QZMID_GetFCDInfo(tagQFCDINFO* info) try {
  if (info == nullptr) return kMidBadArgument;
  int32_t on = 0;
  if (MidParam_Get(kFcdSwitch, &on) != kMidParamDone || on != 1) return kFcdOff;
  *info = tagQFCDINFO{};
  tagMEKLOCINFO location{};
  MEK_LOC_GetLocInfo(&location);
  tagQGPSINFO gps{};
  const int read = QZMID_GetGpsInfo(&gps);
  info->word255 = kFcdMarker;
  info->fixValid = gps.valid;
  if (read != 0 || gps.valid == 0) return read;
  // A receiver's out-of-range date could not fit: the text is then cut.
  const int length = std::snprintf(info->time, sizeof info->time, "%d%d%dT%d%d%d", gps.date.year, gps.date.month,
                                   gps.date.day, gps.time.hour, gps.time.minute, gps.time.second);
  if (length < 0) info->time[0] = '\0';
  info->longitude = static_cast<float>(location.x / 1e6);
  info->latitude = static_cast<float>(location.y / 1e6);
  info->direction = CompassDirection(location.heading);
  info->speed = gps.speed;
  MEK_GetRoadInfo(location.x, location.y, location.roadKey, &info->roadValue1, &info->roadValue2);
  info->locationValue = location.reserved[2] / 100;
  return 0;
} EXPORT_GUARD(kMidEngineFailed)

}  // extern "C"
