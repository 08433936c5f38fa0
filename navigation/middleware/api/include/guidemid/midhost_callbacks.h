// The host's callbacks as the parts below guidance reach them: the sounds of
// the safety alerts and the area change. Guidance (guidemid_guide) keeps the
// callbacks the host registers and defines these.
#pragma once

#include <stdint.h>

extern "C" {

// The play-wave callback (sound 0, 1 or 3) and the speech-text callback
// (GBK text valid during the call, kind 4 or 5); null while none is registered.
using MidPlayWaveFun = void (*)(int32_t sound);
using MidSpeechTextFun = void (*)(const char* text, int32_t kind);
MidPlayWaveFun MidHost_GetPlayWaveCallback(void);
MidSpeechTextFun MidHost_GetSpeechTextCallback(void);

// The host's cross-area callback with a new area code (nothing while none).
void MidLoc_CallCrossArea(int32_t code);

}  // extern "C"
