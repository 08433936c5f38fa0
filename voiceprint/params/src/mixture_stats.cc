/*
 * Collects, per mixture component, how much of the frames it accounts for and the sum of their
 * distances from its mean. CreatStat sizes and clears the record, CalcStat adds frames and may be
 * called repeatedly, InitStat clears the sums for a new round and DestroyStat releases everything.
 * Inside CalcStat a frame is scored against the components, the best are kept in a list, and
 * AddCentred books the frame as a whole or in shares.
 */
#include "voxprint/mixture_stats.h"

#include <cmath>
#include <cstring>

#include "voxprint/float_matrix.h"
#include "voxprint/likelihood.h"

namespace {

constexpr float kOneFrame = 32767.0f;
// Turns Q13 log values into nats for std::exp.
constexpr float kQ13 = 1.0f / 8192.0f;
constexpr int32_t kMaxList = 64;

// Added as unsigned because overflow of signed integers is undefined; the sum wraps instead.
int32_t WrapAdd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

int32_t GrowFrames(VxMixStat* s, int32_t T) {
  if (T <= s->frameCapacity) return kVxOk;
  const int64_t entries = int64_t{T} * s->listLength;
  if (entries * static_cast<int64_t>(sizeof(int32_t)) > INT32_MAX) return kVxNoMemory;
  vxFree(s->object, s->index);
  vxFree(s->object, s->score);
  // The old arrays are gone, so the capacity drops to 0 until both new ones exist; a failed growth
  // is then retried by the next call. Old contents are not kept.
  s->frameCapacity = 0;
  s->index = static_cast<int16_t*>(vxAlloc(s->object, nullptr, static_cast<int32_t>(entries * sizeof(int16_t))));
  s->score = static_cast<int32_t*>(vxAlloc(s->object, nullptr, static_cast<int32_t>(entries * sizeof(int32_t))));
  if (!s->index || !s->score) return kVxNoMemory;
  s->frameCapacity = T;
  return kVxOk;
}

// Inserts (m, v) into a descending list of n entries; an equal score goes
// after the ones already there and the last entry drops off.
void Insert(int16_t* index, int32_t* score, int32_t n, int16_t m, int32_t v) {
  // Binary search for the first smaller score. Putting 7 into 9, 7, 7, 3 gives place 3: it lands
  // behind the equal scores and the 3 drops off.
  int32_t lo = 0, hi = n;
  while (lo < hi) {
    const int32_t mid = (lo + hi) / 2;
    if (score[mid] >= v) lo = mid + 1; else hi = mid;
  }
  // No better than the last entry, so the list stays as it is.
  if (lo >= n) return;
  std::memmove(index + lo + 1, index + lo, sizeof(int16_t) * static_cast<size_t>(n - lo - 1));
  std::memmove(score + lo + 1, score + lo, sizeof(int32_t) * static_cast<size_t>(n - lo - 1));
  index[lo] = m;
  score[lo] = v;
}

// A whole frame (list length 1) adds the centred values themselves, a share
// adds them scaled by the posterior.
void AddCentred(VxMixStat* s, const EvpComponent& c, int32_t m, const int16_t* x, int32_t gamma, bool whole) {
  int32_t* sum = s->sums[m];
  for (int32_t d = 0; d < s->dimensions; ++d) {
    const int32_t centred = x[d] - c.mean[d];
    // A gamma of 16384 turns a distance of 100 into 50. The shift divides by 32768 while a full
    // frame is 32767, so scaling a whole frame would turn 100 into 99; hence the separate path.
    sum[d] = WrapAdd(sum[d], whole ? centred : (gamma * centred) >> 15);
  }
  s->occupancy[m] = WrapAdd(s->occupancy[m], gamma);
}

}  // namespace

// Compares capacities and frees old pointers, so the record's other fields must be zero or come
// from an earlier call.
int32_t CreatStat(VxMixStat* stat, VxCommonObject* object) {
  if (!stat || !object || stat->components < 1 || stat->dimensions < 1 || stat->dimensions > kEvpDim ||
      stat->listLength < 1 || stat->listLength > kMaxList)
    return kVxBadArgument;
  stat->object = object;
  // Blocks grow but do not shrink: a smaller shape reuses them, and InitStat clears the part in
  // use.
  if (stat->components > stat->componentCapacity || stat->dimensions > stat->dimensionCapacity) {
    vxFree(object, stat->occupancy);
    DelMat32(object, stat->sums);
    // Zeroed before allocating, so that after a failure the next call allocates again.
    stat->componentCapacity = stat->dimensionCapacity = 0;
    stat->occupancy = static_cast<int32_t*>(vxAlloc(object, nullptr, static_cast<int32_t>(sizeof(int32_t)) * stat->components));
    stat->sums = CreatMat32(object, stat->components, stat->dimensions);
    if (!stat->occupancy || !stat->sums) return kVxNoMemory;
    stat->componentCapacity = stat->components;
    stat->dimensionCapacity = stat->dimensions;
  }
  return InitStat(stat);
}

int32_t InitStat(VxMixStat* stat) {
  if (!stat || !stat->occupancy || !stat->sums) return kVxBadArgument;
  std::memset(stat->occupancy, 0, sizeof(int32_t) * static_cast<size_t>(stat->components));
  return InitMat32(stat->sums, stat->components, stat->dimensions);
}

int32_t DestroyStat(VxMixStat* stat) {
  if (!stat) return kVxBadArgument;
  // Kept aside because the record is wiped at the end. The sizes and list length are wiped too and
  // must be set again before CreatStat.
  VxCommonObject* object = stat->object;
  vxFree(object, stat->occupancy);
  DelMat32(object, stat->sums);
  vxFree(object, stat->index);
  vxFree(object, stat->score);
  EvpFreeTables(object, &stat->tables);
  *stat = VxMixStat{};
  return kVxOk;
}

int32_t CalcStat(VxMixStat* stat, const int16_t* frames, int32_t T, const uint8_t* mixture, size_t mixtureSize) {
  if (!stat || !frames || !mixture || T < 0 || !stat->occupancy || !stat->sums) return kVxBadArgument;
  int32_t code = EvpDecodeMixture(stat->object, mixture, mixtureSize, &stat->tables);
  if (code != kVxOk) return code;
  const EvpState& mix = stat->tables.view.state[0];
  // The sums have one row per component, so a mixture of another size would not fit them.
  if (mix.components != stat->components) return kVxBadArgument;
  if ((code = GrowFrames(stat, T)) != kVxOk) return code;
  const int32_t N = stat->listLength;

  for (int32_t t = 0; t < T; ++t) {
    // Frames lie 40 values apart even when fewer dimensions are summed.
    const int16_t* x = frames + int64_t{t} * kEvpDim;
    int16_t* index = stat->index + int64_t{t} * N;
    int32_t* score = stat->score + int64_t{t} * N;
    // Index -1 marks an empty place. Insert does not take a score equal to kEvpLogZero, so such
    // places can remain.
    for (int32_t i = 0; i < N; ++i) index[i] = -1, score[i] = kEvpLogZero;
    for (int32_t m = 0; m < mix.components; ++m) {
      const EvpComponent& c = mix.component[m];
      const int32_t ll = EvpCalcLogPro(x, c.mean, c.precision, kEvpDim, c.logConst);
      if (N == 1) {
        // The first component is taken whatever its score, so index[0] is valid below. The strict
        // comparison leaves a tie with the lower index.
        if (index[0] < 0 || ll > score[0]) index[0] = static_cast<int16_t>(m), score[0] = ll;
      } else {
        Insert(index, score, N, static_cast<int16_t>(m), ll);
      }
    }
    if (N == 1) {
      AddCentred(stat, mix.component[index[0]], index[0], x, 32767, true);
      continue;
    }
    int32_t total = kEvpLogZero;
    // Sums over the list alone, so the shares are relative to the N best, not to the whole
    // mixture.
    for (int32_t i = 0; i < N; ++i) total = EvpLogAdd(total, score[i]);
    for (int32_t i = 0; i < N; ++i) {
      const int64_t relative = int64_t{score[i]} - total;
      // The cut is about 10 nats, where a share would be e^-10 * 32767, or about 1.5.
      if (index[i] < 0 || relative < kVxPosteriorCut) {
        score[i] = 0;
        continue;
      }
      // Rounded to nearest: a relative value of -5678 is -0.693 nats, half a frame, and gives
      // 16384.
      const auto gamma = static_cast<int32_t>(std::exp(static_cast<float>(relative) * kQ13) * kOneFrame + 0.5f);
      // The posterior replaces the log-likelihood; with a list length of 1 the score keeps the
      // log-likelihood.
      score[i] = gamma;
      AddCentred(stat, mix.component[index[i]], index[i], x, gamma, false);
    }
  }
  return kVxOk;
}
