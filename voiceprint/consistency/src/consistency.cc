/*
 * Judges whether a take contains the pass phrase and whether several takes resemble each other.
 * Enrolment fills one slot at a time: a take that passes the text check is aligned with each
 * accepted take, gets a model adapted to it alone, and is cross-scored with the others. Once all
 * slots are accepted, a vote keeps or reopens each one. Verification instead accumulates alignment
 * similarities in slot 0. Both use the same flags and position counter, so EvpConsistReset must
 * come after init and before each new round.
 */
#include "voxprint/consistency.h"

#include "voxprint/engine_params.h"
#include "voxprint/likelihood.h"

namespace {

constexpr int32_t kParamCrossThreshold = 9;
constexpr int32_t kParamTextThreshold = 20;
constexpr int32_t kParamSimilarityThreshold = 21;
constexpr int32_t kNoFrames = 19;
// Scales a similarity to the integer thresholds in params: a threshold of 4096 stands for a
// similarity of 0.5.
constexpr float kQ13 = 8192.0f;
constexpr float kSlotRelevance = 1.0f;

int32_t Decode(EvpConsistChecker* c, const uint8_t* model, const int16_t* frames, int32_t T, int32_t* score) {
  return ViterbiDec(c->decoder, model, c->resource->streamModelSize, frames, T, score);
}

// v - g: the pass phrase's first stream model against the first background
// mixture, both per frame.
int32_t TextScore(EvpConsistChecker* c, const int16_t* frames, int32_t T, int32_t* v, int32_t* g) {
  if (T < 1) return kNoFrames;
  const EvpResourceDesc& d = *c->resource;
  if (d.streams < 1 || d.streamModelSize == 0) return kVxBadMode;
  int32_t code = Decode(c, d.streamModels[0].data, frames, T, v);
  if (code != kVxOk) return code;
  code = EvpDecodeMixture(c->object, d.mixtures[0].data, d.mixtures[0].size, &c->mixture);
  if (code != kVxOk) return code;
  // The score buffer only grows, and its capacity changes only once the allocation has succeeded,
  // so a failed call leaves the old buffer usable.
  if (T > c->frameCapacity) {
    void* grown = vxAlloc(c->object, c->frameScores, T * static_cast<int32_t>(sizeof(int32_t)));
    if (!grown) return kVxNoMemory;
    c->frameScores = static_cast<int32_t*>(grown);
    c->frameCapacity = T;
  }
  const EvpState& state = c->mixture.view.state[0];
  EvpCalcOutLike(state.component, state.components, frames, c->frameScores, T, kEvpDim);
  // Summed in 64 bits because many frames of 32-bit scores can exceed an int32; the mean then fits
  // again.
  int64_t sum = 0;
  for (int32_t t = 0; t < T; ++t) sum += c->frameScores[t];
  *g = static_cast<int32_t>(sum / T);
  return kVxOk;
}

// Returns the slot count when no slot qualifies, which callers read as "none left".
int32_t FirstSlotNot(const EvpConsistChecker* c, uint8_t flag) {
  for (int32_t i = 0; i < c->slots; ++i)
    if (c->flags[i] != flag) return i;
  return c->slots;
}

int32_t FirstSlotWith(const EvpConsistChecker* c, uint8_t flag) {
  for (int32_t i = 0; i < c->slots; ++i)
    if (c->flags[i] == flag) return i;
  return c->slots;
}

void Vote(EvpConsistChecker* c) {
  const int32_t n = c->slots;
  const float similarityThreshold = static_cast<float>(c->params[kParamSimilarityThreshold]);
  // Comparing the sum of both directions with twice the threshold tests their mean without
  // rounding: for a threshold of 100, scores of 150 and 60 give 210 > 200 and count.
  const int64_t crossThreshold = 2 * static_cast<int64_t>(c->crossThreshold);
  for (int32_t a = 0; a < n; ++a) {
    int32_t alike = 0, crossed = 0;
    for (int32_t b = 0; b < n; ++b) {
      if (b == a) continue;
      if (c->slot[a].similarity[b] * kQ13 > similarityThreshold) ++alike;
      if (static_cast<int64_t>(c->slot[a].cross[b]) + c->slot[b].cross[a] > crossThreshold) ++crossed;
    }
    // Half is rounded down: with 3 slots one other take is enough, with 5 it needs two, and a
    // single slot passes outright. The two counts may be met by different takes.
    c->flags[a] = alike >= n / 2 && crossed >= n / 2 ? kEvpSlotAccepted : kEvpSlotEmpty;
  }
}

}  // namespace

int32_t EvpConsistInit(EvpConsistChecker** out, VxCommonObject* object, EvpResourceDesc* resource, int32_t* params) {
  if (!out || !object || !resource || !params) return kVxBadArgument;
  *out = nullptr;
  auto* c = static_cast<EvpConsistChecker*>(vxAlloc(object, nullptr, static_cast<int32_t>(sizeof(EvpConsistChecker))));
  if (!c) return kVxNoMemory;
  *c = EvpConsistChecker{};
  // The resource and params are borrowed, not copied; they must outlive the checker, and
  // EvpConsistUninit does not free them.
  c->object = object;
  c->resource = resource;
  c->params = params;
  bool ok = ViterbiInit(&c->decoder, object, 0) == kVxOk && EvpDtwInit(&c->dtw, object, kEvpDtwSlope, kEvpDim) == kVxOk;
  for (int32_t i = 0; ok && i < kEvpMaxSlots; ++i) ok = EvpHmmAdaptInit(&c->slot[i].adapt, object) == kVxOk;
  if (!ok) {
    // The checker was zeroed before anything was built, so the uninit can skip the parts that were
    // never created.
    EvpConsistUninit(c);
    return kVxNoMemory;
  }
  *out = c;
  return kVxOk;
}

int32_t EvpConsistReset(EvpConsistChecker* c) {
  if (!c) return kVxBadArgument;
  const int32_t slots = c->params[kVxParamUtterances];
  if (slots < 1 || slots > kEvpMaxSlots) return kVxBadArgument;
  c->slots = slots;
  c->current = 0;
  // All nine slots are cleared whatever the count. The cross and similarity tables may keep old
  // numbers, because the later take of each pair rewrites both directions before Vote reads them.
  for (int32_t i = 0; i < kEvpMaxSlots; ++i) {
    EvpConsistSlot& s = c->slot[i];
    c->flags[i] = kEvpSlotEmpty;
    s.frames = 0;
    s.features = nullptr;
    s.model = nullptr;
    s.similaritySum = 0.0f;
    EvpHmmAdaptReset(s.adapt);
  }
  // Copied here, so a later change to this parameter waits for the next reset; the text and
  // similarity thresholds are read from params at each use.
  c->crossThreshold = c->params[kParamCrossThreshold];
  return ViterbiReset(c->decoder, c->params[kVxParamFrameLimit]);
}

void EvpConsistUninit(EvpConsistChecker* c) {
  if (!c) return;
  for (EvpConsistSlot& s : c->slot)
    if (s.adapt) EvpHmmAdaptUninit(s.adapt);
  if (c->decoder) ViterbiUninit(c->decoder);
  if (c->dtw) EvpDtwUninit(c->dtw);
  EvpFreeTables(c->object, &c->mixture);
  vxFree(c->object, c->frameScores);
  vxFree(c->object, c);
}

int32_t EvpTextConsist(EvpConsistChecker* c, const int16_t* frames, int32_t T, const uint8_t** flagsOut) {
  if (!c || !frames || !flagsOut) return kVxBadArgument;
  int32_t v = 0, g = 0;
  const int32_t code = TextScore(c, frames, T, &v, &g);
  if (code != kVxOk) return code;
  // A difference equal to the threshold counts as spoken. The 64-bit subtraction keeps two distant
  // scores from overflowing.
  c->flags[0] = static_cast<int64_t>(v) - g < c->params[kParamTextThreshold] ? kEvpSlotNotSpoken : kEvpSlotAccepted;
  *flagsOut = c->flags;
  return kVxOk;
}

int32_t EvpEnrollConsist(EvpConsistChecker* c, const int16_t* frames, int32_t T, const uint8_t** flagsOut) {
  if (!c || !frames || !flagsOut) return kVxBadArgument;
  *flagsOut = c->flags;
  const int32_t i = c->current;
  // Also the answer before the first reset, when the slot count is still 0.
  if (i >= c->slots) return kVxFull;
  EvpConsistSlot& si = c->slot[i];
  si.frames = T;
  c->flags[i] = kEvpSlotEmpty;
  int32_t v = 0, g = 0;
  int32_t code = TextScore(c, frames, T, &v, &g);
  if (code != kVxOk) return code;
  if (static_cast<int64_t>(v) - g < c->params[kParamTextThreshold]) {
    // The position does not move, so the next take is tried in this same slot.
    c->flags[i] = kEvpSlotNotSpoken;
    return kVxOk;
  }
  // Only the pointer is kept: the caller must keep the frames of accepted takes alive, since later
  // takes are aligned and decoded against them.
  si.features = frames;
  c->flags[i] = kEvpSlotAccepted;
  si.similarity[i] = 0.0f;
  for (int32_t j = 0; j < c->slots; ++j) {
    if (j == i || c->flags[j] != kEvpSlotAccepted) continue;
    float s = 0.0f;
    code = EvpCalcSimilarity(c->dtw, c->slot[j].features, c->slot[j].frames, frames, T, &s);
    if (code != kVxOk) return code;
    si.similarity[j] = s;
    c->slot[j].similarity[i] = s;
  }
  // This take's own model: the first stream model adapted to it alone.
  const EvpResourceDesc& d = *c->resource;
  // Must run before any other decode: it needs the alignment left by TextScore, and the cross
  // scoring below overwrites it. The similarity loop in between uses only the aligner.
  code = ViterbiBackTrace(c->decoder, c->ends, T);
  EvpHmmAdaptReset(si.adapt);
  if (code == kVxOk) code = EvpHmmAdaptStat(si.adapt, d.streamModels[0].data, d.streamModelSize, frames, T, c->ends, 0);
  size_t modelSize = 0;
  if (code == kVxOk) code = EvpHmmAdapt(si.adapt, &si.model, &modelSize, kSlotRelevance, 0.0f, 0.0f);
  if (code != kVxOk) return code;
  // Stored ahead of the cross loop, which subtracts from each score the normaliser of the take
  // being decoded, not that of the model's take.
  si.normaliser = EvpLogAdd(v, g);

  si.cross[i] = 0;
  for (int32_t j = 0; j < c->slots; ++j) {
    if (j == i || c->flags[j] != kEvpSlotAccepted) continue;
    EvpConsistSlot& sj = c->slot[j];
    int32_t score = 0;
    code = Decode(c, si.model, sj.features, sj.frames, &score);
    if (code != kVxOk) return code;
    si.cross[j] = score - sj.normaliser;
    code = Decode(c, sj.model, frames, T, &score);
    if (code != kVxOk) return code;
    sj.cross[i] = score - si.normaliser;
  }
  c->current = FirstSlotNot(c, kEvpSlotAccepted);
  if (c->current < c->slots) return kVxOk;
  Vote(c);
  // Points at the first slot the vote rejected, so the next take replaces it. If none was rejected
  // this is the slot count, and further takes get kVxFull.
  c->current = FirstSlotWith(c, kEvpSlotEmpty);
  return kVxOk;
}

int32_t EvpVerifyConsist(EvpConsistChecker* c, const int16_t* a, int32_t nA, const int16_t* b, int32_t nB,
                         const uint8_t** flagsOut) {
  if (!c || !flagsOut) return kVxBadArgument;
  float s = 0.0f;
  const int32_t code = EvpCalcSimilarity(c->dtw, a, nA, b, nB, &s);
  if (code != kVxOk) return code;
  EvpConsistSlot& first = c->slot[0];
  first.similaritySum += s;
  // The sum becomes a mean only on the call that completes the slot count: 0.9, 0.6 and 0.6 over 3
  // slots give 0.7. Until then the flag reflects the running sum.
  if (++c->current == c->slots && c->slots > 0) first.similaritySum /= static_cast<float>(c->slots);
  c->flags[0] = static_cast<int32_t>(first.similaritySum * kQ13) >= c->params[kParamSimilarityThreshold]
                    ? kEvpSlotAccepted
                    : kEvpSlotEmpty;
  *flagsOut = c->flags;
  return kVxOk;
}
