// The audio front: the engine's entry for audio. Caller's samples -> frame
// VAD gate with a 600 ms pre-roll (input rate) -> resampler -> audio input
// ring (model rate) -> frames of the manager's size -> feature manager steps
// -> the manager's end of utterance at each closed segment.
#pragma once

#include <cstdint>

#include "voxprint/audio_input.h"
#include "voxprint/common.h"
#include "voxprint/feature_manager.h"
#include "voxprint/frame_vad.h"

constexpr int32_t kEvpPreRollSteps = 60;

// Statuses handed back by EvpFrontAppend.
enum EvpFrontStatus : int32_t {
  kEvpSpeechStarted = 4,
  kEvpSpeechEnded = 5,
  kEvpNoSpeechYet = 6,
  kEvpInSpeech = 7,
  kEvpAppendedUngated = 8,
};

// Results of EvpFrontPro.
enum EvpFrontResult : int32_t {
  kEvpNothingPending = 0,
  kEvpUtteranceTooLong = 14,
  kEvpProcessedMore = 20,
  kEvpProcessedDone = 21,
};

struct EvpFront {
  VxCommonObject* heap;
  int32_t modelRate, inputRate;
  int32_t gateParam;  // engine parameter 15
  int32_t audioSeconds;
  const int16_t* lastFrame;
  EvpVadRecord vad;
  int16_t* preRoll;    // kEvpPreRollSteps gate steps
  int16_t* gateFrame;  // one gate frame
  int32_t preRollSize;
  int32_t gateFill, gateMissing;
  int32_t preRead, preWrite;  // in steps
  int32_t gateLength, gateStep;
  int32_t started, ended;
  int32_t managerStep, managerLength;
  EvpAudioInput input;
  EvpFeatureManager* manager;
  int32_t frameLimit;
  int32_t frameCounter;
  int32_t* params;
};

int32_t EvpFrontInit(EvpFront** out, VxCommonObject* heap, ScFtrGlobal* global, int32_t* params,
                     const EvpResourceDesc* descriptor, const EvpConsistency* consistency);
int32_t EvpFrontReset(EvpFront* front, int32_t* params);
int32_t EvpFrontAppend(EvpFront* front, const int16_t* samples, int32_t count, int32_t gateOn, int32_t* status);
int32_t EvpFrontPro(EvpFront* front, int32_t* result, int32_t mode);
EvpUtterance* EvpFrontGetFeature(EvpFront* front);
// The manager's re-check of a speaker model's enrolment audio; 0 for a
// missing front.
int32_t EvpFrontVerifyConsist(EvpFront* front, const uint8_t* model, size_t modelSize, int32_t* result);
int32_t EvpFrontUninit(EvpFront* front);
