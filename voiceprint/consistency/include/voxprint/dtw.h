// Dynamic time warping of two utterances scored by cosine similarity.
//
// Frames are `dimension` signed 16-bit values. The path is searched inside a
// band set by the slope a (0 < a < 1): utterances whose lengths differ by
// more than that allows get similarity -1. The similarity is the mean cosine
// of the frame pairs on the best path, in -1 .. 1.
#pragma once

#include <cstdint>

#include "voxprint/common.h"

constexpr int32_t kEvpDtwBrokenPath = 12;
constexpr float kEvpDtwSlope = 0.2f;
constexpr int32_t kEvpDtwMaxFrames = 32767;  // band limits are 16-bit

struct EvpDtw {
  VxCommonObject* object;
  float slope;
  int32_t rows;     // grid capacity in cells for rows x columns
  int32_t columns;  // cost row capacity
  uint8_t* direction;
  uint32_t* cost;
  int16_t* band;  // low, high per row
  int32_t bandRows;
  int32_t dimension;
};

// 3 unless 0 < slope < 1 and the dimension is positive; 7 on memory.
int32_t EvpDtwInit(EvpDtw** out, VxCommonObject* object, float slope, int32_t dimension);
// Grows the tables for nA x nB and marks every cell unvisited: 3 for
// lengths outside 1 .. kEvpDtwMaxFrames, 7 on memory.
int32_t EvpDtwReset(EvpDtw* aligner, int32_t nA, int32_t nB);
int32_t EvpDtwUninit(EvpDtw* aligner);  // 7 on null
// 7 on null arguments or an empty utterance, 12 when the band does not join
// the corners, else 0 with the similarity.
int32_t EvpCalcSimilarity(EvpDtw* aligner, const int16_t* a, int32_t nA, const int16_t* b, int32_t nB,
                          float* similarityOut);
