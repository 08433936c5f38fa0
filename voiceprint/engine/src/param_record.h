// The parameter record's words: ids, ranges and defaults.
#pragma once

#include <cstdint>

#include "voxprint/engine_params.h"

enum EvpParamWord : int32_t {
  kEvpWordSize = 0,
  kEvpWordListSize = 3,
  kEvpWordThreshold = 4,
  kEvpWordOtherThreshold = 5,
  kEvpWordCrossThreshold = 9,
  kEvpWordCondition = 10,
  kEvpWordLabel = 11,  // 16 bytes: words 11 .. 14
  kEvpWordTextThreshold = 20,
  kEvpWordSimilarity = 21,
  kEvpWordUpdateThreshold = 22,
};

// Fills `record` with the defaults.
void EvpDefaultParams(int32_t* record);
// Copies and checks a caller's record in the engine's order; 3 at the first
// word out of range.
int32_t EvpCheckParams(const int32_t* given, int32_t* record);
// Parameter ids of the set and get calls; 3 for an id that does not exist or
// a value out of range.
int32_t EvpParamSet(int32_t* record, int32_t id, int32_t value);
int32_t EvpParamGet(const int32_t* record, int32_t id, int32_t* value);
