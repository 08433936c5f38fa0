// Eigenchannel compensation: estimates an utterance's channel factors in the
// low-rank channel space of a stream's background mixture and subtracts the
// resulting channel offset from every frame.
//
// Channel model of a stream: its background mixture record (component count
// C at word 4, the 40-value dimension D at byte 206, components as scored)
// whose word 7 (byte 28) holds the offset, from the record's start, of the
// channel data: the channel matrix U of R rows by C * D floats, row-major,
// then for each pair (i, j), i <= j, row by row over the upper triangle of
// R x R, C floats W[pair][c]. Floats are IEEE single, little-endian. R is
// given by the resource descriptor; the data is checked to fit the record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "voxprint/common.h"
#include "voxprint/mixture_stats.h"

constexpr size_t kEvpChannelOffsetAt = 28;

struct EvpEcRecord {
  int32_t components, dimensions;  // C and D of the current model
  int32_t rankCapacity;
  VxMixStat stat;
  VxCommonObject* heap;
  int32_t frameCapacity;
  int32_t topN;
  float** P;
  float** inverse;
  float* b;
  float* w;
  float* offset;         // C * D
  int32_t offsetCapacity;
  float* matrices;       // U then W, decoded from the model
  int32_t matrixCapacity;
};

int32_t EvpEcInit(EvpEcRecord** out, VxCommonObject* heap, int32_t frameCapacity, int32_t topN);
int32_t EvpEcReset(EvpEcRecord* record);
// Compensates frameCount frames of 40 values in place; 3 for a model whose
// channel data does not fit it.
int32_t EvpEcPro(EvpEcRecord* record, const uint8_t* model, size_t modelSize, int32_t rank, int16_t* frames,
                 int32_t frameCount);
int32_t EvpEcUninit(EvpEcRecord* record);
