// The frame voice-activity detector: finds the start and the end of speech in
// audio as it arrives, one frame per call, from frame energies against
// thresholds set by the noise level of the frames before the speech.
#pragma once

#include <cstdint>

#include "voxprint/common.h"

constexpr int32_t kEvpVadRingSize = 320;
constexpr int32_t kEvpVadLeadIn = 25;  // frames reported before a confirmed start

enum EvpVadEventCode : int32_t {
  kEvpVadNothing = 0,
  kEvpVadSpeechStart = 1,
  kEvpVadInSpeech = 2,
  kEvpVadSpeechEnd = 3,
  kEvpVadUtteranceOver = 4,
  kEvpVadNoSpeech = 6,
};

struct EvpVadEvent {
  int32_t code;
  int32_t position;  // a frame number, see EvpVadEventCode
};

struct EvpVadRecord {
  VxCommonObject* heap;
  int32_t noise;
  int32_t thresholdA, thresholdB, thresholdC;
  int32_t frameLength;
  int32_t* energy;  // frame f at f mod ringSize
  int32_t ringSize;
  int32_t examined, received;
  int32_t candidate, endFrame, checkPosition, reportedStart;
  int32_t state;          // 0 waiting, 1 candidate, 2 speech, 3 end candidate, 4 after speech, 5 over
  int32_t responseLimit;  // frames; -1 none
  int32_t silenceWait;    // frames
  int32_t rate;
  int32_t speechFound;  // -1 until speech is confirmed once after a reset, then 0
  int32_t endSeen;      // -1 once an end has been confirmed
};

int32_t EvpVADInit(EvpVadRecord* record, VxCommonObject* heap, int32_t frameLength);
int32_t EvpVADReset(EvpVadRecord* record);
int32_t EvpVADSetResponseTime(EvpVadRecord* record, int32_t ms);
int32_t EvpVADSetSilWaitTime(EvpVadRecord* record, int32_t ms);
int32_t EvpVADSetSampleRate(EvpVadRecord* record, int32_t rate);
// One frame of frameLength samples.
int32_t EvpVADCalcOne(EvpVadRecord* record, EvpVadEvent* event, const int16_t* frame);
int32_t EvpVADUninit(EvpVadRecord* record);
