// The resource generator's training half: the front's features of spoken
// takes, a background mixture by k-means then EM with floored variances, and
// a pass-phrase model whose states are mixtures of their own, trained the same
// way on the frames of many speakers saying the phrase, first over a flat
// start (equal segments per state), then over the engine's own Viterbi
// alignment.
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
  int mixtures = 32;            // components of the background mixture
  int states = 24;              // of the pass-phrase model
  int stateMixtures = 16;       // components of every state
  int realignments = 4;         // Viterbi passes after the flat start
  double varianceFloor = 0.02;  // share of the corpus's variance in each dimension
};

// The background mixture on every take; the pass-phrase model's states on
// the takes of the phrase, first over equal segments, then realigned.
TrainedModels TrainModels(const std::vector<std::vector<int16_t>>& backgroundTakes,
                          const std::vector<std::vector<int16_t>>& phraseTakes, const TrainingShape& shape = {});

}  // namespace voxtest
