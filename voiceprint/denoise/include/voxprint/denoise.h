// The denoiser: speexdsp's speech preprocessor with only its noise
// suppression on, run on the half-overlapping frames of the feature manager
// (20 ms frames stepping by 10 ms, one 10 ms preprocessor block per frame).
#pragma once

#include <cstdint>

#include "voxprint/common.h"

struct SpeexPreprocessState_;

struct EvpDenoiseRecord {
  VxCommonObject* heap;
  int32_t rate;
  int32_t frameLength;  // 160 at 8 kHz, 320 at 16 kHz
  int32_t blockLength;  // half a frame
  int16_t* frame;       // denoised frame; its first half is the previous frame's tail
  int16_t* block;
  int32_t started;
  SpeexPreprocessState_* preprocessor;
};

int32_t EvpDenoiseInit(EvpDenoiseRecord** out, VxCommonObject* heap, int32_t rate);
int32_t EvpDenoiseReset(EvpDenoiseRecord* record);
int32_t EvpDenoiseProcFrame(EvpDenoiseRecord* record, const int16_t* in, int16_t* out);
int32_t EvpDenoiseUninit(EvpDenoiseRecord* record);
