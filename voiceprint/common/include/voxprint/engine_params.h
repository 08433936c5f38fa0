// Words of the engine's parameter record (23 signed 32-bit words) that the
// signal path reads. Stages hold a pointer to the engine's record and read it
// at every reset, so a changed parameter takes effect at the next utterance.
#pragma once

#include <cstdint>

constexpr int32_t kVxParamWords = 23;

enum VxParamWord : int32_t {
  kVxParamAudioSeconds = 1,
  kVxParamInputRate = 2,
  kVxParamMinSpeechFrames = 6,
  kVxParamMinSnr = 7,            // dB, Q13
  kVxParamMaxClippedShare = 8,   // Q13
  kVxParamConditionCode = 10,   // a speaker model's recording condition,
  kVxParamConditionLabel = 11,  // and its label in words 11..14
  kVxParamGateAudio = 15,        // 1: run the frame VAD while audio is appended
  kVxParamFrameLimit = 16,       // frames per utterance
  kVxParamResponseTime = 17,     // ms
  kVxParamUtterances = 18,       // enrolment utterances
  kVxParamModelRate = 19,
};
