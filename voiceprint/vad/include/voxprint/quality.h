// The audio quality check: per-frame clipping and energy, judged at the end
// of an utterance against the engine's minimum speech, clipping and
// signal-to-noise parameters.
#pragma once

#include <cstdint>

#include "voxprint/common.h"

enum EvpQualityVerdict : int32_t {
  kEvpQualityGood = 0,
  kEvpQualityClipped = 15,
  kEvpQualityLowSnr = 16,
  kEvpQualityTooLittleSpeech = 19,
};

struct EvpQualityRecord {
  VxCommonObject* heap;
  int32_t frameLength, frameStep;
  int32_t clippedFrames, frameCount;
  int32_t energyCapacity;
  float* energy;
  float* scratch;
  int32_t* params;  // the engine's parameter record (kVxParamWords words)
};

// params must outlive the record; 3 unless its model rate is 8000 or 16000.
int32_t EvpQualityInit(EvpQualityRecord** out, VxCommonObject* heap, int32_t* params);
// Clears the counts, sizes the energy array to the frame limit and writes the
// defaults of the three quality parameters into the engine's record.
int32_t EvpQualityReset(EvpQualityRecord* record);
// frameCount frames from `samples`, frameLength long, frameStep apart. Frames
// past the frame limit are not stored (4).
int32_t EvpQualityStep(EvpQualityRecord* record, const int16_t* samples, int32_t frameCount);
// One speech flag per counted frame (flagCount of them; missing flags count
// as not speech).
int32_t EvpQualityDetection(EvpQualityRecord* record, const uint8_t* flags, int32_t flagCount);
int32_t EvpQualityUninit(EvpQualityRecord* record);
