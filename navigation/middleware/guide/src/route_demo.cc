// The route demo: a journey of "routedemo.ini" replaces the user's journey
// and sets the map as the journey asks; stopping it puts back the map
// settings, the car, the free camera and the journey the user had.
#include <algorithm>
#include <iterator>

#include "demo_files.h"
#include "demo_state.h"
#include "exportguard/export_guard.h"
#include "guidance_state.h"
#include "guidemid/middemo.h"
#include "guidemid/midguide.h"
#include "guidemid/midjourney.h"
#include "guidemid/midloc.h"
#include "guidemid/midtext_bounded.h"
#include "guidemid/midview.h"
#include "guidemid/midview_startup.h"
#include "journey_state.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_map.h"

namespace {

using midguide::ReadRegistry;
using midguide::WriteRegistry;

constexpr uint32_t kEngineMapMode = 3, kEngineCalcOption = 46;
constexpr int32_t kMoveSettle = 2;
constexpr int32_t kCameraPitch = 1;
constexpr int32_t kRouteDemoKind = 2;
// The camera's pitch for each elevation level a journey may give.
constexpr int32_t kElevationPitch[] = {40, 30, 22, 20, 18, 16, 14, 12, 8, 0};

// What the loaded route demo took over, to be put back.
struct RouteDemoSaves {
  bool loaded = false;
  int32_t mapMode = 0, rotation = 0, elevation = 0, scale = 0;
  int32_t engine3dData = 0;
  midguide::DemoCar car;
  bool freeCamera = false;
  MidJourneyStore journey{};
};

RouteDemoSaves g_saves;

int32_t ElevationLevel(int32_t level) {
  return std::clamp(level, 0, static_cast<int32_t>(std::size(kElevationPitch)) - 1);
}

void PitchCameraTo(int32_t elevationLevel) {
  MEK_SetMapMovieAngle(kCameraPitch, kElevationPitch[ElevationLevel(elevationLevel)], 0, 1.0,
                       MEK_GetMainMapObject());
}

void SaveMapSettings(RouteDemoSaves& s) {
  s.mapMode = ReadRegistry(midguide::kDemoMapMode);
  s.rotation = ReadRegistry(midguide::kDemoRotation);
  s.elevation = ReadRegistry(midguide::kDemoElevation);
  s.scale = ReadRegistry(midguide::kDemoScale);
  s.engine3dData = static_cast<int32_t>(MEK_GetParam(midguide::kEngine3dData));
}

void SetJourneyMap(const midguide::DemoJourney& journey, const RouteDemoSaves& s) {
  WriteRegistry(midguide::kDemoScale, journey.scaleLevel);
  WriteRegistry(midguide::kDemoMapMode, journey.mapMode);
  if (journey.mapMode == midguide::k3dMapMode) {
    MEK_SetParam(midguide::kEngine3dData, 1);
    PitchCameraTo(journey.elevation);
    WriteRegistry(midguide::kDemoElevation, ElevationLevel(journey.elevation));
  } else {
    MEK_SetParam(midguide::kEngine3dData, s.engine3dData);
  }
}

void RestoreMapSettings(const RouteDemoSaves& s) {
  if (s.mapMode == midguide::k3dMapMode) {
    WriteRegistry(midguide::kDemoScale, s.scale);
    WriteRegistry(midguide::kDemoMapMode, s.mapMode);
    WriteRegistry(midguide::kDemoElevation, s.elevation);
    MEK_SetParam(midguide::kEngine3dData, s.engine3dData);
    WriteRegistry(midguide::kDemoRotation, s.rotation);
    PitchCameraTo(s.elevation);
    return;
  }
  // The camera is pitched in the 3D mode, before the saved mode leaves it.
  MEK_SetParam(kEngineMapMode, midguide::k3dMapMode);
  PitchCameraTo(s.elevation);
  WriteRegistry(midguide::kDemoScale, s.scale);
  WriteRegistry(midguide::kDemoMapMode, s.mapMode);
  WriteRegistry(midguide::kDemoRotation, s.rotation);
  WriteRegistry(midguide::kDemoElevation, s.elevation);
  MEK_SetParam(midguide::kEngine3dData, s.engine3dData);
}

// Sets every point of the journey that has a code; how many were set.
int32_t SetJourneyPoints(const midguide::DemoJourney& journey) {
  const int32_t language = midguide::RegistryLanguage();
  int32_t set = 0;
  for (int32_t slot = 0; slot < midguide::kDemoJourneyPoints; ++slot) {
    const midguide::DemoPoint& point = journey.points[slot];
    int32_t x = 0, y = 0;
    if (point.code[0] == '\0' || MEK_SPCodeToWorld(&x, &y, point.code) != 1) continue;
    tagQPOI poi{};
    poi.x = x;
    poi.y = y;
    CopyBoundedGbkText(poi.firstText, point.name.text[language]);
    if (QZMID_AddJourneyPoint(slot, &poi) == 0) ++set;
  }
  return set;
}

}  // namespace

namespace midguide {

void ResetRouteDemo() { g_saves = RouteDemoSaves{}; }

}  // namespace midguide

extern "C" {

int QZMID_LoadDemoJourney(int row) try {
  const midguide::DemoJourney* journey = midguide::DemoJourneyAt(row);
  if (journey == nullptr) return kMidBadArgument;
  int32_t startX = 0, startY = 0;
  if (MEK_SPCodeToWorld(&startX, &startY, journey->points[0].code) != 1 || MEK_GetAdmincode(startX, startY) == 0) {
    return kMidNoResult;
  }
  midguide::ResetDemoAlerts();
  midguide::JourneyState& journeyState = midguide::Journey();
  const MidJourneyStore before = journeyState.store;
  QZMID_ClearJourneyPoint();
  if (MEK_GetParam(midguide::kEngineIsGuiding) > 0) QZMID_StopGuidance();
  if (SetJourneyPoints(*journey) < 2) {
    journeyState.store = before;
    return kMidEngineFailed;
  }
  RouteDemoSaves& s = g_saves;
  if (!s.loaded) {  // a second journey keeps what the first one saved
    s.loaded = true;
    s.journey = before;
    s.freeCamera = midguide::SwitchFreeCameraOff();
    SaveMapSettings(s);
    s.car = midguide::MainViewCar();
  }
  MidLoc_SetActive(0);
  MidView_SetDemoActive(1);
  SetJourneyMap(*journey, s);
  MEK_SetParam(kEngineCalcOption, journey->calcOption);
  MEK_MoveMap(nullptr, midguide::kMoveMapToPoint, startX, startY);
  MEK_MoveMap(nullptr, kMoveSettle, 0, 0);
  MidView_SetDemoKind(kRouteDemoKind);
  journeyState.keepOutOfHistory = 1;
  return 0;
} EXPORT_GUARD(kMidEngineFailed)

int QZMID_StopRouteDemo() try {
  RouteDemoSaves& s = g_saves;
  if (!s.loaded) return 0;  // nothing saved to put back
  RestoreMapSettings(s);
  midguide::MoveMapBackTo(s.car);
  MidView_SetDemoActive(0);
  midguide::ResetDemoAlerts();
  midguide::Journey().store = s.journey;
  if (s.freeCamera) QZMID_SetFreeCamera(1);
  MidView_SetDemoKind(midguide::kNoDemoKind);
  s = RouteDemoSaves{};
  return 0;
} EXPORT_GUARD(kMidEngineFailed)

}  // extern "C"
