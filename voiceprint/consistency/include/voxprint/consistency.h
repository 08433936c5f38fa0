// Consistency checks of utterances, on the first feature stream: was the
// pass phrase said (text), are the enrolment takes alike (enrolment), and is
// a verification take alike the stored enrolment audio (verification).
#pragma once

#include <cstdint>

#include "voxprint/dtw.h"
#include "voxprint/map_adapt.h"
#include "voxprint/model_resource.h"
#include "voxprint/viterbi.h"

constexpr int32_t kEvpMaxSlots = 9;

enum EvpSlotFlag : uint8_t { kEvpSlotEmpty = 0, kEvpSlotAccepted = 1, kEvpSlotNotSpoken = 2 };

struct EvpConsistSlot {
  int32_t frames;
  const int16_t* features;  // first stream, owned by the caller
  int32_t cross[kEvpMaxSlots];
  float similaritySum;
  float similarity[kEvpMaxSlots];
  EvpAdaptContext* adapt;
  const uint8_t* model;  // this take's adapted model, owned by adapt
  int32_t normaliser;
};

struct EvpConsistChecker {
  VxCommonObject* object;
  int32_t slots;
  int32_t current;
  uint8_t flags[kEvpMaxSlots];
  int32_t crossThreshold;
  EvpResourceDesc* resource;
  EvpDtw* dtw;
  ViterbiDecoder* decoder;
  int32_t* params;
  EvpModelTables mixture;
  int32_t* frameScores;
  int32_t frameCapacity;
  int32_t ends[kEvpMaxStates];
  EvpConsistSlot slot[kEvpMaxSlots];
};

int32_t EvpConsistInit(EvpConsistChecker** out, VxCommonObject* object, EvpResourceDesc* resource, int32_t* params);
// Slot count from the enrolment utterance word (3 outside 1 .. 9).
int32_t EvpConsistReset(EvpConsistChecker* checker);
void EvpConsistUninit(EvpConsistChecker* checker);
int32_t EvpTextConsist(EvpConsistChecker* checker, const int16_t* frames, int32_t T, const uint8_t** flagsOut);
// 4 when every slot is already filled; 19 without frames.
int32_t EvpEnrollConsist(EvpConsistChecker* checker, const int16_t* frames, int32_t T, const uint8_t** flagsOut);
int32_t EvpVerifyConsist(EvpConsistChecker* checker, const int16_t* a, int32_t nA, const int16_t* b, int32_t nB,
                         const uint8_t** flagsOut);
