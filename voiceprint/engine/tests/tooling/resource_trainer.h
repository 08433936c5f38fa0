// The resource generator's training half, for tests: the front's features
// of spoken takes, a background mixture by k-means then EM, and a pass-phrase
// model by a flat start (equal segments per state), written as the two
// resource files.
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

struct TrainedResources {
  std::vector<uint8_t> background, phrase;  // resource files
};

// `mixtures` components in the background model, `states` in the phrase model.
TrainedResources TrainResources(const std::string& phrase, const std::vector<std::vector<int16_t>>& takes,
                                int mixtures, int states);

}  // namespace voxtest
