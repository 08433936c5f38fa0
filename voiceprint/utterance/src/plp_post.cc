// Utterance post-processing of 13-value frames: RASTA band-pass filter,
// differences, speech-frame selection, mean removal and Gaussianization.
#include <algorithm>
#include <cstring>

#include "voxprint/utterance_features.h"

namespace {

// RASTA in Q15: 0.2, 0.1, -0.1, -0.2 on x(t) ... x(t-4) and 0.98 on y(t-1).
constexpr int64_t kB0 = 6554, kB1 = 3277, kB3 = 3277, kB4 = 6554, kA1 = 32113;
// The filter reaches back four frames, so frame 4 is the first with a full history.
constexpr int32_t kEdge = 4;  // frames at each end left unfiltered
constexpr int32_t kMinDiffFrames = 5;

int32_t* Frame(int32_t* work, int32_t t) { return work + int64_t{t} * kEvpFeatureDims; }

// Floor of a Q15 product, as an arithmetic shift gives it.
int64_t Q15(int64_t c, int64_t x) { return (c * x) >> 15; }

void Rasta(const int16_t* x, int32_t n, int32_t* work) {
  // The raw values go in first, so the edge frames, and utterances too short to filter, keep them.
  for (int32_t t = 0; t < n; ++t)
    for (int32_t d = 0; d < kEvpStaticDims; ++d) Frame(work, t)[d] = x[int64_t{t} * kEvpStaticDims + d];
  // Nine frames are the fewest with a middle: only frame 4 is then filtered.
  if (n < 2 * kEdge + 1) return;
  for (int32_t d = 0; d < kEvpStaticDims; ++d) {
    auto in = [&](int32_t t) { return int64_t{x[int64_t{t} * kEvpStaticDims + d]}; };
    // The recursion starts from the raw frame before the first filtered one. A constant input of
    // 1000 cancels in the other terms and decays from there: 980, then 960.
    int64_t y = in(kEdge - 1);
    for (int32_t t = kEdge; t <= n - kEdge - 1; ++t) {
      y = Q15(kB0, in(t)) + Q15(kB1, in(t - 1)) - Q15(kB3, in(t - 3)) - Q15(kB4, in(t - 4)) + Q15(kA1, y);
      y = std::clamp<int64_t>(y, -32767, 32767);
      Frame(work, t)[d] = static_cast<int32_t>(y);
    }
  }
}

// out[t][to + d] = (in(t+1) - in(t-1) + 2 (in(t+2) - in(t-2))) / 10 with the
// frames beyond the ends replaced by the end frames.
void Difference(int32_t* work, int32_t n, int32_t from, int32_t to) {
  // A ramp rising by 10 a frame gives (20 + 2 * 40) / 10 = 10, its slope. Source and target
  // columns must not overlap, since the results go into the same buffer that is being read.
  auto at = [&](int32_t t, int32_t d) { return int64_t{Frame(work, std::clamp(t, 0, n - 1))[from + d]}; };
  for (int32_t t = 0; t < n; ++t)
    for (int32_t d = 0; d < kEvpStaticDims; ++d)
      Frame(work, t)[to + d] =
          static_cast<int32_t>((at(t + 1, d) - at(t - 1, d) + 2 * (at(t + 2, d) - at(t - 2, d))) / 10);
}

}  // namespace

int32_t EvpPLPInit(EvpPlpPost** out, VxCommonObject* heap, const EvpFeatureScaling* scaling) {
  if (!out || !heap || !scaling) return kVxBadArgument;
  auto* r = static_cast<EvpPlpPost*>(vxAlloc(heap, nullptr, sizeof(EvpPlpPost)));
  if (!r) return kVxNoMemory;
  *r = EvpPlpPost{};
  r->heap = heap;
  r->scaling = *scaling;
  const int32_t code = GaussInit(&r->gauss, heap);
  if (code != kVxOk) {
    EvpPLPUnit(r);
    return code;
  }
  *out = r;
  return kVxOk;
}

int32_t EvpPLPReset(EvpPlpPost* record, int32_t frames) {
  // Keeps the byte count, 160 per frame, within int32_t.
  if (!record || frames < 0 || frames > INT32_MAX / (kEvpFeatureDims * 4)) return kVxBadArgument;
  if (frames > record->capacity) {
    void* grown = vxAlloc(record->heap, record->work, frames * kEvpFeatureDims * 4);
    if (!grown) return kVxNoMemory;
    record->work = static_cast<int32_t*>(grown);
    record->capacity = frames;
  }
  std::memset(record->history, 0, sizeof(record->history));
  std::memset(record->mean, 0, sizeof(record->mean));
  // Sized for all frames, because how many the flags will keep is not known yet.
  return GaussReset(&record->gauss, frames);
}

int32_t EvpPLPCalcFea(EvpPlpPost* record, const int16_t* features, const uint8_t* flags, int32_t frameCount,
                      int16_t* output) {
  if (!record || !features || !output || frameCount < 0) return kVxBadArgument;
  // EvpPLPReset must have made room for at least this many frames.
  if (frameCount > record->capacity) return kVxBadArgument;
  int32_t* work = record->work;
  const int32_t n = frameCount;
  Rasta(features, n, work);
  for (int32_t t = 0; t < n; ++t) std::fill(Frame(work, t) + kEvpStaticDims, Frame(work, t) + kEvpFeatureDims, 0);
  // Shorter utterances keep zero differences.
  if (n >= kMinDiffFrames) {
    Difference(work, n, 0, kEvpStaticDims);
    // Takes the first differences as its input, so it has to follow the call above.
    Difference(work, n, kEvpStaticDims, 2 * kEvpStaticDims);
  }
  int32_t kept = 0;
  for (int32_t t = 0; t < n; ++t) {
    // Selection comes after filtering and differencing, so that those worked on frames truly
    // adjacent in time.
    if (flags && flags[t] != 1) continue;
    // kept never runs ahead of t, so compacting forwards cannot overwrite a frame still to be
    // read.
    if (kept != t) std::memcpy(Frame(work, kept), Frame(work, t), kEvpFeatureDims * 4);
    ++kept;
  }
  // Also guards the division by kept below.
  if (kept == 0) return kVxBadArgument;
  for (int32_t d = 0; d < kEvpUsedDims; ++d) {
    int64_t sum = 0;
    for (int32_t t = 0; t < kept; ++t) sum += Frame(work, t)[d];
    record->mean[d] = static_cast<int32_t>(sum / kept);
    for (int32_t t = 0; t < kept; ++t) Frame(work, t)[d] -= record->mean[d];
  }
  // Lowers the count set by EvpPLPReset, so that only the kept frames are ranked and written to
  // output.
  record->gauss.frames = kept;
  const EvpFeatureScaling& s = record->scaling;
  return Gaussnization(&record->gauss, work, kEvpUsedDims, s.multiplier, s.shift, s.baseShift, output);
}

int32_t EvpPLPUnit(EvpPlpPost* record) {
  if (!record) return kVxBadArgument;
  // The nested record's buffers go first, because it lives inside the block freed last.
  GaussUninit(&record->gauss);
  vxFree(record->heap, record->work);
  vxFree(record->heap, record);
  return kVxOk;
}
