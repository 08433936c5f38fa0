// Traffic event prompts after each move of the car: the engine's events near
// the car and roughly in its direction, nearest first, each spoken once to
// the host's sound callback (kind 6). While guiding, only the events on the
// roads of the route that lie within the distance limit are spoken when any
// is found there.
#include <algorithm>
#include <array>
#include <new>
#include <vector>

#include "guidance_state.h"
#include "guide_road_match.h"
#include "guidemid/midevent_prompts.h"
#include "guidemid/midguide_services.h"
#include "guidemid/midparam.h"
#include "guidemid/midview_car.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_rtic.h"
#include "navi/mek_guide_records.h"
#include "navi/mek_map_records.h"
#include "navi/mek_rtic_records.h"

namespace {

constexpr MidParamId kGuidedLimitMainRoad = 0x607, kGuidedLimitOtherRoad = 0x608;
constexpr MidParamId kLimitMainRoad = 0x609, kLimitOtherRoad = 0x610;
constexpr MidParamId kPromptsSwitch = 0x612;
constexpr int32_t kPromptsOff = 2;
constexpr int32_t kOutOfMemory = 2;
constexpr int32_t kCarRoadRadius = 10;
constexpr int32_t kMainRoadClasses[] = {10, 11};
constexpr int32_t kWidestOffHeading = 90;
constexpr size_t kEventPromptSize = 260;

using PromptText = std::array<char, kEventPromptSize>;

struct PromptList {
  std::vector<PromptText> texts;
  int32_t eventCount = 0;
  int32_t engineResult = 0;
};

PromptList& Prompts() {
  static PromptList list;
  return list;
}

int32_t ReadParam(MidParamId id) {
  int32_t value = 0;
  return MidParam_Get(id, &value) == kMidParamDone ? value : 0;
}

// The angle from a to b folded into -180..180, so that headings either side
// of east compare as the few degrees they are apart.
int32_t AngleBetween(int32_t a, int32_t b) {
  int32_t d = (b - a) % 360;
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

bool OnMainRoad(int32_t x, int32_t y) {
  tagMEKBINDROAD* roads = nullptr;
  if (MEK_GetNearestRoad(kCarRoadRadius, &roads, x, y, 1) <= 0 || roads == nullptr) return false;
  return std::find(std::begin(kMainRoadClasses), std::end(kMainRoadClasses), roads[0].roadClass) !=
         std::end(kMainRoadClasses);
}

// The guide roads ahead that lie wholly within the limit.
int32_t RoadsWithin(const tagMEKGUIDEROAD* roads, int32_t count, int32_t limit) {
  int64_t sum = 0;
  int32_t walked = 0;
  while (walked < count && sum < limit) sum += roads[walked++].fromPrevious;
  return sum > limit ? walked - 1 : walked;
}

struct NearEvent {
  const tagMEKTMCEVENT* event;
  int32_t distance;
};

void Build(PromptList& list, const tagMEKTMCEVENT* events) {
  MidCarPosition car{};
  MidView_GetCarPosition(nullptr, &car);
  std::vector<NearEvent> near;
  near.reserve(static_cast<size_t>(list.eventCount));
  for (int32_t i = 0; i < list.eventCount; ++i) {
    near.push_back({&events[i], MEK_CalcDistance(car.x, car.y, events[i].x, events[i].y)});
  }
  // The engine's list keeps its order; equal distances keep theirs here.
  std::stable_sort(near.begin(), near.end(),
                   [](const NearEvent& a, const NearEvent& b) { return a.distance < b.distance; });

  const bool mainRoad = OnMainRoad(car.x, car.y);
  const bool guiding = MEK_GetParam(midguide::kEngineIsGuiding) == 1;
  int32_t limit = 0, routeRoads = 0;
  tagMEKGUIDEROAD* roads = nullptr;
  if (guiding) {
    limit = ReadParam(mainRoad ? kGuidedLimitMainRoad : kGuidedLimitOtherRoad);
    const int32_t count = MidGuide_GetRoadList(nullptr, &roads, midguide::kEveryGuidePoint);
    if (roads != nullptr) routeRoads = RoadsWithin(roads, count, limit);
  } else {
    limit = ReadParam(mainRoad ? kLimitMainRoad : kLimitOtherRoad);
  }

  // Room for every event first: an event is marked announced as it is taken,
  // so memory running out after that would lose it unspoken.
  std::vector<PromptText> onRoute, offRoute;
  onRoute.reserve(near.size());
  offRoute.reserve(near.size());
  for (const NearEvent& n : near) {
    const tagMEKTMCEVENT& event = *n.event;
    const int32_t offHeading = AngleBetween(car.heading, event.heading);
    if (offHeading < -kWidestOffHeading || offHeading > kWidestOffHeading || n.distance > limit) continue;
    if (MidTmcPrompt_MarkAnnounced(event.eventId) != 0) continue;
    const bool ahead = guiding && midguide::FindGuideRoad(roads, routeRoads, event.mesh, event.road) != nullptr;
    PromptText text{};
    std::copy_n(MidTmcPrompt_EventText(offHeading, n.distance, static_cast<int32_t>(event.kind), ahead ? 1 : 0),
                kEventPromptSize, text.begin());
    (ahead ? onRoute : offRoute).push_back(text);
  }
  list.texts = onRoute.empty() ? std::move(offRoute) : std::move(onRoute);
}

}  // namespace

extern "C" {

int32_t MidTmcPrompt_Build(void) {
  PromptList& list = Prompts();
  list.texts.clear();
  tagMEKTMCEVENT* events = nullptr;
  list.eventCount = 0;
  list.engineResult = MEK_GetEventInfo(&events, &list.eventCount);
  if (list.eventCount <= 0 || list.engineResult == 0 || events == nullptr) return 0;
  try {
    Build(list, events);
  } catch (const std::bad_alloc&) {
    // Out of memory: nothing is spoken and no half-built prompt list stays.
    list.texts.clear();
    return kOutOfMemory;
  }
  return 0;
}

void MidTmcPrompt_Announce(void) {
  if (ReadParam(kPromptsSwitch) == kPromptsOff || MidTmcPrompt_Build() != 0) return;
  const MidSoundFun sound = midguide::Guidance().sound;
  if (sound == nullptr) return;
  for (const PromptText& text : Prompts().texts) {
    if (text[0] != '\0') sound(text.data(), kQSpeechTraffic);
  }
}

void MidTmcPrompt_Cleanup(void) {
  Prompts() = PromptList{};
  MidTmcPrompt_Reset();
}

}  // extern "C"
