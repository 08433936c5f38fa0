// The alert states handed to the safety overlays.
#include "guidemid/midsafe_draw_services.h"
#include "midsafe_state.h"

namespace {

// Copies the camera and user alert states into one flat record, so the overlays can draw from a
// snapshot without touching the live state.
MidSafeShownPoint Shown(const midsafe::ShownAlert& alert) {
  return MidSafeShownPoint{alert.kind, alert.distance, alert.x, alert.y, alert.value, alert.shown};
}

}  // namespace

// The output is cleared before the two states are looked up, so if either is absent the caller
// gets 0 and an empty record, never a half-filled one.
int32_t MidSafe_GetDrawState(MidSafeDrawState* state) {
  if (state == nullptr) return 0;
  *state = MidSafeDrawState{};
  const midsafe::CameraAlertState* camera = midsafe::CameraState();
  const midsafe::UserAlertState* user = midsafe::UserState();
  if (camera == nullptr || user == nullptr) return 0;
  state->cameraEnabled = camera->enabled;
  state->camera = Shown(camera->camera);
  state->limit = Shown(camera->limit);
  state->sign = Shown(camera->sign);
  state->userEnabled = user->enabled;
  state->userFound = user->foundCount;
  state->userPending = user->pending;
  state->kindOneFlag = user->kindOneFlag;
  state->kindOnePoint = user->kindOnePoint;
  state->cameraKindFlag = user->cameraFlag;
  state->cameraKindPoint = user->cameraPoint;
  return 1;
}
