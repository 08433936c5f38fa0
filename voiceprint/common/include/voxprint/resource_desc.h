// The model resources as every engine module reads them: the background
// model's stream mixtures and the selected pass phrase's stream and channel
// models. Each block runs from its record to the end of the view holding it,
// so that a reader never passes the view.
#pragma once

#include <cstddef>
#include <cstdint>

// A model block and its length in bytes.
struct EvpModelBlock {
  const uint8_t* data;
  size_t size;
};

struct EvpResourceDesc {
  const EvpModelBlock* mixtures;       // N background stream mixtures
  int32_t streams;                     // N
  const EvpModelBlock* streamModels;   // N pass-phrase stream models (empty until a phrase is selected)
  const EvpModelBlock* channelModels;  // N channel models
  int32_t sampleRate;                  // the model rate
  int32_t modelType;                   // feature mode 0, 1 or 2
  int32_t channelFactors;
  uint32_t streamModelSize;  // record size of every stream model of the phrase
};
