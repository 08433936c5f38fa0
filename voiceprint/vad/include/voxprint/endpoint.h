// The utterance endpoint detector: after an utterance ends, marks each of its
// frames as speech or not from the frame energies (dB), with thresholds set by
// a two-class split of the energies of each block of up to 1000 frames.
#pragma once

#include <cstdint>

#include "voxprint/common.h"
#include "voxprint/exported.h"

constexpr int32_t kEvpTooQuiet = 19;  // no loud samples at all
constexpr int32_t kEvpEndpointBlock = 1000;

struct EvpEndpointRecord {
  VxCommonObject* heap;
  float* energy;        // dB per frame of the current block
  float* sorted;
  int32_t energyCapacity;
  int32_t blockSize;
  int32_t blockFrames, framesDone;
  uint8_t* flags;
  int32_t flagCapacity;
  int16_t* samples;
  int32_t sampleCapacity, sampleCount;
  float mean, lowCentre, highCentre, spread, withinSpread;
  float t1, t2, t3, t4;
  int32_t frameLength, frameStep;
  float energyScale;
  int32_t iterationLimit;
  float margin, gap;
  int32_t riseLimit, minimumLength, mergeDistance;
  int32_t markAboveT1, markAboveT2, markBelowT2, markBelowT3;
  float peak;
  int32_t segmentState;
  int32_t segmentComplete;
  int32_t* segmentStart;
  int32_t* segmentEnd;
  int32_t segmentCapacity, segmentCount;
};

int32_t EvpNewVADInit(EvpEndpointRecord** out, VxCommonObject* heap, int32_t frameLength, int32_t frameStep);
int32_t EvpNewVADAppend(EvpEndpointRecord* record, const int16_t* samples, int32_t count);
// Flags (1 speech, 0 not) of every frame of the buffered samples; the flag
// array stays owned by the record. Empties the buffer, also on 19.
int32_t EvpNewVadEnd(EvpEndpointRecord* record, const uint8_t** flags, int32_t* frameCount);
VX_EXPORTED int32_t EvpNewVADSetParam(EvpEndpointRecord* record, int32_t id, int32_t value);
VX_EXPORTED int32_t EvpNewVADReset(EvpEndpointRecord* record);
int32_t EvpNewVADUninit(EvpEndpointRecord* record);
