// The feature manager: everything that happens to one utterance between the
// audio front and scoring. Per step it keeps the audio A-law coded, denoises
// the frame, feeds the endpoint detector, the quality check and one feature
// instance per stream; at the end it selects the speech frames,
// post-processes the features, removes the channel offset and asks the
// consistency checks whether the utterance is kept.
#pragma once

#include <cstddef>
#include <cstdint>

#include "voxprint/common.h"
#include "voxprint/denoise.h"
#include "voxprint/eigenchannel.h"
#include "voxprint/endpoint.h"
#include "voxprint/feature.h"
#include "voxprint/quality.h"
#include "voxprint/resource_desc.h"
#include "voxprint/utterance_features.h"

constexpr int32_t kEvpMaxStreams = 8;
constexpr int32_t kEvpFrameBytes = 80;        // 40 16-bit values
constexpr int32_t kEvpStaticFrameBytes = 26;  // 13 16-bit values while collecting
constexpr int32_t kEvpTextInconsistent = 22;

struct EvpUtterance {
  int32_t frameCapacity;
  int32_t frames;
  int32_t speechFrames;
  int32_t done;
  int32_t freeBytes;
  int16_t* features[kEvpMaxStreams];
  int32_t instances;
  intptr_t spare[2];  // the first record's carry the A-law store's address and size
};

// The consistency checks of the engine (text consistency for verification,
// enrolment consistency over the collected utterances).
struct EvpConsistency {
  void* context;
  int32_t (*reset)(void* context);
  // *verdict 1 when the features (frames x 40 values) are consistent.
  int32_t (*verify)(void* context, const int16_t* features, int32_t frames, int32_t* verdict);
  // One verdict per utterance: 1 accepted, 0 rejected, 2 undecided.
  int32_t (*enrol)(void* context, const EvpUtterance* utterances, int32_t count, int32_t current, int32_t* verdicts);
};

enum EvpConsistencyVerdict : int32_t { kEvpRejected = 0, kEvpAccepted = 1, kEvpUndecided = 2 };
enum EvpManagerMode : int32_t { kEvpVerification = 0, kEvpEnrolment = 1 };

struct EvpFeatureManager {
  VxCommonObject* heap;
  int32_t* params;
  int32_t frameLength, frameStep;
  int16_t* denoised;
  int32_t current;
  int32_t utteranceCount;
  int32_t featureMode;
  int32_t instanceCount;
  ScFtrInstance* instances[kEvpMaxStreams];
  EvpPlpPost* post;
  EvpDenoiseRecord* denoise;
  EvpConsistency consistency;
  EvpQualityRecord* quality;
  EvpEndpointRecord* endpoint;
  EvpUtterance* utterances;
  int32_t utteranceCapacity;
  uint8_t* store;
  int32_t storeSize;
  int32_t writePosition;
  int32_t firstFrameDone;
  EvpEcRecord* eigenchannel;
  // The engine's, read at each utterance: its channel models follow the
  // selected pass phrase.
  const EvpResourceDesc* descriptor;
  int16_t* scratch;  // one utterance of 40-value frames, for re-checks
};

// params is the engine's parameter record (kVxParamWords words) and must
// outlive the manager, as must the descriptor and its blocks.
int32_t EvpFtrMngrInit(EvpFeatureManager** out, VxCommonObject* heap, ScFtrGlobal* global,
                       const EvpResourceDesc* descriptor, int32_t* params, const EvpConsistency* consistency);
int32_t EvpFtrMngrReset(EvpFeatureManager* manager);
int32_t EvpFtrMngrStartOne(EvpFeatureManager* manager);
int32_t EvpFtrMngrStep(EvpFeatureManager* manager, const int16_t* frame);
int32_t EvpFtrMngrEndOne(EvpFeatureManager* manager, int32_t* result, int32_t mode, int32_t abort);
EvpUtterance* EvpFtrMngrGetFeature(EvpFeatureManager* manager);
// Re-checks the enrolment audio kept in a speaker model image (its word 3 is
// the offset of the A-law store): *result 1 consistent, 0 not (the first
// utterance record and the write position are then cleared). 5 when the store
// holds no utterance, 8 when it does not fit the image.
int32_t EvpFtrMngrVerifyConsist(EvpFeatureManager* manager, const uint8_t* model, size_t modelSize, int32_t* result);
int32_t EvpFtrMngrUninit(EvpFeatureManager* manager);
