// The demonstrations: the simulated drive along the guided route, the demo
// journeys of "routedemo.ini" and the model list of "modeldemo.ini".
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "demo_files.h"
#include "demo_state.h"
#include "exportguard/export_guard.h"
#include "guidance_state.h"
#include "guidemid/midcfg.h"
#include "guidemid/middemo.h"
#include "guidemid/midguide_services.h"
#include "guidemid/midevent_prompts.h"
#include "guidemid/midguide.h"
#include "guidemid/midjourney.h"
#include "guidemid/midloc.h"
#include "guidemid/midparam.h"
#include "guidemid/midsafe_services.h"
#include "guidemid/midsys.h"
#include "guidemid/midtext_bounded.h"
#include "guidemid/midview_car.h"
#include "guidemid/midview_fix_services.h"
#include "journey_state.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_sim.h"

namespace {

constexpr int32_t kNoPosition = 10;
constexpr uint32_t kEngineNameLanguage = 34;
constexpr int32_t kModelRotationStep = 2;
constexpr int32_t kSafetyRangeAhead = 500;  // metres of the guided route searched each step
constexpr long kMaxDemoFileBytes = 1 << 20;  // far above any demo file

// The lists handed to the host point into these vectors: journeyList into journeyEntries, each
// group into its vector of groupModels. They must therefore stay unchanged until the next call
// that rebuilds them or until clean-up.
struct DemoState {
  bool journeysRead = false;
  std::vector<midguide::DemoJourney> journeys;
  std::vector<tagQDEMOJOURNEY> journeyEntries;
  tagQDEMOJOURNEYLIST journeyList{};
  bool modelsRead = false;
  std::vector<midguide::DemoCategory> categories;
  std::vector<tagQDEMOMODELGROUP> groups;
  std::vector<std::vector<tagQMODELDEMO>> groupModels;
  int32_t rotation = 0;
};

DemoState& Demo() {
  static DemoState state;
  return state;
}

// The bytes of a file of the resource folder (empty when it cannot be read).
std::vector<uint8_t> ReadResource(const char* name) {
  char path[kMidPathSize];
  MidSys_Sprintf(path, sizeof path, "%s%s", MidCfg_GetResPath(), name);
  const MidSysStream file(MidSys_Fopen(path, "r"));
  if (file == nullptr) return {};
  std::vector<uint8_t> bytes;
  const long size = MidSys_FileSize(file.get());
  // An empty file or one above 1048576 bytes gives the same empty result as a file that cannot be
  // opened.
  if (size > 0 && size <= kMaxDemoFileBytes) {
    bytes.resize(static_cast<size_t>(size));
    // Any result but 1 drops the whole buffer, so a parser does not get a partly filled text.
    if (MidSys_Fread(bytes.data(), static_cast<int32_t>(size), file.get()) != 1) bytes.clear();
  }
  return bytes;
}

// The alerts of the road nearest to the car the view shows once the
// simulation has let go of it.
void SearchAlertsAtCar() {
  MidCarPosition car{};
  MidView_GetCarPosition(nullptr, &car);
  tagMEKBINDROAD* roads = nullptr;
  // Without a usable road the function returns before the search, so no new search is started.
  if (MEK_GetNearestRoad(kSafetyRangeAhead, &roads, car.x, car.y, 1) < 1 || roads == nullptr || roads[0].roadId < 0) {
    return;
  }
  const int32_t link[] = {roads[0].meshNo, roads[0].roadId};
  MidSafe_SearchAhead(1, link);
}

// The result indexes the text array of a DemoName, so any value but 1 and 2 falls back to 0.
int32_t Language(int32_t value) { return value == 1 || value == 2 ? value : 0; }

int32_t EngineLanguage() { return Language(static_cast<int32_t>(MEK_GetParam(kEngineNameLanguage))); }

}  // namespace

namespace midguide {

int32_t RegistryLanguage() {
  int32_t language = 0;
  if (MidParam_Get(kMidParamLanguage, &language) != kMidParamDone) language = 0;
  return Language(language);
}

// Journeys are parsed by the first QZMID_GetDemoJourneyList, so before that call every index gives
// null. The pointer leads into the stored vector and ends with MidDemo_Cleanup.
const DemoJourney* DemoJourneyAt(int32_t index) {
  const std::vector<DemoJourney>& journeys = Demo().journeys;
  return index >= 0 && static_cast<size_t>(index) < journeys.size() ? &journeys[static_cast<size_t>(index)] : nullptr;
}

int32_t ModelRotation() { return Demo().rotation; }
void ResetModelRotation() { Demo().rotation = 0; }

}  // namespace midguide

extern "C" {

int QZMID_GetDemoJourneyList(tagQDEMOJOURNEYLIST** list) try {
  if (list == nullptr) return kMidBadArgument;
  *list = nullptr;
  DemoState& d = Demo();
  if (!d.journeysRead) {
    // Set before the read, so the file is tried once until clean-up. If it holds too many
    // journeys, the first call returns kMidNoResult, while the next one returns 0 with those
    // parsed up to the limit.
    d.journeysRead = true;
    const std::vector<uint8_t> text = ReadResource("routedemo.ini");
    int32_t result = 0;
    d.journeys = midguide::ParseDemoJourneys(text.data(), text.size(), &result);
    if (text.empty() || result != 0) return kMidNoResult;  // later requests get what was read
  }
  const int32_t language = EngineLanguage();
  d.journeyEntries.clear();
  for (size_t i = 0; i < d.journeys.size(); ++i) {
    tagQDEMOJOURNEY entry{};
    CopyBoundedGbkText(entry.name, d.journeys[i].name.text[language]);
    // The entry's value is its index in the journeys vector, the number DemoJourneyAt takes.
    entry.value = static_cast<int32_t>(i);
    for (int32_t k = 0; k < midguide::kDemoJourneyPoints; ++k) {
      const midguide::DemoPoint& point = d.journeys[i].points[k];
      tagQCOORD& at = entry.points[k];
      // A point without a code, or with one the engine cannot convert, becomes 0,0 but keeps its
      // place, so the later points do not shift.
      if (point.code[0] == '\0' || MEK_SPCodeToWorld(&at.x, &at.y, point.code) != 1) at = tagQCOORD{};
    }
    d.journeyEntries.push_back(entry);
  }
  // Taken only after the last push_back, since a growing vector would move the entries and leave
  // the pointer dangling.
  d.journeyList = {static_cast<int32_t>(d.journeyEntries.size()), d.journeyEntries.data()};
  *list = &d.journeyList;
  return 0;
} EXPORT_GUARD(kMidEngineFailed)

int QZMID_StartDemo() try {
  if (MEK_StartSimulate() != 1) return kMidEngineNoData;
  // The first step runs at once with tick 0, so the car is placed before the host's first tick.
  // Positioning is switched off only if that step succeeds.
  const int result = QZMID_Demoing(0);
  if (result == 0) MidLoc_SetActive(0);  // the receiver's fixes would move the car back
  return result;
} EXPORT_GUARD(kMidEngineNoData)

// The map, guidance, the view and the GPS record's course all take the
// simulated heading as it comes, in whole degrees.
int QZMID_Demoing(int tick) try {
  tagMEKLOCINFO car{};
  // When the simulation yields no position, nothing is updated and the host gets kNoPosition.
  // Otherwise the same car record goes to the map, guidance and the view, and only then do the
  // alert checks run.
  if (MEK_Simulating(&car, tick) != 1) return kNoPosition;
  MEK_MAP_SetLocInfo(&car, MEK_GetMainMapObject());
  tagQGPSDATA fix{};
  fix.x = car.x;
  fix.y = car.y;
  fix.course = car.heading;
  const tagMEKGPSPOINT gps = midloc::EngineGpsPoint(fix);
  MEK_GUIDE_SetLocInfo(&car, &gps);
  MidView_StoreCarPosition(&car);
  MidLoc_SetLastTick(tick);
  // With a guided route the alerts are looked for along its next 500 metres; without one the
  // search gets no road list.
  if (MidGuide_HasRouteRoads() != 0) {
    MidSafe_CheckRouteAhead(kSafetyRangeAhead);
  } else {
    MidSafe_SearchAhead(0, nullptr);
  }
  MidSafe_CheckUserPoints();
  MidSafe_PlayAlertSound();
  MidTmcPrompt_Announce();
  midguide::WriteNmeaLogStep();
  return 0;
} EXPORT_GUARD(kNoPosition)

int QZMID_ContinueDemo(int) try {
  // Any nonzero answer counts as success here, whereas starting, stepping and ending the
  // simulation demand exactly 1. The argument is unused.
  return MEK_ContinueSimulate() != 0 ? 0 : kMidEngineFailed;
} EXPORT_GUARD(kMidEngineFailed)

int QZMID_StopDemo() try {
  // If the simulation does not end, the function leaves at once: positioning, the alerts and the
  // log stay as they were.
  if (MEK_EndSimulate() != 1) return kNoPosition;
  MidLoc_SetActive(1);
  midguide::ResetDemoAlerts();
  SearchAlertsAtCar();
  midguide::CloseNmeaLog();
  return 0;
} EXPORT_GUARD(kNoPosition)

int QZMID_GetDemoModelList(tagQDEMOMODELGROUP** groups, int* count) try {
  if (groups == nullptr || count == nullptr) return kMidBadArgument;
  *groups = nullptr;
  *count = 0;
  DemoState& d = Demo();
  if (!d.modelsRead) {
    // As with the journeys, the file is read once until clean-up. A missing file is no error here:
    // the call returns 0 with a null list and a count of 0.
    d.modelsRead = true;
    const std::vector<uint8_t> text = ReadResource("modeldemo.ini");
    d.categories = midguide::ParseDemoModels(text.data(), text.size());
  }
  const int32_t language = EngineLanguage();
  d.groups.clear();
  // Replaces the model arrays of the previous call, so group records the host still holds from it
  // are no longer valid.
  d.groupModels.assign(d.categories.size(), {});
  for (size_t i = 0; i < d.categories.size(); ++i) {
    for (const midguide::DemoModel& model : d.categories[i].models) {
      tagQMODELDEMO entry{};
      CopyBoundedGbkText(entry.name, model.name.text[language]);
      CopyBoundedText(entry.gridCode, model.code);
      entry.scaleLevel = model.scaleLevel;
      // The host's record has no named fields for these: secondValue carries the elevation and
      // thirdValue the radius.
      entry.secondValue = model.elevation;
      entry.thirdValue = model.radius;
      d.groupModels[i].push_back(entry);
    }
    tagQDEMOMODELGROUP group{};
    CopyBoundedGbkText(group.name, d.categories[i].name.text[language]);
    group.modelCount = static_cast<int32_t>(d.groupModels[i].size());
    // Read after the inner loop has added the last model, because push_back may move the array.
    group.models = d.groupModels[i].data();
    d.groups.push_back(group);
  }
  *groups = d.groups.empty() ? nullptr : d.groups.data();
  *count = static_cast<int>(d.groups.size());
  return 0;
} EXPORT_GUARD(kMidEngineFailed)

int QZMID_ModelDemoing() try {
  DemoState& d = Demo();
  d.rotation = (d.rotation + kModelRotationStep) % 360;
  // Zero is skipped, so the sequence runs 356, 358, 2, 4: 358 + 2 gives 360, which wraps to 0 and
  // is raised to 2.
  if (d.rotation == 0) d.rotation = kModelRotationStep;
  MidParam_Set(kMidParamRotation, &d.rotation);
  return 0;
} EXPORT_GUARD(kMidEngineFailed)

void MidDemo_Cleanup(void) {
  midguide::CloseNmeaLog();
  midguide::ResetRouteDemo();
  // Frees everything the lists point to, so host pointers from them end here. The read flags
  // return to false, and the next request reads the files again.
  Demo() = DemoState{};
}

}  // extern "C"
