/*
 * Buffers the samples of an utterance and, once it has ended, turns them into one speech flag per
 * frame. EvpNewVadEnd measures the overall level, then for each block computes frame energies,
 * sorts them, derives four thresholds and runs a state machine over the frames. The machine's
 * state and marks live in the record, so a segment can cross from one block into the next.
 * Finished segments collect in utterance frame numbers and are painted into the flag array last.
 * Samples have to be appended before the end call, which empties the buffer for the next
 * utterance.
 */
#include "voxprint/endpoint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include "exportguard/export_guard.h"

namespace {

constexpr int32_t kInitialSamples = 40000;
constexpr int32_t kInitialSegments = 100;
constexpr float kGrowth = 1.2f;
constexpr float kEnergyScale = 80.0f;
// Compared with a squared deviation, so a sample counts as loud when it lies more than 20 from the
// mean.
constexpr double kQuietDeviation = 400.0;
constexpr int32_t kMinLoudSamples = 100;
// Added inside the logarithm, it gives silent frames a floor of about 57 dB and keeps log10 away
// from zero.
constexpr double kLevelOffset = 500000.0;
// Marks can become negative when a segment crosses a block, so -1 could not stand for a missing
// mark.
constexpr int32_t kNone = INT32_MIN;
constexpr float kNoPeak = -1.0f;
constexpr double kConverged = 1e-5;
constexpr float kThresholdCeiling = 68.0f;

enum SegmentState : int32_t { kSilence = 1, kRising, kHigh, kFalling };

// Grows a heap array of `size`-byte elements to at least `need` elements by
// steps of 1.2; the old array stays on failure.
bool Grow(VxCommonObject* heap, void** array, int32_t* capacity, int32_t need, int32_t initial, size_t size) {
  if (need <= *capacity && *array) return true;
  // A first request for 50000 samples goes 40000, 48000, 57600. The c + 1 in the loop keeps small
  // capacities moving, since 1 * 1.2 truncates back to 1.
  int64_t c = std::max(*capacity, initial);
  while (c < need) c = std::max<int64_t>(c + 1, static_cast<int64_t>(c * kGrowth));
  // vxAlloc takes a 32-bit byte count, so the size is checked in 64 bits before the cast.
  if (c * static_cast<int64_t>(size) > INT32_MAX) return false;
  void* grown = vxAlloc(heap, *array, static_cast<int32_t>(c * static_cast<int64_t>(size)));
  if (!grown) return false;
  *array = grown;
  *capacity = static_cast<int32_t>(c);
  return true;
}

// Louder utterances get a wider margin and gap. The limits ascend and the first one above the
// level wins: 62.5 falls under 64.0 and gives 0.1 and 3, while 71 or more falls through to 0.3 and
// 10.
void MarginAndGap(double level, float* margin, float* gap) {
  struct Step { double below; float margin, gap; };
  static constexpr Step kSteps[] = {{58.8, 0.1f, 0.0f}, {60.0, 0.1f, 1.5f}, {61.8, 0.1f, 2.0f},
                                    {64.0, 0.1f, 3.0f}, {65.7, 0.1f, 5.0f}, {71.0, 0.2f, 8.0f}};
  for (const Step& s : kSteps) {
    if (level < s.below) {
      *margin = s.margin, *gap = s.gap;
      return;
    }
  }
  *margin = 0.3f, *gap = 10.0f;
}

void ClearMarks(EvpEndpointRecord* r) {
  r->markAboveT1 = r->markAboveT2 = r->markBelowT2 = r->markBelowT3 = kNone;
  r->peak = kNoPeak;
}

// Insertion with binary search, ascending.
void SortInto(const float* in, float* out, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    // The first i elements of out are already sorted. The search places an equal value after the
    // earlier ones, and the move opens a slot for it.
    float* at = std::upper_bound(out, out + i, in[i]);
    std::memmove(at + 1, at, sizeof(float) * static_cast<size_t>(out + i - at));
    *at = in[i];
  }
}

// Splits the block's energies into a quiet and a loud class by two-means iteration, then sets the
// thresholds by how clearly the classes separate. The sorted copy only supplies the starting
// centres. nb must be at least 1.
void SetThresholds(EvpEndpointRecord* r, int32_t nb) {
  const float* e = r->energy;
  double sum = 0;
  for (int32_t k = 0; k < nb; ++k) sum += e[k];
  const double mu = sum / nb;
  double squares = 0, deviations = 0;
  for (int32_t k = 0; k < nb; ++k) squares += (e[k] - mu) * (e[k] - mu), deviations += std::fabs(e[k] - mu);
  const double sigma = std::sqrt(squares / nb);
  const double scale = nb * sigma;
  r->mean = static_cast<float>(mu);
  // The mean absolute deviation in units of sigma. When all energies are equal, sigma is zero and
  // the value is set to 0 instead of dividing.
  r->spread = scale > 0 ? static_cast<float>(deviations / scale) : 0.0f;

  const int32_t half = nb / 2;
  double c1 = 0, c2 = 0;
  for (int32_t k = 0; k < half; ++k) c1 += r->sorted[k];
  for (int32_t k = half; k < nb; ++k) c2 += r->sorted[k];
  // A block of one frame has an empty lower half, so both centres start at that frame's energy.
  c1 = half ? c1 / half : r->sorted[0];
  c2 /= nb - half;
  for (int32_t it = 0; it < r->iterationLimit; ++it) {
    const double t = (c1 + c2) / 2;
    double low = 0, high = 0;
    int32_t nLow = 0;
    for (int32_t k = 0; k < nb; ++k) {
      if (e[k] <= t) low += e[k], ++nLow; else high += e[k];
    }
    // A class left without frames keeps its previous centre, which avoids a division by zero.
    const double n1 = nLow ? low / nLow : c1, n2 = nLow < nb ? high / (nb - nLow) : c2;
    const bool settled = std::fabs(n1 - c1) < kConverged && std::fabs(n2 - c2) < kConverged;
    c1 = n1, c2 = n2;
    if (settled) break;
  }
  const double t = (c1 + c2) / 2;
  double within = 0;
  for (int32_t k = 0; k < nb; ++k) within += e[k] <= t ? std::fabs(e[k] - c1) : std::fabs(e[k] - c2);
  r->lowCentre = static_cast<float>(c1);
  r->highCentre = static_cast<float>(c2);
  // Uses the same scale as spread, so the two values can be compared directly: the drop shows how
  // much the split explains.
  r->withinSpread = scale > 0 ? static_cast<float>(within / scale) : 0.0f;

  // Whichever case applies, t1 <= t3 <= t2 <= t4 holds. The state machine relies on this order for
  // its hysteresis: entering the loud state takes more than staying near it.
  const float m = r->margin, g = r->gap, mean = r->mean;
  const float low = r->lowCentre, delta = r->highCentre - r->lowCentre;
  if (r->spread < r->withinSpread + m && delta < g / 2) {
    // No real split: one class around the mean, so the thresholds are fixed distances above it.
    r->t1 = mean + 5, r->t2 = mean + 8, r->t3 = mean + 6, r->t4 = mean + 10;
  } else if (r->spread > r->withinSpread + m && delta > g) {
    // Two clear classes: the thresholds sit at fractions of the distance between the centres. With
    // low 58 and delta 20 they become 60, 64, 62 and 70.
    r->t1 = low + 0.1f * delta, r->t2 = low + 0.3f * delta, r->t3 = low + 0.2f * delta, r->t4 = low + 0.6f * delta;
  } else {
    // Unclear split: the mean serves as the base unless loud frames have pulled it past 60 percent
    // of the way up, when the low centre is used.
    const float base = double{mean} > double{low} + 0.6 * double{delta} ? low : mean;
    r->t1 = r->t3 = base + g / 2, r->t2 = base + g, r->t4 = base + 2 * g;
  }
  if (r->t1 > kThresholdCeiling) r->t1 = r->t3 = kThresholdCeiling, r->t2 = 73, r->t4 = 78;
}

// Both segment arrays grow together by steps of 1.2.
bool GrowSegments(EvpEndpointRecord* r) {
  int32_t startCapacity = r->segmentCapacity, endCapacity = r->segmentCapacity;
  const int32_t need = r->segmentCount + 1;
  if (!Grow(r->heap, reinterpret_cast<void**>(&r->segmentStart), &startCapacity, need, kInitialSegments,
            sizeof(int32_t)) ||
      !Grow(r->heap, reinterpret_cast<void**>(&r->segmentEnd), &endCapacity, need, kInitialSegments, sizeof(int32_t)))
    return false;
  // Capacity advances only after both arrays have grown. If the second one fails, the old shared
  // value still holds for both.
  r->segmentCapacity = std::min(startCapacity, endCapacity);
  return true;
}

// Keeps a finished segment (in utterance frames) when long and loud enough,
// merging it into the previous one when they lie close.
bool KeepSegment(EvpEndpointRecord* r, int32_t offset) {
  int32_t s = r->markAboveT1;
  // A quick rise starts the segment at the T1 crossing, a slow one at T2. With T1 crossed at 10,
  // T2 at 12 gives a start of 10, but T2 at 15 gives 15. The end is chosen likewise from the falls
  // below T2 and T3.
  if (r->markAboveT2 != kNone && r->markAboveT2 - r->markAboveT1 > r->riseLimit) s = r->markAboveT2;
  int32_t e = r->markBelowT2;
  if (r->markBelowT3 != kNone && r->markBelowT3 - r->markBelowT2 <= r->riseLimit) e = r->markBelowT3;
  // Dropping a short or faint segment still returns true, because false is kept for failed
  // allocation. The difference must exceed 7, so at least 9 frames are needed, counting both ends.
  if (s == kNone || e == kNone || e - s <= r->minimumLength || !(r->peak > r->t4)) return true;
  s += offset, e += offset;
  // With a previous end of 50, a start at 58 extends that segment and a start at 59 opens a new
  // one.
  if (r->segmentCount > 0 && s <= r->segmentEnd[r->segmentCount - 1] + r->mergeDistance) {
    r->segmentEnd[r->segmentCount - 1] = e;
    return true;
  }
  if (r->segmentCount == r->segmentCapacity && !GrowSegments(r)) return false;
  r->segmentStart[r->segmentCount] = s;
  r->segmentEnd[r->segmentCount] = e;
  ++r->segmentCount;
  return true;
}

bool RunSegments(EvpEndpointRecord* r, int32_t nb, int32_t offset) {
  for (int32_t k = 0; k < nb; ++k) {
    const float v = r->energy[k];
    switch (r->segmentState) {
      case kSilence:
        // The segment completed on an earlier frame has to be stored here, before a new rise on
        // this same frame overwrites its marks.
        if (r->segmentComplete) {
          if (!KeepSegment(r, offset)) return false;
          ClearMarks(r);
          r->segmentComplete = 0;
        }
        if (v > r->t1) r->segmentState = kRising, r->markAboveT1 = k, r->peak = v;
        break;
      case kRising:
        r->peak = std::max(r->peak, v);
        // A rise that falls back below T1 before passing T2 is discarded as noise.
        if (v < r->t1) {
          r->segmentState = kSilence;
          ClearMarks(r);
        } else if (v > r->t2) {
          r->segmentState = kHigh, r->markAboveT2 = k;
        }
        break;
      case kHigh:
        r->peak = std::max(r->peak, v);
        if (v < r->t2) r->segmentState = kFalling, r->markBelowT2 = k;
        break;
      case kFalling:
        if (v > r->t2) {
          // A dip that never went below T3 does not split the segment, so its end mark is
          // withdrawn.
          r->segmentState = kHigh, r->markBelowT2 = kNone;
        } else if (v < r->t3) {
          r->segmentState = kSilence, r->markBelowT3 = k, r->segmentComplete = 1;
        }
        break;
    }
  }
  return true;
}

// Marks run relative to the block; a segment that spans blocks keeps its
// marks shifted back by the block length.
void ShiftMarks(EvpEndpointRecord* r, int32_t by) {
  // A T1 mark at 990 in a block of 1000 becomes -10, and the next block's offset of 1000 brings it
  // back to 990.
  for (int32_t* m : {&r->markAboveT1, &r->markAboveT2, &r->markBelowT2, &r->markBelowT3})
    if (*m != kNone) *m -= by;
}

// Level of the utterance from the samples that stand out of the mean; false
// when too few do.
bool UtteranceLevel(const int16_t* x, int32_t n, double* level) {
  double mean = 0;
  for (int32_t i = 0; i < n; ++i) mean += x[i];
  mean /= n > 0 ? n : 1;
  double sum = 0;
  int32_t count = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double d = (x[i] - mean) * (x[i] - mean);
    if (d > kQuietDeviation) sum += d, ++count;
  }
  // An empty buffer also ends here, since its count stays 0.
  if (count <= kMinLoudSamples) return false;
  *level = 10 * std::log10(sum / count * kEnergyScale + kLevelOffset);
  return true;
}

void BlockEnergies(EvpEndpointRecord* r, int32_t firstFrame, int32_t nb) {
  const int16_t* x = r->samples + int64_t{firstFrame} * r->frameStep;
  // The mean covers the whole block, from its first sample to the end of its last frame, so slow
  // drift inside the block stays in the frame energies.
  const int64_t span = int64_t{nb - 1} * r->frameStep + r->frameLength;
  double mean = 0;
  for (int64_t i = 0; i < span; ++i) mean += x[i];
  mean /= static_cast<double>(span);
  for (int32_t k = 0; k < nb; ++k) {
    const int16_t* f = x + int64_t{k} * r->frameStep;
    double sum = 0;
    for (int32_t i = 0; i < r->frameLength; ++i) sum += (f[i] - mean) * (f[i] - mean);
    r->energy[k] = static_cast<float>(10 * std::log10(r->energyScale * sum + kLevelOffset));
  }
}

}  // namespace

int32_t EvpNewVADInit(EvpEndpointRecord** out, VxCommonObject* heap, int32_t frameLength, int32_t frameStep) {
  if (!out || !heap || frameLength < 1 || frameStep < 1 || frameStep > frameLength) return kVxBadArgument;
  auto* r = static_cast<EvpEndpointRecord*>(vxAlloc(heap, nullptr, sizeof(EvpEndpointRecord)));
  if (!r) return kVxNoMemory;
  *r = EvpEndpointRecord{};
  r->heap = heap;
  r->blockSize = kEvpEndpointBlock;
  r->frameLength = frameLength;
  r->frameStep = frameStep;
  // With the length divided out, a frame's energy is 80 times its mean square, the same scale as
  // UtteranceLevel uses.
  r->energyScale = kEnergyScale / static_cast<float>(frameLength);
  r->iterationLimit = 100;
  r->riseLimit = 2;
  r->minimumLength = 7;
  r->mergeDistance = 8;
  ClearMarks(r);
  r->segmentState = kSilence;
  *out = r;
  return kVxOk;
}

int32_t EvpNewVADAppend(EvpEndpointRecord* record, const int16_t* samples, int32_t count) {
  if (!record || (!samples && count) || count < 0) return kVxBadArgument;
  // Keeps the sum of the two counts within 32 bits before it is formed.
  if (count > INT32_MAX - record->sampleCount) return kVxNoMemory;
  if (!Grow(record->heap, reinterpret_cast<void**>(&record->samples), &record->sampleCapacity,
            record->sampleCount + count, kInitialSamples, sizeof(int16_t)))
    return kVxNoMemory;
  if (count) std::memcpy(record->samples + record->sampleCount, samples, sizeof(int16_t) * static_cast<size_t>(count));
  record->sampleCount += count;
  return kVxOk;
}

int32_t EvpNewVadEnd(EvpEndpointRecord* record, const uint8_t** flags, int32_t* frameCount) {
  if (!record || !flags || !frameCount) return kVxBadArgument;
  EvpEndpointRecord* r = record;
  const int32_t n = r->sampleCount;
  // Only the count is cleared, so the samples remain readable through n and the buffer counts as
  // empty on every later return.
  r->sampleCount = 0;
  double level = 0;
  if (!UtteranceLevel(r->samples, n, &level)) return kEvpTooQuiet;
  if (!Grow(r->heap, reinterpret_cast<void**>(&r->energy), &r->energyCapacity, r->blockSize, r->blockSize,
            sizeof(float)))
    return kVxNoMemory;
  void* sorted = vxAlloc(r->heap, r->sorted, r->energyCapacity * static_cast<int32_t>(sizeof(float)));
  if (!sorted) return kVxNoMemory;
  r->sorted = static_cast<float*>(sorted);
  MarginAndGap(level, &r->margin, &r->gap);

  r->framesDone = 0;
  r->segmentCount = 0;
  ClearMarks(r);
  r->segmentState = kSilence;
  r->segmentComplete = 0;
  // Counts whole frames only: 400 samples with length 160 and step 80 give 240 / 80 + 1 = 4.
  const int32_t frames = n < r->frameLength ? 0 : (n - r->frameLength) / r->frameStep + 1;
  while (r->framesDone < frames) {
    const int32_t nb = std::min(r->blockSize, frames - r->framesDone);
    r->blockFrames = nb;
    BlockEnergies(r, r->framesDone, nb);
    SortInto(r->energy, r->sorted, nb);
    SetThresholds(r, nb);
    if (!RunSegments(r, nb, r->framesDone)) return kVxNoMemory;
    r->framesDone += nb;
    // A short block is the last one and leaves before the shift, so its marks stay relative to its
    // own start.
    if (nb < r->blockSize) break;
    ShiftMarks(r, nb);
  }
  // A segment still above T2 closes at the last frame.
  if (r->segmentComplete || r->segmentState == kHigh || r->segmentState == kFalling) {
    // Undoes that difference. For 1500 frames the marks count from 1000; for 2000 they were
    // shifted after the last full block and count from 2000.
    const int32_t offset = r->blockFrames < r->blockSize ? r->framesDone - r->blockFrames : r->framesDone;
    if (!r->segmentComplete) r->markBelowT2 = frames - 1 - offset, r->markBelowT3 = kNone;
    if (!KeepSegment(r, offset)) return kVxNoMemory;
  }
  ClearMarks(r);

  // At least one byte is requested, so the caller gets an allocated array even when there are no
  // whole frames.
  if (!Grow(r->heap, reinterpret_cast<void**>(&r->flags), &r->flagCapacity, std::max(frames, 1), 1, 1))
    return kVxNoMemory;
  std::memset(r->flags, 0, static_cast<size_t>(frames));
  for (int32_t i = 0; i < r->segmentCount; ++i) {
    // Segment ends are inclusive, hence the clamp to the last frame and the <= below.
    const int32_t from = std::max(0, r->segmentStart[i]), to = std::min(frames - 1, r->segmentEnd[i]);
    for (int32_t k = from; k <= to; ++k) r->flags[k] = 1;
  }
  *flags = r->flags;
  *frameCount = frames;
  return kVxOk;
}

int32_t EvpNewVADSetParam(EvpEndpointRecord*, int32_t, int32_t) try { return kVxOk; } EXPORT_GUARD(kVxNoMemory)
int32_t EvpNewVADReset(EvpEndpointRecord*) try { return kVxOk; } EXPORT_GUARD(kVxNoMemory)

int32_t EvpNewVADUninit(EvpEndpointRecord* record) {
  if (!record) return kVxBadArgument;
  VxCommonObject* heap = record->heap;
  vxFree(heap, record->energy);
  vxFree(heap, record->sorted);
  vxFree(heap, record->segmentStart);
  vxFree(heap, record->segmentEnd);
  vxFree(heap, record->samples);
  // This also ends the life of the flags handed out by EvpNewVadEnd.
  vxFree(heap, record->flags);
  vxFree(heap, record);
  return kVxOk;
}
