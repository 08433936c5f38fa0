// The model demo: the camera flies round a 3D landmark of "modeldemo.ini".
// Starting it saves the map mode, scale, elevation and camera settings, the
// two view settings it switches off and the car; stopping it puts them back.
#include <cstring>
#include <iterator>

#include "demo_state.h"
#include "draw3d/qre.h"
#include "guidemid/midevent_prompts.h"
#include "guidemid/middemo.h"
#include "guidemid/midjourney.h"
#include "guidemid/midguide_services.h"
#include "guidemid/midloc.h"
#include "guidemid/midparam.h"
#include "guidemid/midsafe_services.h"
#include "guidemid/midview.h"
#include "guidemid/midview_fix_services.h"
#include "guidemid/midview_services.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_map.h"
#include "navi/mek_loc_records.h"

namespace {

constexpr MidParamId kMapMode = 0x400, kRotation = 0x401, kElevation = 0x402, kScale = 0x403;
// Set for the demo as it runs: 0x40d, 0x40c, 0x409, 0x413 in that order.
constexpr MidParamId kDemoRegistryIds[] = {0x40d, 0x40c, 0x409, 0x413};
constexpr int32_t kDemoRegistryValues[] = {0, 0, 1, 0};
constexpr int32_t kViewSettingsOff[] = {13, 11};
constexpr int32_t k3dMapMode = 2;
constexpr int32_t kElevationAfterDemo = 5;
constexpr uint32_t kEngine3dData = 64, kEngineModelView = 79, kEngineFreeCamera = 85;
constexpr uint32_t kDrawingPlainLandmarks = 6;
constexpr int32_t kModelDemoKind = 1, kNoDemoKind = 0;
constexpr int32_t kMoveToPoint = 1;

struct ModelDemoState {
  bool running = false;
  int32_t demoRegistry[std::size(kDemoRegistryIds)] = {};
  int32_t mapMode = 0, scale = 0;
  int32_t engine3dData = 0;
  bool settingOff[std::size(kViewSettingsOff)] = {};
  bool freeCamera = false;
  int32_t carX = 0, carY = 0;
};

ModelDemoState g_model;

int32_t ReadRegistry(MidParamId id) {
  int32_t value = 0;
  return MidParam_Get(id, &value) == kMidParamDone ? value : 0;
}
void WriteRegistry(MidParamId id, int32_t value) { MidParam_Set(id, &value); }

void SaveAndSetRegistry(ModelDemoState& s) {
  for (size_t i = 0; i < std::size(kDemoRegistryIds); ++i) {
    s.demoRegistry[i] = ReadRegistry(kDemoRegistryIds[i]);
    WriteRegistry(kDemoRegistryIds[i], kDemoRegistryValues[i]);
  }
  s.mapMode = ReadRegistry(kMapMode);
  s.scale = ReadRegistry(kScale);
  s.engine3dData = static_cast<int32_t>(MEK_GetParam(kEngine3dData));
}

void SwitchSettingsOff(ModelDemoState& s) {
  for (size_t i = 0; i < std::size(kViewSettingsOff); ++i) {
    s.settingOff[i] = MidView_GetSetting(kViewSettingsOff[i]) == 1;
    if (s.settingOff[i]) MidView_SetSetting(kViewSettingsOff[i], 0);
  }
}

void SwitchSettingsBackOn(const ModelDemoState& s) {
  for (size_t i = std::size(kViewSettingsOff); i-- > 0;) {
    if (s.settingOff[i]) MidView_SetSetting(kViewSettingsOff[i], 1);
  }
}

void SaveCar(ModelDemoState& s) {
  const tagMEKLOCINFO* car = MidView_CarSlot();
  s.carX = car != nullptr ? car->x : 0;
  s.carY = car != nullptr ? car->y : 0;
}

}  // namespace

extern "C" {

int QZMID_StartModelDemo(const tagQMODELDEMO* model) {
  if (model == nullptr) return kMidBadArgument;
  char code[sizeof model->gridCode + 1] = {};
  std::memcpy(code, model->gridCode, sizeof model->gridCode);  // the host's code may fill its field
  int32_t x = 0, y = 0;
  if (MEK_SPCodeToWorld(&x, &y, code) != 1 || MEK_GetAdmincode(x, y) == 0) return kMidNoResult;
  ModelDemoState& s = g_model;
  if (s.running) QZMID_StopModelDemo();  // a second start keeps what the first saved
  s = ModelDemoState{};
  s.running = true;
  s.freeCamera = MEK_GetParam(kEngineFreeCamera) != 0;
  if (s.freeCamera) QZMID_SetFreeCamera(0);
  MidLoc_SetActive(0);
  MidSafe_ResetCameraAlert();
  MidSafe_ResetUserAlert();
  MidTmcPrompt_Reset();
  SaveAndSetRegistry(s);
  MidView_SetDemoActive(1);
  SwitchSettingsOff(s);
  WriteRegistry(kScale, model->scaleLevel);
  WriteRegistry(kMapMode, k3dMapMode);
  if (MEK_GetParam(kEngine3dData) != 1) MEK_SetParam(kEngine3dData, 1);
  WriteRegistry(kRotation, midguide::ModelRotation());
  WriteRegistry(kElevation, model->secondValue);
  MEK_SetParam(kEngineModelView, 1);
  QRE_SetParam(kDrawingPlainLandmarks, 0);
  SaveCar(s);
  MEK_MoveMap(nullptr, kMoveToPoint, x, y);
  MidView_SetDemoKind(kModelDemoKind);
  return 0;
}

int QZMID_StopModelDemo() {
  ModelDemoState& s = g_model;
  if (!s.running) return 0;  // nothing saved to put back
  SwitchSettingsBackOn(s);
  for (size_t i = 0; i < std::size(kDemoRegistryIds); ++i) WriteRegistry(kDemoRegistryIds[i], s.demoRegistry[i]);
  WriteRegistry(kScale, s.scale);
  WriteRegistry(kMapMode, s.mapMode);
  MEK_SetParam(kEngineModelView, 0);
  QRE_SetParam(kDrawingPlainLandmarks, 1);
  WriteRegistry(kElevation, kElevationAfterDemo);
  MEK_SetParam(kEngine3dData, s.engine3dData);
  if (s.carX != 0 || s.carY != 0) MEK_MoveMap(nullptr, kMoveToPoint, s.carX, s.carY);
  midguide::ResetModelRotation();
  MidView_SetDemoActive(0);
  MidLoc_SetActive(1);
  if (s.freeCamera) QZMID_SetFreeCamera(1);
  MidView_SetDemoKind(kNoDemoKind);
  s = ModelDemoState{};
  return 0;
}

int32_t MidDemo_GetVerticalOffset(void) { return 0; }

}  // extern "C"
