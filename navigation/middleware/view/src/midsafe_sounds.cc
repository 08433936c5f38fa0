// The safety alerts' sounds and texts, handed to the host's callbacks once
// per fix: the camera alert first, then the user safety point alert.
#include "guidemid/midhost_callbacks.h"
#include "guidemid/midsafe_services.h"
#include "guidemid/midtext_bounded.h"
#include "guidemid/midview_carinfo.h"

namespace {

constexpr int32_t kSoundAttention = 0;
constexpr int32_t kSoundCamera = 1;
constexpr int32_t kSoundWarning = 3;
constexpr int32_t kNoSound = -1;
constexpr int32_t kCameraText = 4;
constexpr int32_t kUserPointText = 5;

int32_t CameraSound(int32_t kind) {
  if (kind == 4) return kSoundAttention;
  if (kind == 5 || kind == 28 || kind == 29 || (kind >= 100 && kind <= 127)) return kSoundWarning;
  if ((kind >= 6 && kind <= 27) || (kind >= 30 && kind <= 66)) return kSoundCamera;
  return kNoSound;
}

int32_t UserPointSound(int32_t kind) {
  if (kind == 4) return kSoundAttention;
  if (kind == 1 || kind == 5 || kind == 28 || kind == 29) return kSoundWarning;
  return kNoSound;
}

// One alert, when one was pending: its sound, then its text. false when none was.
using TakeAlert = int32_t (*)(char*, MidSafeAlert*);
bool Announce(TakeAlert take, int32_t (*soundOf)(int32_t), int32_t textKind) {
  char text[kMidSafeTextSize] = {};
  MidSafeAlert alert{};
  if (take(text, &alert) != kMidSafeTaken) return false;
  TerminateGbkText(text, sizeof text);
  const MidPlayWaveFun playWave = MidHost_GetPlayWaveCallback();
  const int32_t sound = soundOf(alert.kind);
  if (playWave != nullptr && alert.pending == 1 && sound != kNoSound) playWave(sound);
  const MidSpeechTextFun speech = MidHost_GetSpeechTextCallback();
  if (text[0] != 0 && speech != nullptr) speech(text, textKind);
  return true;
}

}  // namespace

extern "C" {

void MidSafe_PlayAlertSound(void) {
  Announce(MidSafe_GetCameraAlert, CameraSound, kCameraText);
  Announce(MidSafe_GetUserAlert, UserPointSound, kUserPointText);
}

}  // extern "C"
