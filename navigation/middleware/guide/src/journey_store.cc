// The journey store: adding, deleting and listing journey points, binding
// them to roads of the map engine, and binding the start to the car.
#include <cstdint>
#include <cstring>

#include "clamp/clamp.h"
#include "exportguard/export_guard.h"
#include "guidemid/midcfg.h"
#include "guidemid/midjourney.h"
#include "guidemid/midloc_fix.h"
#include "guidemid/midtext_bounded.h"
#include "guidemid/midview_car.h"
#include "journey_state.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_map.h"

namespace {

constexpr int32_t kRoadCategory = 190200;  // the POI key of a road
constexpr int32_t kMaxCandidates = 4;
constexpr int32_t kEntranceSearchMetres = 500;
constexpr int32_t kNoHeading = -1;
constexpr int32_t kSlowSpeedKmh = 15;
constexpr int32_t kSlowHeadingBit = 0x10000;

bool IsSet(const tagQPOI& poi) { return poi.x > 0 && poi.y > 0; }

void ClearSlot(int32_t slot) {
  midguide::JourneyState& s = midguide::Journey();
  s.store.points[slot] = tagQPOI{};
  s.store.roads[slot] = tagMEKBINDROAD{};
  s.roadInfos[slot] = MidJourneyRoadInfo{};
}

// The candidates for a binding point: by name for a road POI, else the
// nearest roads (at the entrance, or around it when there is an offset).
int32_t FindCandidates(const tagQPOI& poi, int32_t x, int32_t y, tagMEKBINDROAD** candidates) {
  *candidates = nullptr;
  int32_t count = 0;
  if (poi.field3 == kRoadCategory) count = MEK_GetBindRoadbyName(candidates, x, y, kMaxCandidates, poi.firstText);
  if (count <= 0 || *candidates == nullptr) {
    count = poi.field9 == 0 && poi.field10 == 0
                ? MEK_GetBindRoad(candidates, x, y, kNoHeading)
                : MEK_GetNearestRoadEx(kEntranceSearchMetres, candidates, x, y, kMaxCandidates);
  }
  if (*candidates == nullptr || count <= 0) return 0;
  return count < kMaxCandidates ? count : kMaxCandidates;
}

// The host's choice among the candidates; -1 when it chose none of them.
int32_t ChooseCandidate(int32_t slot, const tagMEKBINDROAD* candidates, int32_t count) {
  const midguide::JourneyState& s = midguide::Journey();
  if (slot == kMidJourneyStart || s.addPointCallback == nullptr) return 0;
  MidJourneyCandidate shown[kMaxCandidates] = {};
  for (int32_t i = 0; i < count; ++i) {
    const tagMEKBINDROAD& road = candidates[i];
    shown[i] = {road.roadId, road.chinaRoadId, road.distance, road.x, road.y, {}};
    CopyBoundedGbkText(shown[i].name, road.name);
  }
  const int32_t choice = s.addPointCallback(shown, count, s.addPointUser);
  return choice >= 0 && choice < count ? choice : -1;
}

// The point's name and its road's name: an unnamed point takes its road's
// name; a named point names its road.
void ShareName(tagQPOI* point, tagMEKBINDROAD* road) {
  if (point->firstText[0] == '\0') {
    if (road->name[0] != '\0') CopyBoundedGbkText(point->firstText, road->name);
  } else {
    CopyBoundedGbkText(road->name, point->firstText);
  }
}

void StoreSlot(int32_t slot, const tagQPOI& poi, const tagMEKBINDROAD& road) {
  midguide::JourneyState& s = midguide::Journey();
  s.store.points[slot] = poi;
  MidJourney_DisplayFlag(s.store.points[slot]) = 0;
  s.store.roads[slot] = road;
  ShareName(&s.store.points[slot], &s.store.roads[slot]);
  midguide::FillRoadInfo(s.store.roads[slot], &s.roadInfos[slot]);
}

bool IsValidSlot(int slot) { return slot >= 0 && slot < kMidJourneySlots; }

// A coordinate moved by its entrance offset, held to the int32 range: an
// offset past either end leads nowhere rather than wrapping round.
int32_t EntranceCoordinate(int32_t coordinate, int16_t offset) {
  return clamp::Saturate<int32_t>(int64_t{coordinate} + offset);
}

}  // namespace

namespace midguide {

JourneyState& Journey() {
  static JourneyState state;
  return state;
}

void FillRoadInfo(const tagMEKBINDROAD& road, MidJourneyRoadInfo* info) {
  *info = MidJourneyRoadInfo{};
  static_assert(sizeof info->words == offsetof(tagMEKBINDROAD, name), "the road info copies the words before the name");
  std::memcpy(info->words, &road, sizeof info->words);
  CopyBoundedGbkText(info->name, road.name);
}

void RoadFromInfo(const MidJourneyRoadInfo& info, tagMEKBINDROAD* road) {
  *road = tagMEKBINDROAD{};
  std::memcpy(road, info.words, sizeof info.words);
  CopyBoundedGbkText(road->name, info.name);
}

// Binds the start to the car: its position and heading from the main view.
// With a valid fix the car is first bound to the roads the main map object
// keeps for it (the road it is on, then the one before); a slow car on no
// known road marks its heading (bit 16) as unreliable. Without a fix, or when
// neither road takes the car, the nearest roads are tried.
int32_t BindStartToCar() {
  MidCarPosition car{};
  MidView_GetCarPosition(nullptr, &car);
  tagQGPSINFO gps{};
  QZMID_GetGpsInfo(&gps);
  const tagMEKMAPOBJECT* main = MEK_GetMainMapObject();
  const int32_t roadIds[] = {main != nullptr ? main->carRoadId : 0, main != nullptr ? main->carPreviousRoadId : 0};
  const auto startAt = [&car](const tagMEKBINDROAD& road) {
    MidJourney_SetStartBinding(&road);
    tagQPOI& start = Journey().store.points[kMidJourneyStart];
    start.x = car.x;
    start.y = car.y;
    return 0;
  };
  int32_t heading = car.heading;
  if (gps.valid == 1) {
    if (gps.speed < kSlowSpeedKmh && roadIds[0] == 0 && roadIds[1] == 0) heading |= kSlowHeadingBit;
    for (const int32_t roadId : roadIds) {
      tagMEKBINDROAD bound{};
      if (roadId != 0 && MEK_GetBindRoadbyChinaId(&bound, car.x, car.y, heading, roadId) > 0) return startAt(bound);
    }
  }
  tagMEKBINDROAD* candidates = nullptr;
  int32_t count = MEK_GetBindRoad(&candidates, car.x, car.y, heading);
  if ((count <= 0 || candidates == nullptr) && heading != kNoHeading) {
    count = MEK_GetBindRoad(&candidates, car.x, car.y, kNoHeading);
  }
  if (count <= 0 || candidates == nullptr) return kMidEngineFailed;
  return startAt(candidates[0]);
}

}  // namespace midguide

extern "C" {

MidJourneyStore* MidJourney_Store(void) { return &midguide::Journey().store; }
tagQPOI* MidJourney_RouteList(void) { return midguide::Journey().routeList; }

void MidJourney_BindingPoint(const tagQPOI& poi, int32_t* x, int32_t* y) {
  *x = EntranceCoordinate(poi.x, poi.field9);
  *y = EntranceCoordinate(poi.y, poi.field10);
}

void MidJourney_SetStartBinding(const tagMEKBINDROAD* binding) {
  if (binding == nullptr) return;
  midguide::JourneyState& s = midguide::Journey();
  s.store.roads[kMidJourneyStart] = *binding;
  CopyBoundedGbkText(s.store.points[kMidJourneyStart].firstText, binding->name);
  midguide::FillRoadInfo(*binding, &s.roadInfos[kMidJourneyStart]);
}

void MidJourney_ClearStartPoint(void) {
  tagQPOI& start = midguide::Journey().store.points[kMidJourneyStart];
  start.x = 0;
  start.y = 0;
}

int QZMID_SetAddJourneyPointCB(MidAddJourneyPointFun callback, int user) try {
  midguide::JourneyState& s = midguide::Journey();
  s.addPointCallback = callback;
  s.addPointUser = callback != nullptr ? user : 0;
  return callback == nullptr ? kMidBadArgument : 0;
} EXPORT_GUARD(kMidEngineFailed)

int QZMID_AddJourneyPoint(int slot, const tagQPOI* poi) try {
  if (!IsValidSlot(slot) || poi == nullptr) return kMidBadArgument;
  int32_t x = 0, y = 0;
  MidJourney_BindingPoint(*poi, &x, &y);
  if (MEK_GetAdmincodeEx(x, y, MidCfg_GetDataPath()) <= 0) return kMidJourneyOutsideAreas;
  tagMEKBINDROAD* candidates = nullptr;
  const int32_t count = FindCandidates(*poi, x, y, &candidates);
  if (count == 0) return kMidEngineFailed;
  const int32_t choice = ChooseCandidate(slot, candidates, count);
  if (choice < 0) return kMidJourneyNoChoice;
  const tagMEKBINDROAD chosen = candidates[choice];  // the engine reuses its buffer
  StoreSlot(slot, *poi, chosen);
  return 0;
} EXPORT_GUARD(kMidEngineFailed)

int QZMID_AddJourneyPointByRoadInfo(int slot, const tagQPOI* poi, const MidJourneyRoadInfo* info) try {
  if (info == nullptr) return QZMID_AddJourneyPoint(slot, poi);
  if (!IsValidSlot(slot) || poi == nullptr) return kMidBadArgument;
  tagMEKBINDROAD road;
  midguide::RoadFromInfo(*info, &road);
  StoreSlot(slot, *poi, road);
  return 0;
} EXPORT_GUARD(kMidEngineFailed)

int QZMID_DelJourneyPoint(int slot) try {
  if (!IsValidSlot(slot)) return kMidBadArgument;
  ClearSlot(slot);
  return 0;
} EXPORT_GUARD(kMidEngineFailed)

int QZMID_ClearJourneyPoint() try {
  for (int32_t slot = 0; slot < kMidJourneySlots; ++slot) ClearSlot(slot);
  return 0;
} EXPORT_GUARD(kMidEngineFailed)

int QZMID_GetJourneyPoint(tagQPOI** points) try {
  if (points != nullptr) *points = midguide::Journey().store.points;
  return 0;
} EXPORT_GUARD(kMidEngineFailed)

int QZMID_GetJourneyBindRoadInfo(MidJourneyStore** store, MidJourneyRoadInfo** infos) try {
  if (store != nullptr) *store = &midguide::Journey().store;
  if (infos != nullptr) *infos = midguide::Journey().roadInfos;
  return 0;
} EXPORT_GUARD(kMidEngineFailed)

int QZMID_GetCurJourneyRoadInfo(tagQPOI** points, MidJourneyRoadInfo** infos) try {
  if (points != nullptr) *points = nullptr;
  if (infos != nullptr) *infos = nullptr;
  tagMEKBINDROAD* destinations = nullptr;
  int32_t count = MEK_GetDestinations(&destinations);
  if (count <= 0 || destinations == nullptr) return kMidNoResult;
  if (count > kMidJourneySlots) count = kMidJourneySlots;
  midguide::JourneyState& s = midguide::Journey();
  for (int32_t i = 0; i < kMidJourneySlots; ++i) {
    const bool held = i < count && destinations[i].x > 0 && destinations[i].y > 0;
    MidJourney_DisplayFlag(s.routeList[i]) = held ? 0 : 1;
    if (i < count) {
      midguide::FillRoadInfo(destinations[i], &s.currentRoadInfos[i]);
    } else {
      // Not reached with the landed engine: a route holds the seven journey
      // records of its request, empty slots included.
      s.currentRoadInfos[i] = MidJourneyRoadInfo{};
    }
  }
  if (points != nullptr) *points = s.routeList;
  if (infos != nullptr) *infos = s.currentRoadInfos;
  return 0;
} EXPORT_GUARD(kMidNoResult)

int QZMID_GetCurrentJourneyPoint(tagQPOI** points) try {
  if (points == nullptr) return kMidNoResult;  // its one result, handed nowhere
  return QZMID_GetCurJourneyRoadInfo(points, nullptr);
} EXPORT_GUARD(kMidNoResult)

int QZMID_BindRoad() try {
  midguide::JourneyState& s = midguide::Journey();
  if (!IsSet(s.store.points[kMidJourneyStart]) && midguide::BindStartToCar() != 0) return kMidEngineFailed;
  // Waypoints move down to the lowest free waypoint slots, in order.
  int32_t free = 1;
  for (int32_t slot = 1; slot < kMidJourneyDestination; ++slot) {
    if (!IsSet(s.store.points[slot])) continue;
    if (slot != free) {
      s.store.points[free] = s.store.points[slot];
      s.store.roads[free] = s.store.roads[slot];
      s.roadInfos[free] = s.roadInfos[slot];
      ClearSlot(slot);
    }
    ++free;
  }
  return 0;
} EXPORT_GUARD(kMidEngineFailed)

}  // extern "C"
