// Starting and stopping guidance, the maneuver ahead with its spoken prompt,
// the sound on request and the repeat of the last prompt.
#include <cstring>

#include "exportguard/export_guard.h"
#include "guidemid/midcfg.h"
#include "guidemid/midevent_prompts.h"
#include "guidemid/midguide.h"
#include "guidemid/midjourney.h"
#include "guidemid/midparam.h"
#include "guidemid/midsafe_services.h"
#include "guidemid/midtext_bounded.h"
#include "guidemid/midview.h"
#include "guidemid/midview_car.h"
#include "guidemid/midview_route_paths.h"
#include "guidance_state.h"
#include "hit_icons.h"
#include "journey_state.h"
#include "mapengine/mapengine_guide.h"
#include "planned_routes.h"
#include "route_handles.h"

namespace {

constexpr int32_t kArrivalManeuver = 99;
constexpr int32_t kFirstWaypointManeuver = 86;
constexpr int32_t kLastWaypointManeuver = 90;
constexpr int32_t kSoundTextSize = 512;

int32_t SpokenGuidanceOn() {
  // Speech counts as on when the setting cannot be read; the value is set again after a failed
  // read in case the call changed it.
  int32_t on = 1;
  if (MidParam_Get(kMidParamSpokenGuidance, &on) != kMidParamDone) on = 1;
  return on;
}

// Maneuver 88 lies in 86 to 90 and is announced as a waypoint, 99 has a kind of its own, and 12
// falls through to the plain maneuver kind.
tagQSPEACHTEXT PromptKind(int32_t maneuver) {
  if (maneuver == kArrivalManeuver) return kQSpeechManeuver99;
  if (maneuver >= kFirstWaypointManeuver && maneuver <= kLastWaypointManeuver) return kQSpeechWaypoint;
  return kQSpeechManeuver;
}

// The roads of the guided route (id and attribute), for the safety check.
int32_t RebuildRouteRoads() {
  tagMEKGUIDEROAD* roads = nullptr;
  // The list is marked dirty before it is asked for, so that roads of the route guided before are
  // not taken for those of the new one.
  MidGuide_MarkRoadListDirty();
  const int32_t count = MidGuide_GetRoadList(nullptr, &roads, midguide::kEveryGuidePoint);
  midguide::GuidanceState& g = midguide::Guidance();
  if (count <= 0 || roads == nullptr) return kMidEngineFailed;
  int32_t result = 0;
  try {
    g.routeRoads.clear();
    g.routeRoads.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) g.routeRoads.push_back({roads[i].guideRoadNo, roads[i].roadNo});
  } catch (...) {
    g.routeRoads.clear();  // the safety check never sees half the route's roads
    result = kMidNoMemory;
  }
  return result;
}

// Guidance learns where the car is now (nothing without a view's car).
void HandCarToGuidance() {
  MidCarPosition car{};
  MidView_GetCarPosition(nullptr, &car);
  if (car.x <= 0 || car.y <= 0) return;
  tagMEKLOCINFO location{};
  location.x = car.x;
  location.y = car.y;
  location.heading = car.heading;
  // No GPS fix goes with the position: the point is all zero, and only the view's car is handed
  // over.
  const tagMEKGPSPOINT gps{};
  MEK_GUIDE_SetLocInfo(&location, &gps);
}

int32_t FinishStart() {
  // The roads come first: when they cannot be had, the start reports that code and guidance is not
  // told the car's position.
  const int32_t roads = RebuildRouteRoads();
  if (roads != 0) return roads;
  HandCarToGuidance();
  return 0;
}

void FillManeuver(const tagMEKGUIDEINFO& info, tagQMANEUVERINFO* out) {
  tagMEKPATHSTATISTIC statistic{};
  MEK_GetPathStatisticInfo(nullptr, &statistic, 1);
  *out = tagQMANEUVERINFO{};
  // Keys count from 1, so maneuver point 0 gets key 1.
  out->key = info.maneuverPoint + 1;
  out->type = info.maneuver;
  out->roadLength = info.maneuverDistance;
  out->time = info.minutes;
  tagMEKROUTE* route = reinterpret_cast<tagMEKROUTE*>(MEK_GetCurrentGuideRoute());
  // This is the distance already driven: a route of 12000 with 4500 remaining gives 7500. Without
  // a current route it is 0.
  out->startDistance = route != nullptr ? route->statistic.length - info.remainingLength : 0;
  out->statistic21 = statistic.minutesAhead;
  out->x = info.maneuverX;
  out->y = info.maneuverY;
  // A missing name leaves the field empty, since the whole record was cleared above.
  if (info.currentRoadName != nullptr) {
    CopyBoundedGbkText(out->roadName, sizeof out->roadName, info.currentRoadName, 200);
  }
  if (info.nextRoadName != nullptr) {
    CopyBoundedGbkText(out->nextRoadName, sizeof out->nextRoadName, info.nextRoadName, 200);
  }
}

}  // namespace

namespace midguide {

GuidanceState& Guidance() {
  static GuidanceState state;
  return state;
}

int32_t CurrentLanguage() {
  int32_t language = 0;
  if (MidParam_Get(kMidParamLanguage, &language) != kMidParamDone) language = 0;
  return language;
}

}  // namespace midguide

extern "C" {

int QZMID_SetSoundCallback(const MidSoundCallback* callback) try {
  // A null callback also removes the one set before, although the answer is then kMidBadArgument.
  midguide::Guidance().sound = callback != nullptr ? callback->sound : nullptr;
  return callback == nullptr ? kMidBadArgument : 0;
} EXPORT_GUARD(kMidNoMemory)

int QZMID_SelectGuideRoute(int route) try {
  midguide::Guidance().selectedRoute = route;
  return 0;
} EXPORT_GUARD(kMidNoMemory)

int QZMID_StartGuidance() try {
  midguide::EmptyTurnIconCache();
  // The slots are noted before the engine call and compared after it, because confirming can free
  // routes whose handles are still kept. The comparison runs before the result is checked, so a
  // refused confirm also leaves no handle to a freed route.
  const midguide::SlotRoutes before = midguide::TakeSlotRoutes();
  const int confirmed = MEK_ConfirmCurRoute();
  midguide::ForgetFreedRoutes(before);
  if (confirmed == 0) return kMidEngineFailed;
  midguide::RouteKept(reinterpret_cast<tagMEKROUTE*>(MEK_GetCurrentGuideRoute()));  // the first slot holds it now
  MEK_GUIDE_UpdateTrafficInfo(MEK_GetCurrentGuideRoute());
  return FinishStart();
} EXPORT_GUARD(kMidNoMemory)

int QZMID_StartGuide(int route) try {
  midguide::EmptyTurnIconCache();
  const int guided = QZMID_GuideTheRoute(route);
  if (guided != 0) return guided;
  midguide::JourneyState& journey = midguide::Journey();
  tagMEKBINDROAD* destinations = nullptr;
  const int32_t count = MEK_GetDestinations(&destinations);
  // The copy stops at whichever is smaller, the engine's count or the journey's slots, so a longer
  // destination list cannot write past store.roads.
  for (int32_t i = 0; destinations != nullptr && i < count && i < kMidJourneySlots; ++i) {
    journey.store.roads[i] = destinations[i];
  }
  midguide::TakeRouteJourney(midguide::RouteOfHandle(route));
  return FinishStart();
} EXPORT_GUARD(kMidNoMemory)

int QZMID_StopGuide() try {
  midguide::GuidanceState& g = midguide::Guidance();
  // With the text emptied, QZMID_RepeatNaviSound has nothing to say after guidance has ended.
  g.repeat[0] = '\0';
  // The road names in this record are pointers to the engine's text, so they are dropped before
  // the engine stops. It also makes MidGuide_HasCurrentManeuver answer 0.
  g.info = tagMEKGUIDEINFO{};
  MidSafe_ResetCameraAlert();
  MidSafe_ResetUserAlert();
  MidTmcPrompt_Reset();
  MidView_SetSelectedIndex(-1);
  std::memset(midguide::Journey().routeList, 0, sizeof midguide::Journey().routeList);
  midguide::EmptyTurnIconCache();
  midguide::FreeRoadLists();
  midguide::FreeHighwayInfo();
  midguide::FreeCityList();
  midguide::FreeTmcStretches();
  midguide::FreeHitLists();
  g.routeRoads.clear();
  MidView_FreeRoutePaths();
  // The engine is stopped last, after the lists and paths drawn from its route have been let go.
  MEK_StopGuide();
  return 0;
} EXPORT_GUARD(kMidNoMemory)

int QZMID_StopGuidance() try {
  QZMID_StopGuide();
  // Unlike QZMID_StopGuide, this also clears the engine's guide route, so the slots are noted
  // first and the handles of freed routes forgotten afterwards, as in QZMID_StartGuidance.
  const midguide::SlotRoutes before = midguide::TakeSlotRoutes();
  const int cleared = MEK_ClearGuideRoute();
  midguide::ForgetFreedRoutes(before);
  return cleared != 0 ? 0 : kMidEngineFailed;
} EXPORT_GUARD(kMidNoMemory)

int QZMID_GetManeuverInfo(tagQMANEUVERINFO** info) try {
  midguide::GuidanceState& g = midguide::Guidance();
  // A prompt that was not spoken last time may still be here; without the clearing it could be
  // taken for a new one if the engine writes no text.
  if (g.promptText[0] != '\0') std::memset(g.promptText, 0, sizeof g.promptText);
  if (MEK_GetNavigateInfo(&g.info, &g.prompt, g.promptText, midguide::kPromptSize, 0) == 0) return kMidEngineFailed;
  if (SpokenGuidanceOn() == 1 && g.sound != nullptr && g.promptText[0] != '\0') {
    g.sound(g.promptText, PromptKind(g.info.maneuver));
    // Only a prompt that was really spoken is kept for the repeat; one held back by the switch or
    // a missing callback leaves the earlier text in place.
    CopyBoundedGbkText(g.repeat, g.promptText);
    if (MidCfg_IsProductVariant() != 0) g.repeatLanguage = midguide::CurrentLanguage();
    std::memset(g.promptText, 0, sizeof g.promptText);
  }
  FillManeuver(g.info, &g.maneuver);
  // The host gets a pointer into the shared state, which the next call overwrites. Passing null is
  // allowed for a caller that only wants the prompt spoken.
  if (info != nullptr) *info = &g.maneuver;
  return 0;
} EXPORT_GUARD(kMidNoMemory)

int QZMID_GetMultiManeuverInfo(tagQMANEUVERINFO* buffer, int capacity, int pairOnly, int* count) try {
  constexpr int kMostManeuvers = 3;
  // The count is zeroed before the arguments are checked, so each failing answer leaves the host
  // with 0 entries.
  if (count != nullptr) *count = 0;
  if (buffer == nullptr || count == nullptr || capacity < 1) return kMidBadArgument;
  // A capacity of 5 asks for 3, the size of the local array, and a capacity of 2 asks for 2.
  const int wanted = capacity < kMostManeuvers ? capacity : kMostManeuvers;
  tagMEKMANEUVER maneuvers[kMostManeuvers] = {};
  const int found = MEK_GetManeuvers(maneuvers, wanted, pairOnly);
  if (found <= 0) return kMidEngineNoData;
  // The engine's answer is limited again, so a count above the number asked for reads no further
  // than the entries it had room to fill.
  const int used = found < wanted ? found : wanted;
  for (int i = 0; i < used; ++i) {
    tagQMANEUVERINFO& entry = buffer[i];
    entry = tagQMANEUVERINFO{};
    entry.key = static_cast<int8_t>(maneuvers[i].code);  // value 1: the maneuver byte
    entry.type = maneuvers[i].distance;                  // value 2: the entry's first word
    // The engine's third and fourth words are the maneuver point: they go to
    // the entry's point, never one slot early into the statistic word and x,
    // which would hand the host a point of (y, 0).
    entry.x = maneuvers[i].x;
    entry.y = maneuvers[i].y;
    CopyBoundedGbkText(entry.nextRoadName, maneuvers[i].text);
  }
  *count = used;
  return 0;
} EXPORT_GUARD(kMidNoMemory)

int QZMID_SpeakNaviSound() try {
  char text[kSoundTextSize] = {};
  tagMEKVOICEPROMPT prompt{};
  if (MEK_GetNaviSound(&prompt, text) == 0 || text[0] == '\0') return kMidEngineNoData;
  midguide::GuidanceState& g = midguide::Guidance();
  // The text lives on the stack, so the callback must not keep the pointer. It is not stored for
  // the repeat either, which still holds the last maneuver prompt.
  if (g.sound != nullptr) g.sound(text, kQSpeechNaviSound);
  return 0;
} EXPORT_GUARD(kMidNoMemory)

int QZMID_RepeatNaviSound() try {
  midguide::GuidanceState& g = midguide::Guidance();
  if (SpokenGuidanceOn() != 1) {
    // The text is forgotten while speech is off, so switching it on again does not bring back an
    // old prompt.
    g.repeat[0] = '\0';
    return kMidEngineFailed;
  }
  // In the product variant a prompt spoken in one language is dropped once the host has changed to
  // another, rather than repeated in the old one.
  if (MidCfg_IsProductVariant() != 0 && g.repeatLanguage != midguide::CurrentLanguage()) g.repeat[0] = '\0';
  if (g.sound == nullptr || g.repeat[0] == '\0') return kMidEngineNoData;
  g.sound(g.repeat, kQSpeechRepeat);
  return 0;
} EXPORT_GUARD(kMidNoMemory)

void MidGuide_Reset(void) {
  // The sound callback, the repeat text and the route's roads outlive a reset; only
  // MidGuide_Cleanup replaces the whole state.
  midguide::GuidanceState& g = midguide::Guidance();
  g.info = tagMEKGUIDEINFO{};
  g.prompt = tagMEKVOICEPROMPT{};
  std::memset(g.promptText, 0, sizeof g.promptText);
  midguide::EmptyTurnIconCache();
  midguide::MeasureHitIcons();
}

void MidGuide_Cleanup(void) {
  // Guidance is stopped while the state is still whole, and only then is the state replaced, which
  // also drops the sound callback and the selected route.
  QZMID_StopGuidance();
  midguide::EmptyTurnIconCache();
  midguide::FreeRoadLists();
  midguide::Guidance() = midguide::GuidanceState{};
  MidGuide_ResetHostCallbacks();
}

}  // extern "C"
