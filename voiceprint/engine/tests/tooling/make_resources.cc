// Writes the model resources the voiceprint tests and benchmarks use: from
// the trained records in the folder named by the first argument (the
// background mixture and the pass-phrase model, as voxprint_train_resources
// wrote them), into the folder named by the second, the two resources
// ("trained/") and one folder per damaged or mismatching case, each with both
// files. Answers 0 when every file was written.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "generated_resources.h"
#include "model_builder.h"
#include "model_resource_builder.h"
#include "resource_trainer.h"
#include "trained_records.h"

namespace {

using namespace voxtest;

constexpr uint32_t kOtherVersion = kEvpModelVersion - 1;
constexpr int32_t kOtherModelType = 1;

struct Files {
  Blob background, phrase;
};

// A failed open leaves the stream in a failed state, so the one check at the end covers both
// opening and writing.
bool WriteFile(const std::string& path, const Blob& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

// The result of mkdir is ignored because the folder may exist from an earlier run; if it could not
// be made, the first write fails and the second is not tried.
bool WriteCase(const std::string& root, const std::string& folder, const Files& files) {
  const std::string path = root + "/" + folder;
  mkdir(path.c_str(), 0755);
  return WriteFile(path + "/" + kEvpBackgroundResName, files.background) &&
         WriteFile(path + "/" + kEvpPhraseResName, files.phrase);
}

// With `streams` above 1, each stream gets a copy of the same models. The channel factor count is
// read from the mixture record itself, so it follows the rank that was trained.
PhraseSpec TrainedPhrase(const TrainedModels& m, int streams = 1) {
  PhraseSpec spec;
  spec.text = kTrainedPhrase;
  spec.modelType = 0;
  spec.streamModels.assign(static_cast<size_t>(streams), m.phraseModel);
  spec.channelModels.assign(static_cast<size_t>(streams), m.backgroundMixture);
  spec.channelFactors = ChannelRank(m.backgroundMixture);
  return spec;
}

Blob Background(const TrainedModels& m, int streams = 1) {
  return ModelResourceFile(BackgroundPayload(std::vector<Blob>(static_cast<size_t>(streams), m.backgroundMixture),
                                             16000, 0));
}

std::vector<std::pair<std::string, Files>> Cases(const TrainedModels& m) {
  const Files trained{Background(m), ModelResourceFile(PhrasePayload({TrainedPhrase(m)}))};

  Files swapped = trained;
  // Reverses the four bytes of each header word from byte 16 on, so a b c d becomes d c b a; the
  // first 16 bytes and the payload stay as they were.
  for (size_t word = 16; word < kVxResourceHeaderSize; word += 4) {
    std::swap(swapped.background[word], swapped.background[word + 3]);
    std::swap(swapped.background[word + 1], swapped.background[word + 2]);
  }
  Files badSum = trained;
  // Flipping a bit changes the byte whatever its value, and the sum already stored in the file is
  // left alone.
  badSum.background.back() ^= 1;
  Files badVersion = trained;
  // Built anew rather than patched, so that the checksum fits and only the version is wrong.
  badVersion.phrase = ModelResourceFile(PhrasePayload({TrainedPhrase(m)}, kOtherVersion));
  Files mismatch = trained;
  PhraseSpec twoStreams = TrainedPhrase(m);
  // Only the stated count changes; the spec still carries one stream model and one channel model.
  twoStreams.streams = 2;
  mismatch.phrase = ModelResourceFile(PhrasePayload({twoStreams}));
  Files duplicate = trained;
  PhraseSpec otherType = TrainedPhrase(m);
  otherType.modelType = kOtherModelType;
  duplicate.phrase = ModelResourceFile(PhrasePayload({otherType, TrainedPhrase(m)}));
  // The background also has two streams here, so the counts agree and only the model sizes differ.
  Files unequal{Background(m, 2), {}};
  PhraseSpec unequalSpec = TrainedPhrase(m, 2);
  unequalSpec.streamModels[1] = Model({{ComponentSpec{}}}, {-100}, {-100});
  unequal.phrase = ModelResourceFile(PhrasePayload({unequalSpec}));

  // The folder names must match those in FailingResources(), by which the tests find each case.
  return {{kTrainedCase, trained},        {"swapped-header", swapped},  {"bad-checksum", badSum},
          {"bad-version", badVersion},    {"stream-mismatch", mismatch}, {"duplicate-phrase", duplicate},
          {"unequal-streams", unequal}};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <trained records folder> <output folder>\n", argv[0]);
    return 2;
  }
  TrainedModels models;
  if (!ReadTrainedRecords(argv[1], &models)) {
    std::fprintf(stderr, "no trained records in %s\n", argv[1]);
    return 1;
  }
  const std::string root = argv[2];
  // Makes one level only, so the parent of the output folder must exist.
  mkdir(root.c_str(), 0755);
  for (const auto& [folder, files] : Cases(models)) {
    if (!WriteCase(root, folder, files)) {
      std::fprintf(stderr, "cannot write %s/%s\n", root.c_str(), folder.c_str());
      return 1;
    }
  }
  return 0;
}
