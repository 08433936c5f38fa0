// The audio input: a ring of samples at the model rate, filled through the
// resampler and divided into utterance segments, from which overlapping
// frames are read.
#pragma once

#include <cstdint>

#include "voxprint/common.h"
#include "voxprint/resampler.h"

constexpr int32_t kEvpMaxSegments = 16;
constexpr int32_t kEvpResampledBlock = 640;
constexpr int32_t kEvpTargetBlock = 320;  // model-rate samples per resampled input block
constexpr int32_t kEvpMinRing = 320;

// Append status (argument of EvpAudioAppend).
enum EvpAppendStatus : int32_t { kEvpBegin = 1, kEvpContinue = 2, kEvpClose = 3 };
// Frame status (in/out argument of EvpAudioGetFrame).
enum EvpFrameStatus : int32_t {
  kEvpFrameQuery = -1,
  kEvpSegmentWaiting = -2,
  kEvpFirstFrame = 1,
  kEvpLaterFrame = 2,
  kEvpSegmentFinished = 3,
};

struct EvpAudioInput {
  VxCommonObject* heap;
  ReSampleState resampler;
  int32_t sourceRate, targetRate;
  int16_t resampled[kEvpResampledBlock];
  int32_t inputBlock;  // source samples per resampler call
  int16_t* ring;       // capacity + frame length samples
  int32_t capacity;
  int32_t writeIndex, readIndex;
  int32_t segmentStart[kEvpMaxSegments];
  int32_t segmentEnd[kEvpMaxSegments];  // -1 once closed
  int32_t segmentCount;                 // begun and closed
  int32_t currentSegment;
  int32_t frameLength, frameShift;
  int32_t framesRead;
  int16_t* frame;
  int32_t lastStatus;  // -1 after a reset
};

int32_t EvpAudioInit(EvpAudioInput* record, VxCommonObject* heap, int32_t ringSamples, int32_t frameLength,
                     int32_t frameShift, int32_t sourceRate, int32_t targetRate);
// Grows the ring when asked for more (the new ring is had before the old one
// is given back: on 7 the record keeps its old ring) and starts afresh.
int32_t EvpAudioReset(EvpAudioInput* record, int32_t ringSamples);
int32_t EvpAudioAppend(EvpAudioInput* record, const int16_t* samples, int32_t count, int32_t* status);
const int16_t* EvpAudioGetFrame(EvpAudioInput* record, void* reserved, int32_t* status);
int32_t EvpAudioUninit(EvpAudioInput* record);
