// Maximum a posteriori adaptation of model means from aligned frames.
#pragma once

#include <cstddef>
#include <cstdint>

#include "voxprint/common.h"
#include "voxprint/exported.h"
#include "voxprint/model_record.h"

// The first 39 of the 40 feature values carry statistics.
constexpr int32_t kEvpStatDims = 39;

struct EvpAdaptContext {
  VxCommonObject* object;
  const uint8_t* model;   // bound record, or null after a reset
  size_t modelSize;
  EvpModelTables tables;  // decoded form of the bound record
  int32_t states, components, total;  // Ns, M of the first state, Ns x M
  int32_t* count;         // per component, Q15 (32767 = one frame)
  int32_t* sums;          // per component, kEvpStatDims first-order sums
  int32_t capacity;       // components the count and sums hold
  uint8_t* output;        // adapted copy of the model record
  size_t outputCapacity;
};

int32_t EvpHmmAdaptInit(EvpAdaptContext** out, VxCommonObject* object);
int32_t EvpHmmAdaptReset(EvpAdaptContext* context);
int32_t EvpHmmAdaptUninit(EvpAdaptContext* context);
// Adds the frames of each state (ends from ViterbiBackTrace, frameCount frames
// of 40 values) to the statistics. The first call after a reset binds the
// model; another model then answers 10.
int32_t EvpHmmAdaptStat(EvpAdaptContext* context, const uint8_t* model, size_t modelSize, const int16_t* frames,
                        int32_t frameCount, const int32_t* ends, int32_t secondOrder);
// Writes the adapted copy of the bound model; *modelOut stays owned by the
// context until its next adaptation.
int32_t EvpHmmAdapt(EvpAdaptContext* context, const uint8_t** modelOut, size_t* sizeOut, float meanRelevance,
                    float varianceRelevance, float weightRelevance);

// The same over one stream mixture and all frames of each call.
VX_EXPORTED int32_t EvpGmmAdaptInit(EvpAdaptContext** out, VxCommonObject* object);
VX_EXPORTED int32_t EvpGmmAdaptReset(EvpAdaptContext* context);
VX_EXPORTED int32_t EvpGmmAdaptUninit(EvpAdaptContext* context);
VX_EXPORTED int32_t EvpGmmAdaptStat(EvpAdaptContext* context, const uint8_t* mixture, size_t mixtureSize,
                                    const int16_t* frames, int32_t T, int32_t secondOrder);
VX_EXPORTED int32_t EvpGmmAdapt(EvpAdaptContext* context, const uint8_t** mixtureOut, size_t* sizeOut,
                                float meanRelevance, float varianceRelevance, float weightRelevance);
