// A verification trial through the engine API over a pair of model
// resources, with the parameters the init native hands in (threshold 0):
// every speaker enrols with five takes of the pass phrase, then its model
// meets genuine takes (clean, in noise at 20 dB, band-limited to 8 kHz
// sampling), impostor takes of every other speaker, and takes of the enrolled
// speaker saying other phrases or the phrase reordered. The report tool and a
// CI test run it over speakers the resources were not trained on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace voxtest {

struct TrialPlan {
  std::vector<std::string> speakers;  // espeak-ng voices, "voice+variant"
  int genuineTakes = 3;               // per condition
  int impostorTakes = 1;              // per other speaker
  int otherPhrases = 3;               // per speaker: the phrase reordered, then two others (at most 3)
};

struct TrialFigures {
  int enrolled = 0, enrolFailures = 0;
  int genuine = 0, falseRejections = 0;
  int impostor = 0, falseAcceptances = 0;
  int otherPhrase = 0, otherPhraseRefused = 0;
  double equalErrorRate = 0, equalErrorScore = 0;  // the score threshold where both rates meet
  std::vector<double> genuineScores, impostorScores;  // per frame; refused takes as -infinity
  std::vector<std::string> notes;                     // one line per error, for the report
};

TrialFigures RunTrial(const std::vector<uint8_t>& background, const std::vector<uint8_t>& phrase,
                      const TrialPlan& plan);

// The equal error rate as the threshold sweeps the scores: the smallest
// larger of the two error rates (where they meet, or just past it), and that
// threshold.
void EqualErrorRate(std::vector<double> genuine, std::vector<double> impostor, double* rate, double* threshold);

}  // namespace voxtest
