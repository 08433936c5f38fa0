// Post-processing of an utterance's 13-value frames into 40-value frames:
// RASTA filtering, first and second differences, selection of the speech
// frames, mean removal and Gaussianization of the 39 used dimensions (value
// 39 is always 0).
#pragma once

#include <cstddef>
#include <cstdint>

#include "voxprint/common.h"

constexpr int32_t kEvpStaticDims = 13;
constexpr int32_t kEvpFeatureDims = 40;
constexpr int32_t kEvpUsedDims = 39;
constexpr int32_t kEvpGaussSteps = 1000;
constexpr int32_t kEvpInverseNormalEntries = 5000;

// The feature scaling block of a background mixture record: 39 multipliers
// (Q15) at byte 36, 39 shifts at byte 116 and the base shift at byte 196, all
// 16-bit little-endian.
struct EvpFeatureScaling {
  int16_t multiplier[kEvpUsedDims];
  int16_t shift[kEvpUsedDims];
  int16_t baseShift;
};
constexpr size_t kEvpScalingBlockSize = 198;

// 3 when the record is shorter than the block.
int32_t EvpReadFeatureScaling(const uint8_t* record, size_t size, EvpFeatureScaling* out);

struct EvpGauss {
  VxCommonObject* heap;
  int32_t frames, capacity;
  int32_t minimum[kEvpUsedDims], maximum[kEvpUsedDims];
  int32_t* sorted;     // capacity values
  uint32_t* table;     // kEvpUsedDims x kEvpGaussSteps
};

struct EvpPlpPost {
  VxCommonObject* heap;
  int32_t history[4][kEvpStaticDims];
  int32_t mean[kEvpUsedDims];
  EvpGauss gauss;
  EvpFeatureScaling scaling;
  int32_t capacity;    // frames the work buffer holds
  int32_t* work;       // capacity x kEvpFeatureDims
};

// Entry j ~ 2^32 Phi(0.0008 (j + 0.4)).
const uint32_t* EvpInverseNormalTable();

int32_t GaussInit(EvpGauss* record, VxCommonObject* heap);
int32_t GaussReset(EvpGauss* record, int32_t frames);
// Gaussianizes `dims` dimensions of `frames` frames of 40 values (record->frames
// of them) into `out` (40 values a frame, value 39 = 0).
int32_t Gaussnization(EvpGauss* record, const int32_t* features, int32_t dims, const int16_t* multipliers,
                      const int16_t* shifts, int16_t baseShift, int16_t* out);
int32_t GaussUninit(EvpGauss* record);

int32_t EvpPLPInit(EvpPlpPost** out, VxCommonObject* heap, const EvpFeatureScaling* scaling);
// Sizes the buffers for up to `frames` frames.
int32_t EvpPLPReset(EvpPlpPost* record, int32_t frames);
// frameCount 13-value frames in, the kept frames (flags 1, or all without
// flags) out as 40-value frames; 3 when no frame is kept.
int32_t EvpPLPCalcFea(EvpPlpPost* record, const int16_t* features, const uint8_t* flags, int32_t frameCount,
                      int16_t* output);
int32_t EvpPLPUnit(EvpPlpPost* record);
