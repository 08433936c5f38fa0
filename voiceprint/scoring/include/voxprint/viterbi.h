// Viterbi alignment of an utterance to a left-to-right model.
#pragma once

#include <cstddef>
#include <cstdint>

#include "voxprint/common.h"
#include "voxprint/model_record.h"

struct ViterbiDecoder {
  VxCommonObject* object;
  EvpModelTables tables;   // decoded state and component tables of the last model
  void* backBlock;         // row pointers, then rows of stateCapacity words
  void* scoreBlock;
  int32_t** back;          // 1 stay, 2 moved in from the previous state
  int32_t** score;
  int32_t* out;            // per-state output log-likelihood of one frame
  int32_t* ends;
  int32_t frameCapacity;
  int32_t stateCapacity;
  int32_t lastStates;
};

int32_t ViterbiInit(ViterbiDecoder** out, VxCommonObject* object, int32_t ignored);
// Raises the frame capacity to maxFrames (re-making the matrices when states
// are known); 7 when memory is short.
int32_t ViterbiReset(ViterbiDecoder* decoder, int32_t maxFrames);
int32_t ViterbiUninit(ViterbiDecoder* decoder);
// Aligns T frames (40 values each) to the model record of `modelSize` bytes;
// *scoreOut is the best path's log-likelihood per frame. 0, 3 or 7.
int32_t ViterbiDec(ViterbiDecoder* decoder, const uint8_t* model, size_t modelSize, const int16_t* frames, int32_t T,
                   int32_t* scoreOut);
// The end frame (exclusive) of every state of the last decoded model along the
// best path; ends needs one entry per state. 0 or 3.
int32_t ViterbiBackTrace(ViterbiDecoder* decoder, int32_t* ends, int32_t T);
