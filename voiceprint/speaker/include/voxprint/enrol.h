// Enrolment: the pass phrase's stream models adapted to one speaker's
// utterances make the speaker model.
#pragma once

#include <cstdint>

#include "voxprint/feature_manager.h"
#include "voxprint/map_adapt.h"
#include "voxprint/model_resource.h"
#include "voxprint/speaker_model.h"
#include "voxprint/viterbi.h"

constexpr int32_t kEvpStepDone = 18;
constexpr int32_t kEvpTooLittleSpeech = 19;
constexpr float kEvpEnrolRelevance = 0.5f;
constexpr float kEvpUpdateRelevance = 5.0f;

struct EvpEnrollModule {
  VxCommonObject* object;
  int32_t modelType;
  int32_t streams;
  EvpResourceDesc* resource;
  EvpAdaptContext* adapt[kEvpResourceMaxStreams];
  ViterbiDecoder* decoder;
  int32_t* params;
  uint8_t* model;  // reused by later enrolments and updates
  uint32_t modelCapacity;
  int32_t ends[kEvpMaxStates];
};

int32_t EvpEnrollInit(EvpEnrollModule** out, VxCommonObject* object, EvpResourceDesc* resource, int32_t* params);
int32_t EvpEnrollReset(EvpEnrollModule* module);
void EvpEnrollUninit(EvpEnrollModule* module);

// Builds the ModelRecord (the first record's enrolment store appended) from
// `count` utterances: 18 with the model, or 3, 7, 19 and the decoder's and
// adaptation's codes. The model stays owned by the module.
int32_t EvpEnroll(EvpEnrollModule* module, const EvpUtterance* features, int32_t count, const char* passPhrase,
                  const uint8_t** modelOut, uint32_t* sizeOut);
// A copy of the stored model (its model size bytes, without the store) with
// each sub-model adapted to the utterance: 18, 3 for a model that does not
// hold together or fit the resources, 7, or the decoder's and adaptation's
// codes. Needs its own reset after an enrolment.
int32_t EvpModelUpdate(EvpEnrollModule* module, const EvpUtterance* features, const uint8_t* model, size_t size,
                       const uint8_t** modelOut, uint32_t* sizeOut);
