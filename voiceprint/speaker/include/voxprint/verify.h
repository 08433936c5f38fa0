// Verification: an utterance scored with a speaker's sub-models against the
// background mixtures and the speaker-independent pass-phrase models.
#pragma once

#include <cstdint>

#include "voxprint/feature_manager.h"
#include "voxprint/model_record.h"
#include "voxprint/model_resource.h"
#include "voxprint/speaker_model.h"
#include "voxprint/viterbi.h"

constexpr int32_t kEvpOtherTypeScore = -3000000;
constexpr int32_t kEvpResultEntries = 16;
constexpr int32_t kEvpNoFrames = 19;

struct EvpVerifier {
  VxCommonObject* object;
  EvpResourceDesc* resource;
  char cachedPhrase[kEvpPhraseTextSize];
  int32_t streams;
  int32_t modelType;
  int32_t averagesMade;
  int32_t average[kEvpResourceMaxStreams];     // background mixture, per frame
  int32_t phraseScore[kEvpResourceMaxStreams];  // speaker-independent pass-phrase path
  int32_t speakerScore[kEvpResourceMaxStreams];
  ViterbiDecoder* decoder;
  EvpModelTables mixture;
  int32_t* frameScores;
  int32_t frameCapacity;
};

enum EvpCondition : int32_t { kEvpSameCondition = 0, kEvpOtherCondition = 1, kEvpInconsistent = 2 };

struct EvpResultEntry {
  int32_t passPhraseLength;
  char passPhrase[kEvpPhraseTextSize];
  int32_t condition;
  int32_t score;     // Q13 per frame
  int32_t decision;  // 1 accept, 0 reject
};

struct EvpResultRecord {
  uint32_t recordSize;
  int32_t filled;
  EvpResultEntry entry[kEvpResultEntries];
};

int32_t EvpVerifyInit(EvpVerifier** out, VxCommonObject* object, EvpResourceDesc* resource);
// Forgets the utterance's cached scores; the decoder takes maxFrames.
int32_t EvpVerifyReset(EvpVerifier* verifier, int32_t maxFrames);
void EvpVerifyRelease(EvpVerifier* verifier);
// Score of one speaker model whose N sub-models are `subModelSize` bytes each:
// 0, 3 on null arguments, 19 without frames, 6 (and -3,000,000) for a model
// of another resource type, or the decoder's code.
int32_t EvpVerify(EvpVerifier* verifier, const EvpUtterance* features, const uint8_t* const* subModels,
                  uint32_t subModelSize, const char* passPhrase, int32_t* scoreOut, int32_t modelType);
// Scores a stored model of `size` bytes into `entry` with the thresholds of
// `params` (words 4 and 5); 3 for a model that does not hold together.
int32_t EvpScoreOneModel(EvpVerifier* verifier, const EvpUtterance* features, const uint8_t* model, size_t size,
                         const int32_t* params, EvpResultEntry* entry);
