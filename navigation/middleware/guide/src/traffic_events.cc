// The traffic events for the host: the engine's events ahead (every one or
// those of the filter's types; in the filter's route mode only those on a
// road of the guide route) with their distances, the roads of an event
// turned into avoid areas, and the floating-car-data record of the current
// position.
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "guide_road_match.h"
#include "guidemid/midguide_services.h"
#include "guidemid/midjourney.h"
#include "guidemid/midloc_fix.h"
#include "guidemid/midparam.h"
#include "guidemid/midtext_bounded.h"
#include "guidemid/midtmc.h"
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

constexpr uint32_t kEngineGuiding = 20;
constexpr int32_t kEveryGuidePoint = 1;
constexpr int32_t kRouteOnlyMode = 1;
constexpr int32_t kNoMemory = 2;
constexpr int32_t kAvoidFull = 12;
constexpr int32_t kAvoidAdded = 1, kAvoidRefusedFull = 2;
constexpr int32_t kCongestion = 3, kHeavyCongestion = 4;
constexpr int32_t kEventAvoidType = 5;
constexpr MidParamId kFcdSwitch = 0x1111;
constexpr int32_t kFcdOff = 9;
constexpr int32_t kFcdMarker = 255;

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

tagQEVENTINFO EventRecord(const tagMEKTMCEVENT& event, int32_t distance) {
  tagQEVENTINFO record{};
  record.type = static_cast<int32_t>(event.kind);
  record.secondWord = event.eventId;
  record.x = event.x;
  record.y = event.y;
  record.roadId = event.mesh;
  record.roadValue = static_cast<int16_t>(event.road);
  record.direction = event.heading;
  record.value1 = static_cast<int32_t>(event.firstValue);
  record.value2 = static_cast<int32_t>(event.secondValue);
  record.length = static_cast<int32_t>(event.distanceB);
  CopyBoundedText(record.text1, event.roadName);
  CopyBoundedText(record.text2, event.firstName);
  CopyBoundedText(record.text3, event.lastName);
  record.distance = distance;
  return record;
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
    list.push_back(EventRecord(event, distance));
  }
}

int32_t AddAvoidRoad(const tagMEKGUIDEROAD& road, int32_t result) {
  tagMEKAVOIDINFO info{};
  info.meshNo = static_cast<int32_t>(road.meshNo);
  info.roadNo = road.roadNo;
  info.x = road.x;
  info.y = road.y;
  info.exclusion = kEventAvoidType;
  if (road.roadName != nullptr) CopyBoundedText(info.name, sizeof info.name, road.roadName, sizeof info.name);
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

int QZMID_GetEventInfo(tagQEVENTINFO** list, int* count) {
  if (list == nullptr || count == nullptr) return kMidBadArgument;
  *list = nullptr;
  *count = 0;
  std::vector<tagQEVENTINFO>& events = EventList();
  events.clear();
  tagMEKGUIDEROAD* roads = nullptr;
  int32_t roadCount = 0;
  if (MEK_GetParam(kEngineGuiding) == 1) roadCount = MidGuide_GetRoadList(nullptr, &roads, kEveryGuidePoint);
  if (roads == nullptr) roadCount = 0;
  try {
    ListEngineEvents(events, roads, roadCount);
  } catch (const std::bad_alloc&) {
    events.clear();
    return kNoMemory;
  }
  if (events.empty()) return kMidNoResult;
  *list = events.data();
  *count = static_cast<int>(events.size());
  return 0;
}

int QZMID_AddAvoidEventInfo(const tagQEVENTINFO* event) {
  if (event == nullptr) return kMidBadArgument;
  tagMEKGUIDEROAD* roads = nullptr;
  int32_t count = MidGuide_GetRoadList(nullptr, &roads, kEveryGuidePoint);
  if (roads == nullptr) count = 0;
  const tagMEKGUIDEROAD* found = midguide::FindGuideRoad(roads, count, event->roadId, event->roadValue);
  if (found == nullptr) return kMidEngineFailed;
  const int32_t first = static_cast<int32_t>(found - roads);
  int32_t result = 0;
  if (event->type == kCongestion || event->type == kHeavyCongestion) {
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
}

int QZMID_GetFCDInfo(tagQFCDINFO* info) {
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
  std::snprintf(info->time, sizeof info->time, "%d%d%dT%d%d%d", gps.date.year, gps.date.month, gps.date.day,
                gps.time.hour, gps.time.minute, gps.time.second);
  info->longitude = static_cast<float>(location.x / 1e6);
  info->latitude = static_cast<float>(location.y / 1e6);
  info->direction = CompassDirection(location.heading);
  info->speed = gps.speed;
  MEK_GetRoadInfo(location.x, location.y, location.roadKey, &info->roadValue1, &info->roadValue2);
  info->locationValue = location.reserved[2] / 100;
  return 0;
}

}  // extern "C"
