// Sufficient statistics of feature frames against a stream mixture: Q15
// occupancies (32767 = one frame) and first-order sums centred on the
// component means, from the best component (list length 1) or the posteriors
// of the N best (list length N >= 2).
#pragma once

#include <cstddef>
#include <cstdint>

#include "voxprint/common.h"
#include "voxprint/model_record.h"

// Components whose log-likelihood lies more than this (Q13, 10 nats) below the
// total get no share of a frame.
constexpr int32_t kVxPosteriorCut = -81919;

struct VxMixStat {
  VxCommonObject* object;
  int32_t* occupancy;    // per component
  int32_t** sums;        // components x dimensions
  int16_t* index;        // listLength per frame
  int32_t* score;        // listLength per frame; posteriors after CalcStat
  int32_t frameCapacity; // frames the index and score arrays hold
  EvpModelTables tables; // the decoded mixture of the last call
  int16_t components, dimensions;
  int16_t componentCapacity, dimensionCapacity;
  int16_t listLength;
};

// Sizes the record for stat->components and stat->dimensions (set by the
// caller, dimensions 1 ... 40) and clears it. 0, 3 or 7.
int32_t CreatStat(VxMixStat* stat, VxCommonObject* object);
int32_t InitStat(VxMixStat* stat);
int32_t DestroyStat(VxMixStat* stat);
// Adds T frames of 40 values; the mixture must have stat->components
// components. 0, 3 or 7.
int32_t CalcStat(VxMixStat* stat, const int16_t* frames, int32_t T, const uint8_t* mixture, size_t mixtureSize);
