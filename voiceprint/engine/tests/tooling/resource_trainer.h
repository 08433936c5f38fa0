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

#include "model_builder.h"

namespace voxtest {

using FeatureFrames = std::vector<int16_t>;  // frames of 40 values

// The speech frames of each take (16 kHz samples) as the engine's front
// computes them over the given background mixture and its channel data of
// `channelRank` factors; a take the front refuses gives no frames.
std::vector<FeatureFrames> ExtractFeatures(const std::vector<std::vector<int16_t>>& takes,
                                           const std::vector<uint8_t>& mixture, int32_t channelRank = 1);

// Directions in which one speaker's takes differ (condition, speed, pitch):
// one row of C x 40 offsets in feature units per channel factor.
using ChannelSpace = std::vector<std::vector<double>>;

// A background mixture record: the components, the front's feature scaling
// block and the channel data of `space` as the engine's compensation reads it
// (its rank in a word the engine does not read); an empty space gives the
// untrained rank-1 data of BackgroundMixture(), small flat offsets.
std::vector<uint8_t> MixtureRecord(const std::vector<ComponentSpec>& components, const ChannelSpace& space = {});

// The number of channel factors a background mixture record carries (1 for
// the untrained data).
int32_t ChannelRank(const std::vector<uint8_t>& mixture);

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
  int channelRank = 16;         // eigenchannel factors learned; 0 keeps the untrained rank-1 data
};

// The background mixture on every take; the eigenchannel space from the
// phrase takes of speakers heard more than once (`phraseSpeakers` names each
// take's speaker, -1 for none known), in which one speaker's takes differ;
// the pass-phrase model's states on the takes of the phrase compensated in
// that space, first over equal segments, then realigned.
TrainedModels TrainModels(const std::vector<std::vector<int16_t>>& backgroundTakes,
                          const std::vector<std::vector<int16_t>>& phraseTakes, const std::vector<int>& phraseSpeakers,
                          const TrainingShape& shape = {});

}  // namespace voxtest
