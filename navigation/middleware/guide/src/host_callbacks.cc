// The host's play-wave and cross-area callbacks, and the speech of the
// safety alerts through the host's sound callback.
#include "exportguard/export_guard.h"
#include "guidemid/midguide.h"
#include "guidemid/midhost_callbacks.h"
#include "guidemid/midjourney.h"
#include "guidance_state.h"

namespace {

MidPlayWaveFun g_playWave = nullptr;
MidCrossAreaFun g_crossArea = nullptr;

// The safety alert texts go to the host's sound callback with their kind.
void SpeakAlertText(const char* text, int32_t kind) {
  const MidSoundFun sound = midguide::Guidance().sound;
  if (sound != nullptr) sound(text, static_cast<tagQSPEACHTEXT>(kind));
}

}  // namespace

extern "C" {

int QZMID_SetPlayWaveCallback(const MidPlayWaveCallback* callback) try {
  g_playWave = callback != nullptr ? callback->playWave : nullptr;
  return callback == nullptr ? kMidBadArgument : 0;
} EXPORT_GUARD(kMidNoMemory)

int QZMID_SetCrossAreaCallback(MidCrossAreaFun callback) try {
  g_crossArea = callback;
  return callback == nullptr ? kMidBadArgument : 0;
} EXPORT_GUARD(kMidNoMemory)

MidPlayWaveFun MidHost_GetPlayWaveCallback(void) { return g_playWave; }

MidSpeechTextFun MidHost_GetSpeechTextCallback(void) {
  return midguide::Guidance().sound != nullptr ? SpeakAlertText : nullptr;
}

void MidLoc_CallCrossArea(int32_t code) {
  if (g_crossArea != nullptr) g_crossArea(code);
}

void MidGuide_ResetHostCallbacks(void) {
  g_playWave = nullptr;
  g_crossArea = nullptr;
}

}  // extern "C"
