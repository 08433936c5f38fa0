// Identification: one utterance scored against several speaker models, the
// models sharing a pass phrase scored while that phrase's models are selected.
#pragma once

#include <cstdint>

#include "voxprint/exported.h"
#include "voxprint/feature_manager.h"
#include "voxprint/model_resource.h"
#include "voxprint/verify.h"

constexpr uint32_t kEvpResultRecordSize = 1356;  // as stated in filled results
constexpr int32_t kEvpIdentifyListWord = 3;

struct EvpIdentifyModule {
  VxCommonObject* object;
  EvpVerifier* verifier;
  int32_t* params;
  EvpResMngr* manager;
  uint8_t done[kEvpResultEntries];
};

int32_t EvpIdentifyInit(EvpIdentifyModule** out, VxCommonObject* object, EvpResMngr* manager, int32_t capacity,
                        int32_t* params);
// 3 when the list size word is outside 1 .. 16.
int32_t EvpIdentifyReset(EvpIdentifyModule* module, int32_t* params);
void EvpIdentifyUnint(EvpIdentifyModule* module);
// Scores one model into entry 0 with the model's own pass phrase, which the
// caller has selected.
int32_t EvpIdentifyOne(EvpIdentifyModule* module, const EvpUtterance* features, const EvpModelBlock* model,
                       EvpResultRecord* result);
// Scores up to the list size of models into entries 0 .. count - 1.
VX_EXPORTED int32_t EvpIdentify(EvpIdentifyModule* module, const EvpUtterance* features,
                                const EvpModelBlock* models, int32_t count, EvpResultRecord* result);
