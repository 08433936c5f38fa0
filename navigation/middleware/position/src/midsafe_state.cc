// The alert states, their start-up, clean-up and resets, the getters of the
// pending alerts and the host's callback.
#include "midsafe_state.h"

#include <cstring>
#include <iterator>
#include <memory>

#include "exportguard/export_guard.h"
#include "guidemid/midparam.h"
#include "guidemid/midtext_bounded.h"
#include "guidemid/midview_fix_services.h"
#include "guidemid/midloc.h"
#include "mapengine/mapengine_wrn.h"
#include "midsafe_user_list.h"
#include "navi/bridge_records.h"
#include "navi/mek_loc_records.h"

namespace midsafe {
namespace {

constexpr MidParamId kCameraPromptOn = 0xf03;
constexpr MidParamId kUserPromptOn = 0xf06;
constexpr MidParamId kFixedSpeed = 0x800;
constexpr MidParamId kFixedSpeedStep = 0x801;
// Chosen by parameter 0x801: step 2 gives 100, and a step outside 0 to 3 gives speed 0.
constexpr int32_t kFixedSpeeds[] = {60, 80, 100, 160};

std::unique_ptr<UserAlertState> g_user;
std::unique_ptr<CameraAlertState> g_camera;
MidSafeCallback g_callback = nullptr;

// A non-zero parameter 0x800 replaces the receiver's speed with one from the table.
int32_t SearchSpeed() {
  if (ReadParam(kFixedSpeed) == 0) {
    tagQGPSINFO gps{};
    QZMID_GetGpsInfo(&gps);
    return gps.speed;
  }
  const int32_t step = ReadParam(kFixedSpeedStep);
  return step >= 0 && step < int32_t(std::size(kFixedSpeeds)) ? kFixedSpeeds[step] : 0;
}

// Copies the whole kMidSafeTextSize bytes whatever the text's length, so the caller's buffer must
// be at least that large. Either pointer may be null.
int32_t GiveAlert(const char* kept, char* text, MidSafeAlert* alert, const MidSafeAlert& now) {
  if (text != nullptr) std::memcpy(text, kept, kMidSafeTextSize);
  if (alert != nullptr) *alert = now;
  return kMidSafeTaken;
}

int32_t GiveNothing(char* text, MidSafeAlert* alert) {
  if (text != nullptr) text[0] = '\0';
  if (alert != nullptr) *alert = MidSafeAlert{};
  return kMidSafeNothing;
}

}  // namespace

UserAlertState* UserState() { return g_user.get(); }
CameraAlertState* CameraState() { return g_camera.get(); }
MidSafeCallback Callback() { return g_callback; }

// The length includes the terminator, so the text must already be terminated.
void KeepText(char (&kept)[kMidSafeTextSize], const char* text) {
  CopyBoundedGbkText(kept, sizeof kept, text, std::strlen(text) + 1);
}

CarAtSearch CarForSearch() {
  const tagMEKLOCINFO* slot = MidView_CarSlot();
  // Copied once so that heading and position come from one record; a null slot gives a car of
  // zeros.
  const tagMEKLOCINFO car = slot != nullptr ? *slot : tagMEKLOCINFO{};
  const auto speed = static_cast<uint32_t>(SearchSpeed()) & 0xFFFFu;
  const auto heading = static_cast<uint32_t>(static_cast<uint16_t>(car.heading));
  // Speed 60 and heading 90 give 0x003C005A. Both parts are cut to 16 bits first, so neither can
  // spill into the other.
  return CarAtSearch{speed << 16 | heading, car.x, car.y};
}

// Kinds 4, 5, 28 and 29 have a bit each, while signs and limits share one per group: kind 30 gives
// 0x20 and kind 110 gives 0x01. The result 0 means the kind has no switch.
int32_t SwitchBitOf(int32_t kind) {
  switch (kind) {
    case 4: return 0x02;
    case 5: return 0x04;
    case 28: return 0x08;
    case 29: return 0x10;
    default: break;
  }
  if (IsSignKind(kind)) return 0x20;
  if (IsLimitKind(kind)) return kSwitchLimit;
  return 0;
}
bool IsCameraKind(int32_t kind) { return kind == 4 || kind == 5 || kind == 28 || kind == 29; }
// The gap at 28 and 29 belongs to the cameras, which keeps the three groups apart.
bool IsSignKind(int32_t kind) { return (kind >= 6 && kind <= 27) || (kind >= 30 && kind <= 66); }
bool IsLimitKind(int32_t kind) { return kind >= 100 && kind <= 127; }

}  // namespace midsafe

using midsafe::g_camera;
using midsafe::g_user;

// Fields without an initialiser start at 0 and enabled at 1. A second call destroys the old
// states, so pointers taken from UserState or CameraState before it are dead.
int32_t MidSafe_Init(void) {
  g_user = std::make_unique<midsafe::UserAlertState>();
  g_camera = std::make_unique<midsafe::CameraAlertState>();
  return 1;
}

void MidSafe_Cleanup(void) {
  g_user.reset();
  g_camera.reset();
  midsafe::FreeUserList();
  midsafe::g_callback = nullptr;
}

void MidSafe_FreeUserList(void) { midsafe::FreeUserList(); }

// Assigns into the existing object, so a pointer taken before the reset stays valid; both searches
// rely on this. enabled is carried over because a fresh state would set it back to 1.
void MidSafe_ResetUserAlert(void) {
  if (g_user != nullptr) {
    const int32_t enabled = g_user->enabled;
    *g_user = midsafe::UserAlertState{};
    g_user->enabled = enabled;
  }
}

void MidSafe_ResetCameraAlert(void) {
  if (g_camera != nullptr) {
    const int32_t enabled = g_camera->enabled;
    *g_camera = midsafe::CameraAlertState{};
    g_camera->enabled = enabled;
  }
}

void MidSafe_SetSystemParam(int32_t id, int32_t value) { MEK_WRN_SetSystemParam(id, value); }

// Asks for exactly 1 in both parameters, whereas the search runs on any non-zero kAlertsOn.
int32_t MidSafe_GetUserAlert(char* text, MidSafeAlert* alert) {
  midsafe::UserAlertState* s = g_user.get();
  if (s == nullptr || midsafe::ReadParam(midsafe::kUserPromptOn) != 1 || midsafe::ReadParam(midsafe::kAlertsOn) != 1) {
    return midsafe::GiveNothing(text, alert);
  }
  const MidSafeAlert now{s->currentKind, s->kindOneFlag != 0 ? 1 : s->cameraKind, s->approach, s->spoken, s->pending};
  const int32_t result = midsafe::GiveAlert(s->text, text, alert, now);
  // The text is given out once: a second call before the next search returns the same numbers with
  // an empty text.
  s->text[0] = '\0';
  return result;
}

int32_t MidSafe_GetCameraAlert(char* text, MidSafeAlert* alert) {
  midsafe::CameraAlertState* s = g_camera.get();
  // ready is 0 from the start of a search until its results are complete, and stays 0 when the
  // callback took them.
  if (s == nullptr || s->ready != 1 || midsafe::ReadParam(midsafe::kCameraPromptOn) != 1 ||
      midsafe::ReadParam(midsafe::kAlertsOn) != 1) {
    return midsafe::GiveNothing(text, alert);
  }
  // A kept camera goes before a limit: with no camera and a limit of kind 110 the result is 110.
  const int32_t kind = s->camera.kind < 1 ? s->limit.kind : s->camera.kind;
  const MidSafeAlert now{s->currentKind, kind, s->approach, s->spoken, s->pending};
  const int32_t result = midsafe::GiveAlert(s->text, text, alert, now);
  s->text[0] = '\0';
  return result;
}

// A null record removes the callback and gives 1; a record holding a null callback also removes it
// but gives 0. Without a callback the searches fill the states for the getters again.
int QZMID_SetSafeInfoCallback(const MidSafeCallbackRecord* record) try {
  midsafe::g_callback = record == nullptr ? nullptr : record->callback;
  return record == nullptr ? 1 : 0;
} EXPORT_GUARD(-1)
