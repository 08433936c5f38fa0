// The maneuver ahead on a highway: the toll station and the service areas
// of the guided route.
#include <new>

#include "exportguard/export_guard.h"
#include "guidemid/midguide.h"
#include "guidemid/midguide_routes.h"
#include "guidemid/midjourney.h"
#include "guidemid/midtext_bounded.h"
#include "guidance_state.h"
#include "mapengine/mapengine_guide.h"

namespace {

// Builds one highway record from the engine's current guidance, its path statistics and the cached
// guide road list. The road list is walked twice: first to find the toll station and count the
// service areas, then to fill them. The record and its areas live in GuidanceState, and each
// successful read of a highway position replaces them.
constexpr uint8_t kHighwayClass = 10;
constexpr uint8_t kTollStation = 85;
constexpr uint8_t kServiceStop = 6;
constexpr uint8_t kServiceAreaFlag = 0x20;
constexpr int32_t kEngineNameBytes = 200;

bool IsServiceArea(const tagMEKGUIDEROAD& road) {
  return road.maneuver == kServiceStop && (road.flags & kServiceAreaFlag) != 0;
}

// A null name leaves the target as it was, which is empty here because the records start zeroed.
void CopyName(char* out, size_t size, const char* name) {
  if (name != nullptr) CopyBoundedGbkText(out, size, name, kEngineNameBytes);
}

}  // namespace

namespace midguide {

// Swapping with an empty vector releases the memory, which clear would keep. The record is reset
// too, since it points into that vector.
void FreeHighwayInfo() {
  GuidanceState& g = Guidance();
  std::vector<tagQSERVICEAREA>().swap(g.serviceAreas);
  g.highway = tagQHIGHWAYMANEUVERINFO{};
}

}  // namespace midguide

extern "C" {

int QZMID_GetHighwayManeuverInfo(tagQHIGHWAYMANEUVERINFO** info) try {
  if (info == nullptr) return kMidBadArgument;
  midguide::GuidanceState& g = midguide::Guidance();
  if (MEK_GetNavigateInfo(&g.info, &g.prompt, g.promptText, midguide::kPromptSize, 0) == 0 ||
      g.info.roadClass != kHighwayClass) {
    return kMidEngineFailed;
  }
  // Runs after the checks, so a failed call leaves the earlier record intact.
  midguide::FreeHighwayInfo();
  tagMEKPATHSTATISTIC statistic{};
  MEK_GetPathStatisticInfo(nullptr, &statistic, 1);
  tagQHIGHWAYMANEUVERINFO& h = g.highway;
  h.key = g.info.maneuverPoint + 1;
  h.type = g.info.maneuver;
  h.roadLength = g.info.maneuverDistance;
  h.time = g.info.minutes;
  const tagMEKROUTE* route = reinterpret_cast<const tagMEKROUTE*>(MEK_GetCurrentGuideRoute());
  // Distance already covered: a route of 120000 with 45000 remaining gives 75000.
  h.startDistance = route != nullptr ? route->statistic.length - g.info.remainingLength : 0;
  h.statistic21 = statistic.minutesAhead;
  CopyName(h.roadName, sizeof h.roadName, g.info.currentRoadName);
  CopyName(h.nextRoadName, sizeof h.nextRoadName, g.info.nextRoadName);

  tagMEKGUIDEROAD* roads = nullptr;
  const int32_t count = MidGuide_GetRoadList(nullptr, &roads, midguide::kEveryGuidePoint);
  bool tollFound = false;
  size_t areas = 0;
  for (int32_t i = 0; roads != nullptr && i < count; ++i) {
    const tagMEKGUIDEROAD& road = roads[i];
    // Takes the first toll station still ahead; those at or behind the car are passed over.
    if (!tollFound && road.maneuver == kTollStation && road.fromCar > 0) {
      h.tollField16 = road.fromCar;
      h.tollField17 = road.minutesFromCar;
      tollFound = true;
    }
    if (IsServiceArea(road)) ++areas;
  }
  // A toll station alone is not enough for a result.
  if (areas == 0) return kMidNoResult;
  g.serviceAreas.reserve(areas);
  for (int32_t i = 0; i < count; ++i) {
    const tagMEKGUIDEROAD& road = roads[i];
    if (!IsServiceArea(road)) continue;
    tagQSERVICEAREA area{};
    area.field16 = road.fromCar;
    area.field17 = road.minutesFromCar;
    area.field19 = road.signValue;
    CopyName(area.name, sizeof area.name, road.exitText);
    g.serviceAreas.push_back(area);
  }
  h.serviceAreaCount = static_cast<int32_t>(g.serviceAreas.size());
  // Taken once the vector is complete, so the pointer cannot be left behind by growth.
  h.serviceAreas = g.serviceAreas.data();
  *info = &h;
  return 0;
} EXPORT_GUARD(kMidNoMemory)

}  // extern "C"
