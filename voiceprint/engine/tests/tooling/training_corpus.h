// What the model resources are trained on: every English espeak-ng voice
// with the variants not held out for evaluation, over a range of speeds and
// pitches, saying the pass phrase and other sentences, each take also through
// one of a set of conditions (noise at several signal-to-noise ratios,
// reverberation, a telephone band, gain); and optionally real recordings
// listed in files. Every choice comes from a fixed seed, so a run gives the
// same takes each time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace voxtest {

using Samples = std::vector<int16_t>;  // 16 kHz

struct TrainingCorpus {
  std::vector<Samples> phraseTakes;      // the pass phrase, for the pass-phrase model (and the background)
  std::vector<int> phraseSpeakers;       // who says each phrase take; -1 when not known
  std::vector<Samples> backgroundTakes;  // anything else said, for the background
};

// Renders the synthetic corpus; `scale` (0 < scale <= 1) keeps that share of
// the speakers, for quick runs. Empty when espeak-ng or sox fail.
TrainingCorpus SyntheticCorpus(double scale = 1.0);

// The WAV files (16-bit PCM mono at 16 or 8 kHz; 8 kHz ones go through the
// engine's resampler) named one per line in `listFile`; false, with the
// offending path in `error`, when one cannot be read.
bool ReadWavList(const std::string& listFile, std::vector<Samples>* out, std::string* error);

// One WAV file's samples at 16 kHz; false when it is no 16-bit PCM mono file
// at 8 or 16 kHz.
bool ReadWav(const std::string& path, Samples* out);

}  // namespace voxtest
