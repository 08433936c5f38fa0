/*
 * Cuts appended audio into overlapping frames of fixed length while keeping the utterances apart.
 * EvpAudioAppend checks the begin, continue, close order, resamples where the two rates differ and
 * writes at writeIndex; EvpAudioGetFrame copies from readIndex and moves on by the shift. The
 * segment tables join the two sides: the writer notes where each segment starts and that it was
 * closed, and the reader uses this to stop at its end. EvpAudioInit comes first, and EvpAudioReset
 * empties the record for another run.
 */
#include "voxprint/audio_input.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kNarrowbandRate = 8000;
constexpr int32_t kNarrowbandMinFrame = 160;
constexpr int32_t kWidebandMinFrame = 320;
constexpr int32_t kClosedMark = -1;

int32_t CheckSizes(const EvpAudioInput* r, int32_t ringSamples) {
  if (ringSamples < kEvpMinRing) return kVxBadArgument;
  const int32_t minFrame = r->targetRate == kNarrowbandRate ? kNarrowbandMinFrame : kWidebandMinFrame;
  // A shift longer than the frame could carry readIndex beyond the samples EvpAudioGetFrame has
  // checked, past writeIndex or the next segment's start.
  if (r->frameLength < minFrame || r->frameShift < 1 || r->frameShift > r->frameLength) return kVxBadArgument;
  return kVxOk;
}

// Equal indices mean an empty ring. With capacity 320, a write index of 10 and a read index of 310
// give 20.
int32_t Used(const EvpAudioInput* r) {
  const int32_t d = r->writeIndex - r->readIndex;
  return d < 0 ? d + r->capacity : d;
}

int32_t Write(EvpAudioInput* r, const int16_t* samples, int32_t n) {
  if (n <= 0) return kVxOk;
  // A completely full ring would have equal indices and look empty, so one place stays free. The
  // check precedes the copy: a block that does not fit leaves the ring untouched.
  if (int64_t{Used(r)} + n >= r->capacity) return kVxFull;  // at most capacity - 1 samples held
  for (int32_t left = n; left > 0;) {
    const int32_t run = std::min(left, r->capacity - r->writeIndex);
    std::memcpy(r->ring + r->writeIndex, samples, sizeof(int16_t) * static_cast<size_t>(run));
    samples += run;
    left -= run;
    r->writeIndex = (r->writeIndex + run) % r->capacity;
  }
  return kVxOk;
}

int32_t AppendResampled(EvpAudioInput* r, const int16_t* samples, int32_t count) {
  for (int32_t done = 0; done < count;) {
    // The loop below halves the block until its output should fit r->resampled or a single sample
    // is left.
    int32_t block = std::min(r->inputBlock, count - done);
    while (block > 1 && GetMaxOutSamples(&r->resampler, block) > kEvpResampledBlock) block /= 2;
    const int32_t produced = ReSample(&r->resampler, samples + done, r->resampled, block);
    done += block;
    const int32_t code = Write(r, r->resampled, produced);
    if (code != kVxOk) return code;
  }
  return kVxOk;
}

// Besides checking the order, kEvpBegin opens the segment's slot here. The caller stores the new
// status only after a true answer.
bool Transition(EvpAudioInput* r, int32_t status) {
  switch (status) {
    case kEvpBegin:
      if (r->lastStatus != -1 && r->lastStatus != kEvpClose) return false;
      // Slots are not reused as segments are read; after 16 closed segments only a reset allows
      // another begin.
      if (r->segmentCount >= kEvpMaxSegments) return false;
      r->segmentStart[r->segmentCount] = r->writeIndex;
      r->segmentEnd[r->segmentCount] = 0;
      return true;
    case kEvpContinue:
    case kEvpClose:
      return r->lastStatus == kEvpBegin || r->lastStatus == kEvpContinue;
    default:
      return false;
  }
}

// Segments begun so far: the closed ones and one still open.
int32_t Begun(const EvpAudioInput* r) {
  return r->segmentCount + (r->lastStatus == kEvpBegin || r->lastStatus == kEvpContinue ? 1 : 0);
}

const int16_t* FinishSegment(EvpAudioInput* r, int32_t* status) {
  ++r->currentSegment;
  // Skips the tail that was too short for a frame. With no later segment begun, the reader waits
  // at writeIndex, which is where the next one will start.
  r->readIndex = r->currentSegment < Begun(r) ? r->segmentStart[r->currentSegment] : r->writeIndex;
  *status = kEvpSegmentFinished;
  return nullptr;
}

}  // namespace

int32_t EvpAudioInit(EvpAudioInput* record, VxCommonObject* heap, int32_t ringSamples, int32_t frameLength,
                     int32_t frameShift, int32_t sourceRate, int32_t targetRate) {
  if (!record) return kVxWrongState;
  if (!heap || sourceRate <= 0 || targetRate <= 0) return kVxBadArgument;
  *record = EvpAudioInput{};
  record->heap = heap;
  record->sourceRate = sourceRate;
  record->targetRate = targetRate;
  record->frameLength = frameLength;
  record->frameShift = frameShift;
  int32_t code = CheckSizes(record, ringSamples);
  if (code != kVxOk) return code;
  record->frame = static_cast<int16_t*>(vxAlloc(heap, nullptr, static_cast<int32_t>(sizeof(int16_t)) * frameLength));
  if (!record->frame) return kVxNoMemory;
  code = EvpAudioReset(record, ringSamples);
  if (code != kVxOk) EvpAudioUninit(record);
  return code;
}

int32_t EvpAudioReset(EvpAudioInput* record, int32_t ringSamples) {
  if (!record || !record->heap) return kVxWrongState;
  int32_t code = CheckSizes(record, ringSamples);
  if (code != kVxOk) return code;
  // On the call from EvpAudioInit the capacity is 0, so the first ring is made here. A smaller
  // request later keeps the larger ring.
  if (ringSamples > record->capacity) {
    const int64_t bytes = int64_t{sizeof(int16_t)} * (int64_t{ringSamples} + record->frameLength);
    void* grown = bytes <= INT32_MAX ? vxAlloc(record->heap, nullptr, static_cast<int32_t>(bytes)) : nullptr;
    if (!grown) return kVxNoMemory;
    vxFree(record->heap, record->ring);
    record->ring = static_cast<int16_t*>(grown);
    record->capacity = ringSamples;
  }
  if (record->sourceRate != record->targetRate) {
    if ((code = ReSample_Init(&record->resampler, record->sourceRate, record->targetRate, 0)) != kVxOk) return code;
    // Source samples for about 320 target samples: 160 from 8000 to 16000, 882 from 44100 to
    // 16000.
    record->inputBlock = std::max<int32_t>(
        1, static_cast<int32_t>(int64_t{record->sourceRate} * kEvpTargetBlock / record->targetRate));
  }
  record->writeIndex = record->readIndex = 0;
  std::memset(record->segmentStart, 0, sizeof record->segmentStart);
  std::memset(record->segmentEnd, 0, sizeof record->segmentEnd);
  record->segmentCount = record->currentSegment = record->framesRead = 0;
  record->lastStatus = -1;
  return kVxOk;
}

int32_t EvpAudioAppend(EvpAudioInput* record, const int16_t* samples, int32_t count, int32_t* status) {
  if (!record || !record->ring || !status) return kVxWrongState;
  // On a refused status the samples are ignored and the caller gets back the last accepted status,
  // -1 after a reset.
  if (!Transition(record, *status)) {
    *status = record->lastStatus;
    return kVxWrongState;
  }
  record->lastStatus = *status;
  int32_t code = kVxOk;
  if (samples && count > 0)
    code = record->sourceRate == record->targetRate ? Write(record, samples, count)
                                                    : AppendResampled(record, samples, count);
  // This runs even when the write failed, so a close always ends the segment and the reader can
  // finish it.
  if (*status == kEvpClose) {
    record->segmentEnd[record->segmentCount] = kClosedMark;
    ++record->segmentCount;
  }
  return code;
}

// The answer points to record->frame, which the next frame overwrites. If no segment has begun at
// the read position, *status stays as the caller passed it.
const int16_t* EvpAudioGetFrame(EvpAudioInput* record, void*, int32_t* status) {
  if (!record || !record->ring || !record->frame || !status) return nullptr;
  if (*status == kEvpFrameQuery) {
    if (record->currentSegment < record->segmentCount) *status = kEvpSegmentWaiting;
    return nullptr;
  }
  const int32_t current = record->currentSegment;
  if (current >= kEvpMaxSegments || current >= Begun(record)) return nullptr;
  *status = record->readIndex == record->segmentStart[current] ? kEvpFirstFrame : kEvpLaterFrame;
  const int32_t available = Used(record);
  if (available < record->frameLength) {
    if (record->segmentEnd[current] != kClosedMark) return nullptr;  // wait for more samples
    return FinishSegment(record, status);
  }
  // Used() also counts samples of later segments, so the distance to the next start has to be
  // checked too: with frames of 400 and 250 samples left, the segment is finished.
  if (current + 1 < Begun(record)) {
    int32_t toNext = record->segmentStart[current + 1] - record->readIndex;
    if (toNext < 0) toNext += record->capacity;
    if (toNext < record->frameLength) return FinishSegment(record, status);
  }
  for (int32_t copied = 0, at = record->readIndex; copied < record->frameLength;) {
    const int32_t run = std::min(record->frameLength - copied, record->capacity - at);
    std::memcpy(record->frame + copied, record->ring + at, sizeof(int16_t) * static_cast<size_t>(run));
    copied += run;
    at = (at + run) % record->capacity;
  }
  // Only the shift is consumed: with a length of 400 and a shift of 160, the next frame repeats
  // the last 240 samples.
  record->readIndex = (record->readIndex + record->frameShift) % record->capacity;
  ++record->framesRead;
  return record->frame;
}

int32_t EvpAudioUninit(EvpAudioInput* record) {
  if (!record) return kVxWrongState;
  vxFree(record->heap, record->ring);
  vxFree(record->heap, record->frame);
  record->ring = nullptr;
  record->frame = nullptr;
  // With a capacity of 0, a later EvpAudioReset allocates a ring again.
  record->capacity = 0;
  return kVxOk;
}
