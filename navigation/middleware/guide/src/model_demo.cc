// The model demo: the camera flies round a 3D landmark of "modeldemo.ini".
// Starting it saves the map mode, scale, elevation and camera settings, the
// two view settings it switches off and the car; stopping it puts them back.
#include <cstring>
#include <iterator>

#include "demo_state.h"
#include "draw3d/qre.h"
#include "exportguard/export_guard.h"
#include "guidemid/middemo.h"
#include "guidemid/midjourney.h"
#include "guidemid/midguide_services.h"
#include "guidemid/midloc.h"
#include "guidemid/midparam.h"
#include "guidemid/midview.h"
#include "guidemid/midview_services.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_map.h"

namespace {

using midguide::k3dMapMode;
using midguide::kDemoElevation;
using midguide::kDemoMapMode;
using midguide::kDemoRotation;
using midguide::kDemoScale;
using midguide::kEngine3dData;
using midguide::ReadRegistry;
using midguide::WriteRegistry;

// Set for the demo as it runs: 0x40d, 0x40c, 0x409, 0x413 in that order.
constexpr MidParamId kDemoRegistryIds[] = {0x40d, 0x40c, 0x409, 0x413};
// Paired by index with the ids above, so 0x409 is set to 1 and the other three to 0.
constexpr int32_t kDemoRegistryValues[] = {0, 0, 1, 0};
constexpr int32_t kViewSettingsOff[] = {13, 11};
// Stopping writes this fixed elevation; the state below has no field for an earlier one.
constexpr int32_t kElevationAfterDemo = 5;
constexpr uint32_t kEngineModelView = 79;
constexpr uint32_t kDrawingPlainLandmarks = 6;
constexpr int32_t kModelDemoKind = 1;

// What stopping needs to put things back. It holds meaningful values only while running is true,
// and is reset to its defaults at both start and stop.
struct ModelDemoState {
  bool running = false;
  int32_t demoRegistry[std::size(kDemoRegistryIds)] = {};
  int32_t mapMode = 0, scale = 0;
  int32_t engine3dData = 0;
  bool settingOff[std::size(kViewSettingsOff)] = {};
  bool freeCamera = false;
  midguide::DemoCar car;
};

ModelDemoState g_model;

// Each value is read before it is overwritten. Map mode, scale and the 3D data setting are only
// saved here, so this must run before the start writes its own.
void SaveAndSetRegistry(ModelDemoState& s) {
  for (size_t i = 0; i < std::size(kDemoRegistryIds); ++i) {
    s.demoRegistry[i] = ReadRegistry(kDemoRegistryIds[i]);
    WriteRegistry(kDemoRegistryIds[i], kDemoRegistryValues[i]);
  }
  s.mapMode = ReadRegistry(kDemoMapMode);
  s.scale = ReadRegistry(kDemoScale);
  s.engine3dData = static_cast<int32_t>(MEK_GetParam(kEngine3dData));
}

void SwitchSettingsOff(ModelDemoState& s) {
  for (size_t i = 0; i < std::size(kViewSettingsOff); ++i) {
    // Only a setting that was on is switched off and remembered, so one the user had off stays off
    // after the demo.
    s.settingOff[i] = MidView_GetSetting(kViewSettingsOff[i]) == 1;
    if (s.settingOff[i]) MidView_SetSetting(kViewSettingsOff[i], 0);
  }
}

void SwitchSettingsBackOn(const ModelDemoState& s) {
  // Runs in the reverse order of switching off. The test comes before the decrement, so the
  // unsigned index visits 1, then 0, and ends without being used after wrapping.
  for (size_t i = std::size(kViewSettingsOff); i-- > 0;) {
    if (s.settingOff[i]) MidView_SetSetting(kViewSettingsOff[i], 1);
  }
}

}  // namespace

extern "C" {

int QZMID_StartModelDemo(const tagQMODELDEMO* model) try {
  if (model == nullptr) return kMidBadArgument;
  // The extra zero byte terminates a code that fills the whole field.
  char code[sizeof model->gridCode + 1] = {};
  std::memcpy(code, model->gridCode, sizeof model->gridCode);  // the host's code may fill its field
  int32_t x = 0, y = 0;
  // Both checks come before any change, so an unusable code leaves the map, and a demo already
  // running, as they were.
  if (MEK_SPCodeToWorld(&x, &y, code) != 1 || MEK_GetAdmincode(x, y) == 0) return kMidNoResult;
  ModelDemoState& s = g_model;
  if (s.running) QZMID_StopModelDemo();  // a second start keeps what the first saved
  s = ModelDemoState{};
  s.running = true;
  s.freeCamera = midguide::SwitchFreeCameraOff();
  MidLoc_SetActive(0);
  midguide::ResetDemoAlerts();
  SaveAndSetRegistry(s);
  MidView_SetDemoActive(1);
  SwitchSettingsOff(s);
  WriteRegistry(kDemoScale, model->scaleLevel);
  WriteRegistry(kDemoMapMode, k3dMapMode);
  if (MEK_GetParam(kEngine3dData) != 1) MEK_SetParam(kEngine3dData, 1);
  WriteRegistry(kDemoRotation, midguide::ModelRotation());
  WriteRegistry(kDemoElevation, model->secondValue);
  MEK_SetParam(kEngineModelView, 1);
  QRE_SetParam(kDrawingPlainLandmarks, 0);
  // The car has to be recorded before the map moves to the landmark; stopping moves the map back
  // to it.
  s.car = midguide::MainViewCar();
  MEK_MoveMap(nullptr, midguide::kMoveMapToPoint, x, y);
  MidView_SetDemoKind(kModelDemoKind);
  return 0;
} EXPORT_GUARD(kMidNoResult)

int QZMID_StopModelDemo() try {
  // Works from the saved state alone, so the state may be cleared only as the last step. Clearing
  // it also resets running, which makes a repeated stop return early.
  ModelDemoState& s = g_model;
  if (!s.running) return 0;  // nothing saved to put back
  SwitchSettingsBackOn(s);
  for (size_t i = 0; i < std::size(kDemoRegistryIds); ++i) WriteRegistry(kDemoRegistryIds[i], s.demoRegistry[i]);
  WriteRegistry(kDemoScale, s.scale);
  WriteRegistry(kDemoMapMode, s.mapMode);
  MEK_SetParam(kEngineModelView, 0);
  QRE_SetParam(kDrawingPlainLandmarks, 1);
  WriteRegistry(kDemoElevation, kElevationAfterDemo);
  MEK_SetParam(kEngine3dData, s.engine3dData);
  midguide::MoveMapBackTo(s.car);
  midguide::ResetModelRotation();
  MidView_SetDemoActive(0);
  MidLoc_SetActive(1);
  // The free camera returns only if the start found it to switch off, and only after the demo flag
  // is cleared and location is active again.
  if (s.freeCamera) QZMID_SetFreeCamera(1);
  MidView_SetDemoKind(midguide::kNoDemoKind);
  s = ModelDemoState{};
  return 0;
} EXPORT_GUARD(kMidEngineFailed)

int32_t MidDemo_GetVerticalOffset(void) { return 0; }

}  // extern "C"
