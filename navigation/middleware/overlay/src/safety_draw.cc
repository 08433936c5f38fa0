// The frame's safety overlays: what the last two searches left to show,
// drawn through the alert and user point signs.
#include "guidemid/midoverlay_safety.h"
#include "guidemid/midsafe_draw_services.h"
#include "guidemid/midview.h"
#include "guidemid/midview_services.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine_wrn.h"
#include "safety_signs.h"

namespace {

using namespace midoverlay;

// Chooses which safety signs a frame gets and hands them to the alert and user point drawing
// functions. Each entry point fetches the draw state anew, so nothing is carried from one call to
// the next. The two alert entry points pass through AlertsDrawn, while the user points have their
// own checks. Where several findings are present, the first one tested wins: the camera before the
// limit, and the kind-one point before the camera-kind point.
constexpr MidParamId kParamOverlaysOff = 0x417;
constexpr int32_t kSettingAlertsDrawn = 22;
constexpr int32_t kMarkScaleLevels = 3;  // the camera-kind point tries its mark below this level
constexpr int32_t kActive = 1;

bool OverlaysOff() { return MidView_ParamWord(kParamOverlaysOff) == 1; }

// The state is filled partway through the chain, after the switch and the setting have passed, so
// callers may read it only when this returns true.
bool AlertsDrawn(MidSafeDrawState* state) {
  return !OverlaysOff() && MidView_GetSetting(kSettingAlertsDrawn) > 0 && MidSafe_GetDrawState(state) == 1 &&
         state->cameraEnabled == 1 && MidView_ParamWord(kParamAlertsShown) == 1;
}

// Only the low byte of the type counts: 0x0105 is kind 5.
int32_t KindOf(const tagMEKUSERSAFEPOINT& point) { return point.type & 0xFF; }

// The user point the search kept, found again among the engine's points;
// its place in the engine's list, or -1.
int32_t FindUserPoint(const tagMEKUSERSAFEPOINT& kept) {
  int32_t count = 0;
  tagMEKUSERSAFEPOINT* points = nullptr;
  if (MEK_WRN_GetUserData(&count, &points, 0) != 1 || points == nullptr) return -1;
  for (int32_t i = 0; i < count; ++i) {
    // The first match wins when two points share position and kind. The index counts from 0 and
    // becomes the number drawn on the marker.
    if (points[i].x == kept.x && points[i].y == kept.y && KindOf(points[i]) == KindOf(kept)) return i;
  }
  return -1;
}

void DrawMarkOrPoint(tagMEKMAPOBJECT* mapObject, const tagMEKUSERSAFEPOINT& point, int32_t number) {
  const MidViewState* view = MidView_Current();
  const int32_t kind = KindOf(point);
  // The mark returns 0 when it drew nothing, for example off the frame, and the numbered marker is
  // then tried instead. The view is used without a null check, so the caller must have made one.
  if (MidIcon_DrawUserSafeMark(mapObject, view->frameBitmap, point.speedLimit, point.x, point.y, kind) == 0) {
    MidIcon_DrawUserSafePoint(mapObject, number, point.x, point.y, kind);
  }
}

}  // namespace

extern "C" {

void MidSafe_DrawAlert(tagMEKMAPOBJECT* mapObject) {
  MidSafeDrawState state{};
  if (!AlertsDrawn(&state)) return;
  const MidSafeShownPoint& camera = state.camera;
  if (camera.shown != 0) {
    MidIcon_DrawAlertPoint(mapObject, 0, kActive, camera.kind, camera.x, camera.y);
    MidIcon_DrawAlertBadge(mapObject, 0, kActive, 0, camera.kind, camera.x, camera.y, camera.distance);
    // A shown camera ends the call even if its badge drew nothing, so the limit never shares the
    // sign area with it.
    return;
  }
  const MidSafeShownPoint& limit = state.limit;
  // Only a result of 0 leads on to the value sign: a limit of 3 gives 3 / 5 = 0 and has no limit
  // picture.
  if (limit.shown != 0 && MidIcon_DrawAlertLimit(mapObject, 0, limit.kind, limit.value, 0) == 0) {
    MidIcon_DrawAlertValue(mapObject, limit.value, limit.kind);
  }
}

void MidSafe_DrawAlertSign(tagMEKMAPOBJECT* mapObject) {
  MidSafeDrawState state{};
  if (!AlertsDrawn(&state) || state.sign.shown == 0) return;
  MidIcon_DrawAlertSign(mapObject, 0, kActive, state.sign.kind, state.sign.x, state.sign.y);
}

void MidSafe_DrawUserPoints(tagMEKMAPOBJECT* mapObject) {
  MidSafeDrawState state{};
  if (OverlaysOff() || MidView_Current() == nullptr || MidSafe_GetDrawState(&state) != 1) return;
  if (state.userEnabled != 1 || state.userFound <= 0) return;
  if (state.kindOneFlag != 0) {
    const int32_t number = FindUserPoint(state.kindOnePoint);
    // If the kept point is no longer in the engine's list nothing is drawn, and the camera-kind
    // point is not tried in its place.
    if (number < 0) return;
    MidIcon_DrawUserSafeCenter(mapObject, 0, kActive, 1);
    DrawMarkOrPoint(mapObject, state.kindOnePoint, number);
  } else if (state.cameraKindFlag != 0) {
    const int32_t number = FindUserPoint(state.cameraKindPoint);
    if (number < 0) return;
    MidIcon_DrawUserSafeBadge(mapObject, 0, kActive, KindOf(state.cameraKindPoint));
    // At levels 0 to 2 the speed-limit mark is tried first; from level 3 on the numbered marker is
    // used directly.
    if (MidView_Current()->scaleLevel < kMarkScaleLevels) {
      DrawMarkOrPoint(mapObject, state.cameraKindPoint, number);
    } else {
      MidIcon_DrawUserSafePoint(mapObject, number, state.cameraKindPoint.x, state.cameraKindPoint.y,
                                KindOf(state.cameraKindPoint));
    }
  }
}

}  // extern "C"
