// The resource generator's training half, for tests: the front's features of
// spoken takes, a background mixture by k-means then EM, and a pass-phrase
// model whose states are the background mixture adapted to the state's
// frames, first over a flat start (equal segments per state), then over the
// engine's own Viterbi alignment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace voxtest {

using FeatureFrames = std::vector<int16_t>;  // frames of 40 values

// The speech frames of each take (16 kHz samples) as the engine's front
// computes them over the given background mixture.
std::vector<FeatureFrames> ExtractFeatures(const std::vector<std::vector<int16_t>>& takes,
                                           const std::vector<uint8_t>& mixture);

struct TrainedModels {
  std::vector<uint8_t> backgroundMixture;  // with the front's scaling block and channel data
  std::vector<uint8_t> phraseModel;        // left-to-right model record
};

struct TrainingShape {
  int mixtures = 32;      // components of the background mixture and of every state
  int states = 8;         // of the pass-phrase model
  int realignments = 3;   // Viterbi passes after the flat start
};

TrainedModels TrainModels(const std::vector<std::vector<int16_t>>& takes, const TrainingShape& shape = {});

}  // namespace voxtest
