/*
 * Stores the energy of each arriving frame in a ring and advances a state machine over the stored
 * frames, which trails the newest frame because its tests look ahead. The noise level is averaged
 * over three frames and sets the thresholds. Waiting leads to a candidate, then to speech, an end
 * candidate and the time after speech, from where a new candidate or the final state follows. One
 * call can run several steps, and the last event written is the one the caller sees. Initialise
 * the record first, and reset it to start over.
 */
#include "voxprint/frame_vad.h"

#include <algorithm>
#include <cstring>

#include "voxprint/fixedpoint.h"

namespace {

constexpr int32_t kDefaultLimitFrames = 100;
constexpr int32_t kMsPerFrame = 10;
constexpr int32_t kNoiseFrames = 3;
constexpr int32_t kEndLookAhead = 40;
constexpr int32_t kEnergyFloor = 390;
constexpr int32_t kLn1024Q22 = 29072700;

enum State : int32_t { kWaiting, kCandidate, kSpeech, kEndCandidate, kAfterSpeech, kOver };

int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Divisors that would be zero or negative only arise for noise levels far
// below the energy floor; they are held at 1.
int64_t PositiveDivisor(int64_t d) { return d > 0 ? d : 1; }

// Sums the squared deviations from the frame's mean, each scaled down by 1024 with rounding. The
// added floor keeps the result at 390 or more, so an averaged noise level cannot be 0, the value
// that marks it as not measured.
int32_t FrameEnergy(const int16_t* x, int32_t n, int32_t rate) {
  int64_t sum = 0;
  for (int32_t i = 0; i < n; ++i) sum += x[i];
  const int64_t mean = sum / n;
  int64_t energy = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int64_t d = x[i] - mean;
    energy += (d * d + 512) >> 10;
  }
  if (rate == 16000) energy >>= 1;
  return Saturate(energy + kEnergyFloor);
}

// Valid only for the last ringSize frames received, since older entries have been overwritten.
int32_t EnergyAt(const EvpVadRecord* r, int32_t frame) { return r->energy[frame % r->ringSize]; }

// The noise level's natural log of 1024 N in Q8.
int64_t LogLevel(int32_t noise) { return (int64_t{vxLn(static_cast<uint32_t>(noise), 0)} + kLn1024Q22) >> 14; }

// For a noise level of 390 the log is about 3301, so the threshold is 60 * 390 / 2277 = 10,
// shifted to 2560.
void SetThresholdA(EvpVadRecord* r) {
  const int64_t l = LogLevel(r->noise);
  r->thresholdA = Saturate((60 * int64_t{r->noise} / PositiveDivisor(l - 1024)) << 8);
}

// At the same noise level of 390, B comes to 27648 and C to 19456, both well above A. Confirming
// or resuming speech therefore takes more energy than raising a candidate.
void SetThresholdsBC(EvpVadRecord* r) {
  const int64_t l = LogLevel(r->noise);
  r->thresholdB = Saturate((1200 * int64_t{r->noise} / PositiveDivisor(((l - 2816) * (l - 1024)) >> 8)) << 8);
  r->thresholdC = Saturate((1300 * int64_t{r->noise} / PositiveDivisor(((l - 2560) * (l - 1024)) >> 8)) << 8);
}

// A run of more than `run` frames above the threshold within `window` frames
// from the check position moves the check position to the run's start.
bool CheckEnergy(EvpVadRecord* r, int32_t threshold, int32_t run, int32_t window) {
  // The run must be unbroken, as one frame at or below the threshold restarts the count. With run
  // 5 and frames 14 to 19 above it, p reaches 19 and the check position becomes 14. The whole
  // window must have been received.
  int32_t length = 0;
  for (int32_t p = r->checkPosition; p < r->checkPosition + window; ++p) {
    length = EnergyAt(r, p) > threshold ? length + 1 : 0;
    if (length > run) {
      r->checkPosition = p - run;
      return true;
    }
  }
  return false;
}

bool HasFramesAfterCheck(const EvpVadRecord* r, int32_t frames) { return r->received >= r->checkPosition + frames; }

// After a failed run test in the waiting or candidate state: a long enough
// silence after a confirmed end closes the utterance.
bool EndsAfterSilence(EvpVadRecord* r, EvpVadEvent* event) {
  if (r->endSeen != -1 || r->received - r->endFrame <= r->silenceWait) return false;
  r->state = kOver;
  *event = {kEvpVadUtteranceOver, r->endFrame};
  return true;
}

// Must follow a successful CheckEnergy, which has just moved the check position to the start of
// the run.
void StartCandidate(EvpVadRecord* r) {
  SetThresholdsBC(r);
  r->candidate = r->checkPosition;
  r->state = kCandidate;
}

// Steps on by one frame and clears the noise level, so the next step measures it afresh from
// there.
void RestartWaiting(EvpVadRecord* r) {
  r->noise = 0;
  ++r->examined;
  r->checkPosition = r->examined + 1;
  r->state = kWaiting;
}

// Runs one step of the state machine; false when it has to wait for frames or
// stops for this frame.
bool Step(EvpVadRecord* r, EvpVadEvent* event) {
  // Measuring waits for three frames from the examined one. Threshold A is refreshed here, while B
  // and C wait for a candidate.
  if (r->noise == 0) {
    if (r->received - r->examined < kNoiseFrames) return false;
    int64_t sum = 0;
    for (int32_t f = r->examined; f < r->examined + kNoiseFrames; ++f) sum += EnergyAt(r, f);
    r->noise = static_cast<int32_t>(sum / kNoiseFrames);
    r->checkPosition = r->examined + 1;
    SetThresholdA(r);
  }
  switch (r->state) {
    case kWaiting:
      if (!HasFramesAfterCheck(r, 20)) return false;
      if (CheckEnergy(r, r->thresholdA, 5, 20)) {
        StartCandidate(r);
        return true;
      }
      RestartWaiting(r);
      // Reported only while no speech has been confirmed since the reset. It does not stop the
      // detector, which goes on searching.
      if (r->responseLimit != -1 && r->checkPosition > r->responseLimit && r->speechFound == -1)
        *event = {kEvpVadNoSpeech, r->checkPosition};
      return !EndsAfterSilence(r, event);
    case kCandidate:
      if (!HasFramesAfterCheck(r, 20)) return false;
      // The second test needs five frames in a row above the higher threshold C, which rejects
      // weak bursts that passed A.
      if (CheckEnergy(r, r->thresholdC, 4, 20)) {
        r->examined = r->candidate;
        r->checkPosition = r->candidate + 1;
        // A candidate at frame 60 is reported as 35, one at frame 10 as 0.
        r->reportedStart = std::max(0, r->candidate - kEvpVadLeadIn);
        r->state = kSpeech;
        r->speechFound = 0;
        r->endFrame = std::min(r->candidate + kEndLookAhead, r->received);
        *event = {kEvpVadSpeechStart, r->reportedStart};
        return false;
      }
      RestartWaiting(r);
      return !EndsAfterSilence(r, event);
    case kSpeech:
      // A single frame below A is enough to suspect the end; the next state decides whether it is
      // one.
      if (EnergyAt(r, r->examined) < r->thresholdA) {
        r->state = kEndCandidate;
        r->checkPosition = r->examined + 1;
      } else {
        ++r->examined;
      }
      r->endFrame = std::min(r->examined + kEndLookAhead, r->received);
      *event = {kEvpVadInSpeech, r->endFrame};
      return true;
    case kEndCandidate:
      r->endFrame = std::min(r->examined + kEndLookAhead, r->received);
      if (!HasFramesAfterCheck(r, 30)) return false;
      // Four frames in a row above B within the window mean that speech goes on, so the dip is
      // stepped over.
      if (CheckEnergy(r, r->thresholdB, 3, 30)) {
        r->state = kSpeech;
        ++r->examined;
        *event = {kEvpVadInSpeech, r->endFrame};
        return true;
      }
      r->state = kAfterSpeech;
      // From now on a long silence may close the utterance, also from the waiting and candidate
      // states.
      r->endSeen = -1;
      r->noise = 0;
      r->checkPosition = r->examined + 1;
      *event = {kEvpVadSpeechEnd, r->endFrame};
      return false;
    case kAfterSpeech:
      if (r->received > r->endFrame + r->silenceWait) {
        r->state = kOver;
        *event = {kEvpVadUtteranceOver, r->endFrame};
        return false;
      }
      if (!HasFramesAfterCheck(r, 20)) return false;
      if (CheckEnergy(r, r->thresholdA, 5, 20)) {
        StartCandidate(r);
        return true;
      }
      // Moves on like RestartWaiting but keeps the state, so the silence limit above is still
      // tested.
      r->noise = 0;
      r->checkPosition = r->examined + 2;
      ++r->examined;
      return true;
    default:
      // The final state stays here until a reset, and the caller gets kEvpVadNothing.
      return false;
  }
}

}  // namespace

int32_t EvpVADInit(EvpVadRecord* record, VxCommonObject* heap, int32_t frameLength) {
  if (!record || !heap || frameLength < 1) return kVxBadArgument;
  *record = EvpVadRecord{};
  record->heap = heap;
  record->frameLength = frameLength;
  record->energy = static_cast<int32_t*>(vxAlloc(heap, nullptr, kEvpVadRingSize * sizeof(int32_t)));
  if (!record->energy) return kVxNoMemory;
  record->ringSize = kEvpVadRingSize;
  record->responseLimit = kDefaultLimitFrames;
  record->silenceWait = kDefaultLimitFrames;
  record->rate = 8000;
  return EvpVADReset(record);
}

int32_t EvpVADReset(EvpVadRecord* record) {
  if (!record) return kVxWrongState;
  // The limits, the rate and the ring survive a reset. Old ring entries do no harm, because frames
  // count from 0 again and are written before they are read.
  record->examined = record->received = 0;
  record->candidate = record->endFrame = record->checkPosition = record->reportedStart = 0;
  record->noise = record->thresholdA = record->thresholdB = record->thresholdC = 0;
  record->state = kWaiting;
  record->speechFound = -1;
  record->endSeen = 0;
  return kVxOk;
}

int32_t EvpVADSetResponseTime(EvpVadRecord* record, int32_t ms) {
  if (!record) return kVxWrongState;
  if (ms < -1) return kVxBadArgument;
  // 2500 ms becomes 250 frames, and values under one second fall back to 100.
  record->responseLimit = ms < 1000 ? kDefaultLimitFrames : ms / kMsPerFrame;
  return kVxOk;
}

int32_t EvpVADSetSilWaitTime(EvpVadRecord* record, int32_t ms) {
  if (!record) return kVxWrongState;
  // Values from -9 to -1 pass because the division truncates them to 0 frames.
  if (ms < -9) return kVxBadArgument;
  record->silenceWait = ms / kMsPerFrame;
  return kVxOk;
}

int32_t EvpVADSetSampleRate(EvpVadRecord* record, int32_t rate) {
  if (!record) return kVxWrongState;
  if (rate != 8000 && rate != 16000) return kVxBadArgument;
  record->rate = rate;
  return kVxOk;
}

int32_t EvpVADCalcOne(EvpVadRecord* record, EvpVadEvent* event, const int16_t* frame) {
  if (!record || !record->energy) return kVxWrongState;
  if (!event || !frame) return kVxBadArgument;
  // Frame numbers are 32-bit; a detector fed for over 200 days stops here.
  if (record->received == INT32_MAX - kEvpVadRingSize) return kVxFull;
  record->energy[record->received % record->ringSize] = FrameEnergy(frame, record->frameLength, record->rate);
  ++record->received;
  *event = {kEvpVadNothing, record->reportedStart};
  // The bound keeps the examined frame among those received, and Step returns false when its
  // look-ahead is incomplete.
  while (record->examined < record->received && Step(record, event)) {
  }
  return kVxOk;
}

int32_t EvpVADUninit(EvpVadRecord* record) {
  if (!record) return kVxWrongState;
  vxFree(record->heap, record->energy);
  // A later EvpVADCalcOne then reports a wrong state instead of writing to freed memory.
  record->energy = nullptr;
  return kVxOk;
}
