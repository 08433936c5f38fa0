// The traffic stretch list of the guided route: runs of consecutive roads in
// one traffic state, with the car's stretch and the waypoints' places.
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "clamp/clamp.h"
#include "exportguard/export_guard.h"
#include "guidance_state.h"
#include "guidemid/midguide.h"
#include "guidemid/midguide_routes.h"
#include "guidemid/midguide_services.h"
#include "guidemid/midjourney.h"
#include "guidemid/midtext_phrases.h"
#include "mapengine/mapengine_guide.h"

namespace {

constexpr uint8_t kCarRoadFlag = 0x04;
constexpr uint8_t kFirstWaypointRoad = 86;
constexpr uint8_t kLastWaypointRoad = 90;
constexpr int32_t kMarks = 7;  // start, waypoints 1 to 5, end
constexpr int32_t kNoDefinedRoadPhrase = 29;
constexpr int32_t kStartPhrase = 44;
constexpr size_t kMostNameCharacters = 518;
constexpr size_t kStretchRoadNameBytes = 200;
constexpr int32_t kSlowMetresPerMinute = 250;
constexpr int32_t kJamMetresPerMinute = 50;

struct Stretch {
  size_t first = 0, last = 0;  // roads
  std::string names;
  std::vector<tagQGUIDETMCROAD> roads;
};

struct StretchList {
  std::vector<Stretch> stretches;
  std::vector<tagQGUIDETMCSTRETCH> records;
  tagQGUIDETMCLIST list{};
};

StretchList& Held() {
  static StretchList held;
  return held;
}

std::string Phrase(int32_t index) {
  const char* text = MidText_GetPhrase(index);
  return text != nullptr ? text : "";
}

// The stretch's distinct road names joined with ','; the unnamed road and
// the start left out, a name the text holds already too.
std::string JoinedNames(const tagMEKGUIDEROAD* roads, const Stretch& s) {
  const std::string unnamed = Phrase(kNoDefinedRoadPhrase), start = Phrase(kStartPhrase);
  std::string text;
  for (size_t i = s.first; i <= s.last; ++i) {
    const char* raw = roads[i].roadName;
    if (raw == nullptr) continue;
    const std::string name(raw, strnlen(raw, kStretchRoadNameBytes));
    if (name.empty() || name == unnamed || name == start || text.find(name) != std::string::npos) continue;
    const size_t added = name.size() + (text.empty() ? 0 : 1);
    if (text.size() + added > kMostNameCharacters) break;
    if (!text.empty()) text += ',';
    text += name;
  }
  return text;
}

int32_t Delay(int32_t state, int32_t length, const tagMEKGUIDEROAD& first, const tagMEKGUIDEROAD& last) {
  const int32_t rest = first.minutesFromCar - last.minutesFromCar;
  if (state == 2 || state == 3) return length / kSlowMetresPerMinute + rest;
  if (state == 4 || state == 5) return length / kJamMetresPerMinute + rest;
  return 0;
}

// Builds the held list from the roads; throws std::bad_alloc.
void Build(const tagMEKGUIDEROAD* roads, int32_t count, int32_t routeLength) {
  StretchList& held = Held();
  tagQGUIDETMCLIST& list = held.list;
  list.routeLength = routeLength;
  // A road's end, from the destination: its distance there less its length.
  auto remaining = [&](const tagMEKGUIDEROAD& road) { return road.toDestination - road.fromPrevious; };
  for (int32_t i = 0; i < count; ++i) {
    const tagMEKGUIDEROAD& road = roads[i];
    if (i == 0 || road.trafficState != roads[i - 1].trafficState) {
      held.stretches.emplace_back();
      held.stretches.back().first = static_cast<size_t>(i);
    }
    Stretch& s = held.stretches.back();
    s.last = static_cast<size_t>(i);
    s.roads.push_back({road.trafficEvent, remaining(road)});
    const int32_t index = static_cast<int32_t>(held.stretches.size()) - 1;
    if (road.flags & kCarRoadFlag) {
      list.currentStretch = index;
      list.currentRemaining = remaining(road);
    }
    if (road.maneuver >= kFirstWaypointRoad && road.maneuver <= kLastWaypointRoad) {
      list.marks[road.maneuver - kFirstWaypointRoad + 1] = {index, road.toDestination};
    }
  }
  list.marks[kMarks - 1] = {static_cast<int32_t>(held.stretches.size()) - 1, routeLength};
  held.records.reserve(held.stretches.size());
  for (Stretch& s : held.stretches) {
    s.names = JoinedNames(roads, s);
    const tagMEKGUIDEROAD &first = roads[s.first], &last = roads[s.last];
    tagQGUIDETMCSTRETCH record{};
    record.firstKey = first.pointNumber;
    record.lastKey = last.pointNumber;
    // Counted from the end of the stretch's first road (the route length
    // less that road's distance from the start and its length), not from
    // the stretch's own end: a stretch of several roads gives more than
    // its last road's pair.
    record.remaining = remaining(first);
    // Each road's distance is the engine's, held within int: their sum over
    // a long stretch of a loaded route may not be.
    int64_t length = 0;
    for (size_t i = s.first; i <= s.last; ++i) length += roads[i].fromPrevious;
    record.length = clamp::Saturate<int32_t>(length);
    record.roadNames = &s.names[0];
    record.roadCount = static_cast<int32_t>(s.roads.size());
    record.roads = s.roads.data();
    record.trafficState = first.trafficState;
    record.delay = Delay(first.trafficState, record.length, first, last);
    held.records.push_back(record);
  }
  list.stretchCount = static_cast<int32_t>(held.records.size());
  list.stretches = held.records.data();
}

}  // namespace

namespace midguide {

void FreeTmcStretches() { Held() = StretchList{}; }

}  // namespace midguide

extern "C" {

int32_t MidTmc_GetEventCount(void) { return Held().list.stretchCount; }

int32_t MidTmc_GetStretchKeys(int32_t index, int32_t* firstKey, int32_t* lastKey) {
  const StretchList& held = Held();
  if (firstKey == nullptr || lastKey == nullptr || index < 0 || size_t(index) >= held.records.size()) return 0;
  *firstKey = held.records[size_t(index)].firstKey;
  *lastKey = held.records[size_t(index)].lastKey;
  return 1;
}

int QZMID_GetGuideRoadTMCList(tagQGUIDETMCLIST* out) try {
  if (out == nullptr) return kMidBadArgument;
  midguide::FreeTmcStretches();
  tagMEKGUIDEROAD* roads = nullptr;
  const int32_t count = MidGuide_GetRoadList(nullptr, &roads, midguide::kEveryGuidePoint);
  tagMEKPATHSTATISTIC statistic{};
  if (count <= 0 || roads == nullptr || MEK_GetPathStatisticInfo(nullptr, &statistic, 1) <= 0) return kMidNoResult;
  try {
    Build(roads, count, statistic.length);
  } catch (const std::bad_alloc&) {
    midguide::FreeTmcStretches();  // no half-built stretch list stays for the views to read
    return kMidNoMemory;
  }
  *out = Held().list;
  return 0;
} EXPORT_GUARD(kMidNoMemory)

}  // extern "C"
