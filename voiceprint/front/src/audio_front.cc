/*
 * Takes the caller's audio in, optionally through a voice gate, and turns each closed segment into
 * one utterance of the feature manager. EvpFrontAppend writes and EvpFrontPro reads; they meet in
 * the audio input held in EvpFront, so a segment has to be begun, filled and closed before it can
 * be processed. With the gate on, samples are cut into overlapping frames for the VAD, and steps
 * heard before speech wait in a ring that is flushed when speech starts. EvpFrontReset readies the
 * same front for new parameters, but the model rate stays as set at initialisation.
 */
#include "voxprint/audio_front.h"

#include <algorithm>
#include <cstring>

#include "voxprint/engine_params.h"

namespace {

constexpr int32_t kSilenceWaitMs = 100;
// Bounds both the configured audio length and the samples of one append call. At 16 kHz that is
// 9,600,000 samples, so rate times seconds stays well inside int32_t.
constexpr int32_t kMaxSecondsPerCall = 600;

bool SupportedRate(int32_t rate) { return rate == 8000 || rate == 16000; }

// Runs at initialisation, at reset and at each gated begin. The response time is read through
// f->params each time, so the caller's parameter array has to stay alive as long as the front uses
// it. The first failing step's code is returned and the later steps are skipped.
int32_t SetUpVad(EvpFront* f) {
  int32_t code = EvpVADReset(&f->vad);
  if (code == kVxOk) code = EvpVADSetResponseTime(&f->vad, f->params[kVxParamResponseTime]);
  if (code == kVxOk) code = EvpVADSetSilWaitTime(&f->vad, kSilenceWaitMs);
  if (code == kVxOk) code = EvpVADSetSampleRate(&f->vad, f->inputRate);
  return code;
}

// Forgets the partial frame and the pre-roll without clearing their buffers: the counters alone
// say what is valid. gateFill + gateMissing equals gateLength here and after each update
// elsewhere.
void RestartGate(EvpFront* f) {
  f->gateFill = 0;
  f->gateMissing = f->gateLength;
  f->preRead = f->preWrite = 0;
  f->started = f->ended = 0;
}

// The audio input writes to the status it is given, so a local one keeps the gate's own answer to
// the caller intact.
int32_t AppendContinuing(EvpFront* f, const int16_t* samples, int32_t count) {
  int32_t status = kEvpContinue;
  return EvpAudioAppend(&f->input, samples, count, &status);
}

// The pre-roll's steps, oldest first, to the audio input.
int32_t FlushPreRoll(EvpFront* f) {
  for (int32_t s = f->preRead; s != f->preWrite; s = (s + 1) % kEvpPreRollSteps) {
    const int32_t code = AppendContinuing(f, f->preRoll + s * f->gateStep, f->gateStep);
    if (code != kVxOk) return code;
  }
  f->preRead = f->preWrite = 0;
  return kVxOk;
}

// Equal indices mean empty, so one slot stays unused and the ring holds at most 59 steps. With
// read 0 and write 59, storing one more step moves write to 0, and read moves on to 1, dropping
// the oldest.
void KeepInPreRoll(EvpFront* f, const int16_t* step) {
  std::memcpy(f->preRoll + f->preWrite * f->gateStep, step, sizeof(int16_t) * static_cast<size_t>(f->gateStep));
  f->preWrite = (f->preWrite + 1) % kEvpPreRollSteps;
  if (f->preWrite == f->preRead) f->preRead = (f->preRead + 1) % kEvpPreRollSteps;
}

// One full gate frame through the VAD; *done when speech has ended.
int32_t GateFrame(EvpFront* f, int32_t* status, bool* done) {
  EvpVadEvent event{};
  int32_t code = EvpVADCalcOne(&f->vad, &event, f->gateFrame);
  if (code != kVxOk) return code;
  switch (event.code) {
    case kEvpVadSpeechStart:
      if (!f->started) {
        // The pre-roll has to go in before the current frame, which is appended further down, or
        // the lead-in would follow the speech it precedes.
        if ((code = FlushPreRoll(f)) != kVxOk) return code;
        f->started = 1;
        *status = kEvpSpeechStarted;
      }
      break;
    case kEvpVadInSpeech:
    case kEvpVadSpeechEnd:
      *status = kEvpInSpeech;
      break;
    case kEvpVadUtteranceOver:
      f->ended = 1;
      break;
    case kEvpVadNoSpeech:
      // The response time passed without speech. The pre-roll and this frame are dropped, and
      // returning here skips the overlap handling, so the next samples fill an empty frame.
      RestartGate(f);
      *status = kEvpNoSpeechYet;
      return kVxOk;
    default:
      *status = f->started ? kEvpInSpeech : kEvpNoSpeechYet;
  }
  if (f->ended) {
    // The last frame goes in whole. Earlier frames pass on just their first step because the next
    // frame repeats the rest, but no frame follows this one.
    code = AppendContinuing(f, f->gateFrame, f->gateLength);
    f->gateFill = 0;
    f->gateMissing = f->gateLength;
    *status = kEvpSpeechEnded;
    *done = true;
    return code;
  }
  // Consecutive frames share half their samples, so one step per frame is kept or appended; using
  // the full frame would duplicate audio.
  if (!f->started) KeepInPreRoll(f, f->gateFrame);
  else if ((code = AppendContinuing(f, f->gateFrame, f->gateStep)) != kVxOk) return code;
  // The frame's last 10 ms start the next frame.
  std::memmove(f->gateFrame, f->gateFrame + f->gateStep, sizeof(int16_t) * static_cast<size_t>(f->gateLength - f->gateStep));
  // The frame is two steps long, so after the first full one each further 10 ms completes another.
  f->gateFill = f->gateLength - f->gateStep;
  f->gateMissing = f->gateStep;
  return kVxOk;
}

int32_t AppendGated(EvpFront* f, const int16_t* samples, int32_t count, int32_t* status) {
  const int32_t callerStatus = *status;
  // The caller's begin or close is applied first, with no samples, so a close takes effect before
  // any audio sent in the same call. The copy preserves the caller's status for the checks below.
  int32_t applied = callerStatus;
  int32_t code = EvpAudioAppend(&f->input, nullptr, 0, &applied);
  if (code != kVxOk) return code;
  // A begin clears what the previous segment left in the VAD and the gate. Once speech has ended,
  // other calls are refused until a begin, except a close.
  if (callerStatus == kEvpBegin) {
    if ((code = SetUpVad(f)) != kVxOk) return code;
    RestartGate(f);
  } else if (f->ended && callerStatus != kEvpClose) {
    return kVxWrongState;
  }
  *status = f->started ? kEvpInSpeech : kEvpNoSpeechYet;
  for (int32_t at = 0; at < count && !f->ended;) {
    // Takes what the frame still lacks or what is left, whichever is less. At 16 kHz, 1600 samples
    // after a begin complete nine frames: 320 for the first and 160 for each of the next eight. A
    // frame left incomplete waits for the next call.
    const int32_t take = std::min(count - at, f->gateMissing);
    std::memcpy(f->gateFrame + f->gateFill, samples + at, sizeof(int16_t) * static_cast<size_t>(take));
    f->gateFill += take;
    f->gateMissing -= take;
    at += take;
    if (f->gateMissing > 0) break;
    bool done = false;
    // When speech ends, the rest of the caller's samples are dropped.
    if ((code = GateFrame(f, status, &done)) != kVxOk || done) return code;
  }
  return kVxOk;
}

// Reads and drops what is left of the current segment.
void DrainSegment(EvpFront* f) {
  // The status is both question and answer, so it is set again before each read. A null frame
  // marks the segment's end; stopping earlier would leave old frames for the next EvpFrontPro.
  int32_t status = kEvpLaterFrame;
  while (EvpAudioGetFrame(&f->input, nullptr, &status)) status = kEvpLaterFrame;
}

}  // namespace

int32_t EvpFrontInit(EvpFront** out, VxCommonObject* heap, ScFtrGlobal* global, int32_t* params,
                     const EvpResourceDesc* descriptor, const EvpConsistency* consistency) {
  if (!out || !heap || !params || !descriptor) return kVxBadArgument;
  const int32_t inputRate = params[kVxParamInputRate], modelRate = params[kVxParamModelRate];
  if (!SupportedRate(inputRate) || !SupportedRate(modelRate) || params[kVxParamAudioSeconds] < 1 ||
      params[kVxParamAudioSeconds] > kMaxSecondsPerCall)
    return kVxBadArgument;
  auto* f = static_cast<EvpFront*>(vxAlloc(heap, nullptr, sizeof(EvpFront)));
  if (!f) return kVxNoMemory;
  *f = EvpFront{};
  f->heap = heap;
  f->params = params;
  f->modelRate = modelRate;
  f->inputRate = inputRate;
  f->gateParam = params[kVxParamGateAudio];
  f->audioSeconds = params[kVxParamAudioSeconds];
  f->frameLimit = params[kVxParamFrameLimit];
  // Gate frames last 20 ms and advance by 10 ms at the input rate: 320 and 160 samples at 16 kHz,
  // 160 and 80 at 8 kHz. The manager's frames have the same durations at the model rate.
  f->gateLength = inputRate / 50;
  f->gateStep = inputRate / 100;
  f->managerLength = modelRate / 50;
  f->managerStep = modelRate / 100;
  f->preRollSize = kEvpPreRollSteps * f->gateStep;
  int32_t code = EvpFtrMngrInit(&f->manager, heap, global, descriptor, params, consistency);
  if (code == kVxOk)
    code = EvpAudioInit(&f->input, heap, modelRate * f->audioSeconds, f->managerLength, f->managerStep, inputRate,
                        modelRate);
  if (code == kVxOk) {
    f->preRoll = static_cast<int16_t*>(vxAlloc(heap, nullptr, f->preRollSize * 2));
    f->gateFrame = static_cast<int16_t*>(vxAlloc(heap, nullptr, f->gateLength * 2));
    if (!f->preRoll || !f->gateFrame) code = kVxNoMemory;
  }
  if (code == kVxOk) code = EvpVADInit(&f->vad, heap, f->gateLength);
  if (code == kVxOk) code = SetUpVad(f);
  if (code != kVxOk) {
    // The struct was zeroed before anything was built, so members not reached are still null here.
    // *out is written on success alone.
    EvpFrontUninit(f);
    return code;
  }
  RestartGate(f);
  *out = f;
  return kVxOk;
}

int32_t EvpFrontReset(EvpFront* f, int32_t* params) {
  if (!f || !params) return kVxBadArgument;
  const int32_t inputRate = params[kVxParamInputRate];
  if (!SupportedRate(inputRate) || params[kVxParamAudioSeconds] < 1 || params[kVxParamAudioSeconds] > kMaxSecondsPerCall)
    return kVxBadArgument;
  // A new input rate needs gate buffers of its size.
  if (inputRate != f->inputRate) {
    const int32_t length = inputRate / 50, step = inputRate / 100;
    int16_t* preRoll = static_cast<int16_t*>(vxAlloc(f->heap, f->preRoll, kEvpPreRollSteps * step * 2));
    if (!preRoll) return kVxNoMemory;
    // Stored at once, so the front holds the current buffer even if the next allocation fails.
    f->preRoll = preRoll;
    int16_t* gate = static_cast<int16_t*>(vxAlloc(f->heap, f->gateFrame, length * 2));
    if (!gate) return kVxNoMemory;
    f->gateFrame = gate;
    EvpVADUninit(&f->vad);
    int32_t code = EvpVADInit(&f->vad, f->heap, length);
    if (code != kVxOk) return code;
    // The new rate is recorded after the buffers and the VAD have been rebuilt. If a step above
    // fails, the old rate stays and the next reset goes through this branch again.
    f->inputRate = inputRate;
    f->gateLength = length;
    f->gateStep = step;
    f->preRollSize = kEvpPreRollSteps * step;
  }
  f->params = params;
  f->gateParam = params[kVxParamGateAudio];
  f->audioSeconds = params[kVxParamAudioSeconds];
  f->frameLimit = params[kVxParamFrameLimit];
  int32_t code = EvpFtrMngrReset(f->manager);
  // Set ahead of EvpAudioReset so that the reset finds the new source rate in place.
  f->input.sourceRate = inputRate;
  if (code == kVxOk) code = EvpAudioReset(&f->input, f->modelRate * f->audioSeconds);
  if (code == kVxOk) code = SetUpVad(f);
  RestartGate(f);
  f->frameCounter = 0;
  return code;
}

int32_t EvpFrontAppend(EvpFront* f, const int16_t* samples, int32_t count, int32_t gateOn, int32_t* status) {
  if (!f) return kVxBadArgument;
  if (!status || count < 0 || (!samples && count > 0)) return kVxBadArgument;
  if (int64_t{count} > int64_t{f->inputRate} * kMaxSecondsPerCall) return kVxWrongState;
  if (!gateOn) {
    const int32_t code = EvpAudioAppend(&f->input, samples, count, status);
    if (code == kVxOk) *status = kEvpAppendedUngated;
    return code;
  }
  return AppendGated(f, samples, count, status);
}

int32_t EvpFrontPro(EvpFront* f, int32_t* result, int32_t mode) {
  if (!f || !result) return kVxBadArgument;
  int32_t status = kEvpFrameQuery;
  // Asks whether a closed segment is waiting, without a buffer or a frame in return. If there is
  // none, *result is left as it was.
  EvpAudioGetFrame(&f->input, nullptr, &status);
  if (status != kEvpSegmentWaiting) return kEvpNothingPending;
  int32_t code = EvpFtrMngrStartOne(f->manager);
  if (code != kVxOk) {
    // Skipping the segment keeps a failed start from leaving its frames at the head of the next
    // call.
    DrainSegment(f);
    return code;
  }
  f->frameCounter = 0;
  for (;;) {
    status = kEvpLaterFrame;
    const int16_t* frame = EvpAudioGetFrame(&f->input, nullptr, &status);
    if (!frame) break;  // the segment's end
    f->lastFrame = frame;
    int32_t ignored = 0;
    // Counted before the frame is processed: with a limit of 1000, frame 1001 ends the utterance
    // and does not reach the manager. The final argument 1 discards the utterance; the normal end
    // below passes 0.
    if (++f->frameCounter > f->frameLimit) {
      EvpFtrMngrEndOne(f->manager, &ignored, mode, 1);
      DrainSegment(f);
      return kEvpUtteranceTooLong;
    }
    // A failing step discards the utterance and reports its own error: the
    // discard's 0 would read as "nothing pending" and the take would be lost
    // without a word (memory running short mid-take answers 7).
    if ((code = EvpFtrMngrStep(f->manager, frame)) != kVxOk) {
      EvpFtrMngrEndOne(f->manager, &ignored, mode, 1);
      DrainSegment(f);
      return code;
    }
  }
  int32_t managerResult = 0;
  code = EvpFtrMngrEndOne(f->manager, &managerResult, mode, 0);
  if (code != kVxOk) {
    *result = -1;
    return code;
  }
  *result = managerResult;
  return managerResult == 1 ? kEvpProcessedDone : kEvpProcessedMore;
}

EvpUtterance* EvpFrontGetFeature(EvpFront* f) { return f ? EvpFtrMngrGetFeature(f->manager) : nullptr; }

// With no front the answer is kVxOk and *result is not written.
int32_t EvpFrontVerifyConsist(EvpFront* f, const uint8_t* model, size_t modelSize, int32_t* result) {
  return f ? EvpFtrMngrVerifyConsist(f->manager, model, modelSize, result) : kVxOk;
}

// Also cleans up after a failed EvpFrontInit, hence the check on manager. f is released last
// because the heap pointer and the members are read from it.
int32_t EvpFrontUninit(EvpFront* f) {
  if (!f) return kVxBadArgument;
  vxFree(f->heap, f->preRoll);
  vxFree(f->heap, f->gateFrame);
  if (f->manager) EvpFtrMngrUninit(f->manager);
  EvpAudioUninit(&f->input);
  EvpVADUninit(&f->vad);
  vxFree(f->heap, f);
  return kVxOk;
}
