/*
 * Scores an utterance against a speaker's sub-models, one per feature stream, relative to two
 * references: the background mixture's average and the path score of the phrase models. The
 * references do not depend on the speaker, so EvpVerifier caches them and further models scored
 * against the same utterance reuse them. EvpVerifyReset therefore has to run after EvpVerifyInit
 * and again before each new utterance. EvpScoreOneModel unpacks a model record, hands its parts to
 * EvpVerify and turns the score into a decision.
 */
#include "voxprint/verify.h"

#include <cstring>

#include "clamp/clamp.h"
#include "voxprint/engine_params.h"
#include "voxprint/likelihood.h"

namespace {

constexpr int32_t kParamThreshold = 4;
constexpr int32_t kParamOtherThreshold = 5;

// Mean per-frame log-likelihood of stream k under its background mixture,
// each frame's share summed in single precision in frame order.
int32_t BackgroundAverage(EvpVerifier* v, int32_t k, const int16_t* frames, int32_t T, int32_t* out) {
  const EvpResourceDesc& d = *v->resource;
  int32_t code = EvpDecodeMixture(v->object, d.mixtures[k].data, d.mixtures[k].size, &v->mixture);
  if (code != kVxOk) return code;
  // The buffer only grows, and pointer and capacity change together after a successful allocation,
  // so a failure leaves both as they were.
  if (T > v->frameCapacity) {
    void* grown = vxAlloc(v->object, v->frameScores, T * static_cast<int32_t>(sizeof(int32_t)));
    if (!grown) return kVxNoMemory;
    v->frameScores = static_cast<int32_t*>(grown);
    v->frameCapacity = T;
  }
  const EvpState& state = v->mixture.view.state[0];
  EvpCalcOutLike(state.component, state.components, frames, v->frameScores, T, kEvpDim);
  // EvpVerify has already refused T < 1, so the division holds. The final cast drops the fraction:
  // scores -100 and -103 give -50 - 51.5 = -101.5, stored as -101.
  const float share = 1.0f / static_cast<float>(T);
  float sum = 0.0f;
  for (int32_t t = 0; t < T; ++t) sum += static_cast<float>(v->frameScores[t]) * share;
  *out = static_cast<int32_t>(sum);
  return kVxOk;
}

}  // namespace

int32_t EvpVerifyInit(EvpVerifier** out, VxCommonObject* object, EvpResourceDesc* resource) {
  if (!out || !object || !resource) return kVxBadArgument;
  *out = nullptr;
  auto* v = static_cast<EvpVerifier*>(vxAlloc(object, nullptr, static_cast<int32_t>(sizeof(EvpVerifier))));
  if (!v) return kVxNoMemory;
  *v = EvpVerifier{};
  v->object = object;
  v->resource = resource;
  if (ViterbiInit(&v->decoder, object, 0) != kVxOk) {
    vxFree(object, v);
    return kVxNoMemory;
  }
  *out = v;
  return kVxOk;
}

int32_t EvpVerifyReset(EvpVerifier* v, int32_t maxFrames) {
  if (!v) return kVxBadArgument;
  // Both caches belong to the previous utterance. An emptied phrase text differs from a non-empty
  // pass phrase, which forces the phrase scores to be computed again.
  v->averagesMade = 0;
  std::memset(v->cachedPhrase, 0, sizeof v->cachedPhrase);
  v->streams = v->resource->streams;
  v->modelType = v->resource->modelType;
  return ViterbiReset(v->decoder, maxFrames);
}

void EvpVerifyRelease(EvpVerifier* v) {
  if (!v) return;
  ViterbiUninit(v->decoder);
  EvpFreeTables(v->object, &v->mixture);
  vxFree(v->object, v->frameScores);
  vxFree(v->object, v);
}

int32_t EvpVerify(EvpVerifier* v, const EvpUtterance* features, const uint8_t* const* subModels,
                  uint32_t subModelSize, const char* passPhrase, int32_t* scoreOut, int32_t modelType) {
  if (!v || !features || !subModels || !passPhrase || !scoreOut) return kVxBadArgument;
  const int32_t n = v->streams;
  const int32_t T = features->frames;
  if (T < 1) return kEvpNoFrames;
  if (n < 1 || features->instances != n) return kVxBadArgument;
  const EvpResourceDesc& d = *v->resource;
  if (!v->averagesMade) {
    for (int32_t k = 0; k < n; ++k) {
      const int32_t code = BackgroundAverage(v, k, features->features[k], T, &v->average[k]);
      if (code != kVxOk) return code;
    }
    // Set only once every stream has its average, so a failure halfway makes the next call start
    // over.
    v->averagesMade = 1;
  }
  if (strncmp(v->cachedPhrase, passPhrase, kEvpPhraseTextSize) != 0) {
    if (d.streamModelSize == 0) return kVxBadMode;
    for (int32_t k = 0; k < n; ++k) {
      const int32_t code = ViterbiDec(v->decoder, d.streamModels[k].data, d.streamModelSize, features->features[k], T,
                                      &v->phraseScore[k]);
      if (code != kVxOk) return code;
    }
    strncpy(v->cachedPhrase, passPhrase, kEvpPhraseTextSize - 1);
  }
  // Checked after the caches are filled: a model of another type is refused, but the references
  // stay ready for the next model.
  if (modelType != v->modelType) {
    *scoreOut = kEvpOtherTypeScore;
    return kVxBadMode;
  }
  int64_t sum = 0;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t code =
        ViterbiDec(v->decoder, subModels[k], subModelSize, features->features[k], T, &v->speakerScore[k]);
    if (code != kVxOk) return code;
    // The difference is taken in 64 bits and the mean truncates towards zero: differences of 5 and
    // -10 over two streams give -5 / 2 = -2.
    sum += static_cast<int64_t>(v->speakerScore[k]) - EvpLogAdd(v->average[k], v->phraseScore[k]);
  }
  // Path scores and references span int's range: their mean difference may not.
  *scoreOut = clamp::Saturate<int32_t>(sum / n);
  return kVxOk;
}

int32_t EvpScoreOneModel(EvpVerifier* v, const EvpUtterance* features, const uint8_t* model, size_t size,
                         const int32_t* params, EvpResultEntry* entry) {
  if (!v || !model || !params || !entry) return kVxBadArgument;
  EvpModelHeader h{};
  if (EvpReadModelHeader(model, size, &h) != kVxOk || h.subModels != v->streams) return kVxBadArgument;
  char label[kEvpLabelSize + 1] = {};
  // The label lies as raw bytes across parameter words and may fill its whole field; the extra
  // zero byte ends it for strcmp.
  std::memcpy(label, &params[kVxParamConditionLabel], kEvpLabelSize);
  entry->condition = params[kVxParamConditionCode] != h.conditionCode || strcmp(label, h.label) != 0
                         ? kEvpOtherCondition
                         : kEvpSameCondition;
  const uint8_t* subModels[kEvpResourceMaxStreams] = {};
  for (int32_t k = 0; k < h.subModels; ++k) subModels[k] = model + h.subModelOffset[k];
  // On failure the entry keeps its new condition, but decision and pass phrase are not written.
  const int32_t code = EvpVerify(v, features, subModels, h.subModelSize, h.passPhrase, &entry->score, h.modelType);
  if (code != kVxOk) return code;
  const int32_t threshold = params[entry->condition == kEvpSameCondition ? kParamThreshold : kParamOtherThreshold];
  entry->decision = entry->score >= threshold ? 1 : 0;
  std::memcpy(entry->passPhrase, h.passPhrase, kEvpPhraseTextSize);
  entry->passPhraseLength = h.passPhraseLength;
  return kVxOk;
}
