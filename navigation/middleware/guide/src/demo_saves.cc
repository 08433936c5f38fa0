// The settings the demonstrations save before they move the map and put
// back when they stop.
#include "demo_state.h"
#include "guidemid/midevent_prompts.h"
#include "guidemid/midsafe_services.h"
#include "guidemid/midview_fix_services.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine.h"
#include "navi/mek_loc_records.h"

namespace {

constexpr uint32_t kEngineFreeCamera = 85;

}  // namespace

namespace midguide {

// A stored 0 and a failed read give the same answer, so a caller cannot tell them apart.
int32_t ReadRegistry(MidParamId id) {
  int32_t value = 0;
  return MidParam_Get(id, &value) == kMidParamDone ? value : 0;
}

void WriteRegistry(MidParamId id, int32_t value) { MidParam_Set(id, &value); }

bool SwitchFreeCameraOff() {
  // The state is read before the switch, because the returned value is what tells the caller
  // whether to turn the camera on again.
  const bool on = MEK_GetParam(kEngineFreeCamera) != 0;
  if (on) QZMID_SetFreeCamera(0);
  return on;
}

void ResetDemoAlerts() {
  MidSafe_ResetCameraAlert();
  MidSafe_ResetUserAlert();
  MidTmcPrompt_Reset();
}

DemoCar MainViewCar() {
  const tagMEKLOCINFO* car = MidView_CarSlot();
  return car != nullptr ? DemoCar{car->x, car->y} : DemoCar{};
}

void MoveMapBackTo(const DemoCar& car) {
  // Only 0, 0 stands for no saved car; a point with just one zero coordinate still moves the map.
  if (car.x != 0 || car.y != 0) MEK_MoveMap(nullptr, midguide::kMoveMapToPoint, car.x, car.y);
}

}  // namespace midguide
