// Trains the voiceprint model records and writes them into the folder named
// by the first argument (voiceprint/engine/resources/ keeps the ones the build
// uses): the synthetic corpus of espeak-ng voices, plus any recordings listed.
//
//   voxprint_train_resources <folder> [--background-wavs LIST] [--phrase-wavs LIST] [--scale S]
//                            [--mixtures M] [--states N] [--state-mixtures M] [--realignments R]
//                            [--variance-floor F] [--channel-rank R]
//
// LIST names WAV files (16-bit PCM mono, 16 kHz or 8 kHz), one per line:
// --phrase-wavs takes of speakers saying the pass phrase (they train both
// models), --background-wavs any other speech (the background model only).
// --scale keeps that share of the synthetic speakers (quick trial runs); the
// last six set the shape of the models (defaults in resource_trainer.h).
// The same inputs give the same records.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "resource_trainer.h"
#include "trained_records.h"
#include "training_corpus.h"

int main(int argc, char** argv) {
  using namespace voxtest;
  if (argc < 2 || argc % 2 != 0) {
    std::fprintf(stderr, "usage: %s <folder> [--background-wavs LIST] [--phrase-wavs LIST] [--scale S]\n", argv[0]);
    return 2;
  }
  std::string backgroundList, phraseList;
  double scale = 1.0;
  TrainingShape shape;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--background-wavs") {
      backgroundList = argv[i + 1];
    } else if (option == "--phrase-wavs") {
      phraseList = argv[i + 1];
    } else if (option == "--scale") {
      scale = std::atof(argv[i + 1]);
    } else if (option == "--mixtures") {
      shape.mixtures = std::atoi(argv[i + 1]);
    } else if (option == "--states") {
      shape.states = std::atoi(argv[i + 1]);
    } else if (option == "--state-mixtures") {
      shape.stateMixtures = std::atoi(argv[i + 1]);
    } else if (option == "--realignments") {
      shape.realignments = std::atoi(argv[i + 1]);
    } else if (option == "--variance-floor") {
      shape.varianceFloor = std::atof(argv[i + 1]);
    } else if (option == "--channel-rank") {
      shape.channelRank = std::atoi(argv[i + 1]);
    } else {
      std::fprintf(stderr, "unknown option %s\n", option.c_str());
      return 2;
    }
  }
  if (scale <= 0 || scale > 1 || shape.mixtures < 1 || shape.states < 1 || shape.stateMixtures < 1 ||
      shape.realignments < 0 || shape.varianceFloor < 0 || shape.channelRank < 0) {
    std::fprintf(stderr, "a shape or scale out of range\n");
    return 2;
  }
  TrainingCorpus corpus = SyntheticCorpus(scale);
  if (corpus.phraseTakes.empty()) {
    std::fprintf(stderr, "espeak-ng or sox failed\n");
    return 1;
  }
  std::string error;
  if ((!backgroundList.empty() && !ReadWavList(backgroundList, &corpus.backgroundTakes, &error)) ||
      (!phraseList.empty() && !ReadWavList(phraseList, &corpus.phraseTakes, &error))) {
    std::fprintf(stderr, "cannot read %s\n", error.c_str());
    return 1;
  }
  // Listed phrase takes come from speakers not known to be the same.
  corpus.phraseSpeakers.resize(corpus.phraseTakes.size(), -1);
  std::printf("training on %zu takes of the phrase and %zu others\n", corpus.phraseTakes.size(),
              corpus.backgroundTakes.size());
  const TrainedModels models = TrainModels(corpus.backgroundTakes, corpus.phraseTakes, corpus.phraseSpeakers, shape);
  mkdir(argv[1], 0755);
  if (!WriteTrainedRecords(argv[1], models)) {
    std::fprintf(stderr, "cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
