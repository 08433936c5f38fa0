/*
 * Turns speech arriving as overlapping 20 ms windows into speech-only feature frames for each
 * model stream, and keeps A-law copies of enrolment audio in a store. After Init, Reset has to
 * allocate the store and utterance table before the StartOne, Step, EndOne cycle can run. Step
 * stages raw audio behind the store's used data and appends features to the current utterance;
 * EndOne drops non-speech, compensates the channel and asks the caller's consistency callbacks for
 * a verdict. Enrolment moves the current index on, while verification leaves it in place.
 * VerifyConsist replays stored audio through the same processing objects, so it must not interrupt
 * an open utterance.
 */
#include "voxprint/feature_manager.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "bytes/bytes.h"

#include "voxprint/alaw_store.h"
#include "voxprint/engine_params.h"
#include "voxprint/g711.h"

namespace {

// Selects the signal each instance receives. In the mixed mode instances 0, 2, 4 get denoised
// audio and 1, 3, 5 raw audio, so instance 0 sees denoised audio there too.
enum FeatureMode : int32_t { kDenoisedToAll = 0, kRawToAll = 1, kRawToOddDenoisedToEven = 2 };

// Read from the caller's parameter table at each use, so that table must outlive the manager.
// Scratch is sized from this value in Init and the feature buffers in Reset.
int32_t FrameLimit(const EvpFeatureManager* m) { return m->params[kVxParamFrameLimit]; }

// Resets counters only; the feature buffers stay allocated and their old contents are simply
// overwritten by the next utterance.
void ClearUtterance(EvpUtterance* u) {
  u->frames = u->speechFrames = u->done = 0;
  u->freeBytes = u->frameCapacity * kEvpFrameBytes;
}

// Audio staged for the current utterance sits after the store's used data.
uint8_t* StagedAudio(EvpFeatureManager* m, int32_t* usedEnd) {
  *usedEnd = EvpAlawStoreUsedEnd(m->store, static_cast<size_t>(m->storeSize));
  // The used end does not move while an utterance is being staged, so successive steps append to
  // one contiguous run. A negative end means the store could not be read.
  return *usedEnd < 0 ? nullptr : m->store + *usedEnd;
}

// Zeroing the write position is enough to drop staged audio, because the store does not count it
// as used until EvpAlawStoreAdd. The current index stays, so the same utterance is spoken again.
void Discard(EvpFeatureManager* m) {
  ClearUtterance(&m->utterances[m->current]);
  m->writePosition = 0;
}

int32_t AllocUtterances(EvpFeatureManager* m, int32_t count) {
  const int32_t capacity = FrameLimit(m);
  // Bounds the limit so that capacity * kEvpFrameBytes below cannot overflow 32 bits.
  if (capacity < 1 || capacity > INT32_MAX / kEvpFrameBytes) return kVxBadArgument;
  for (int32_t u = 0; u < m->utteranceCapacity; ++u)
    for (int32_t i = 0; i < m->instanceCount; ++i) vxFree(m->heap, m->utterances[u].features[i]);
  vxFree(m->heap, m->utterances);
  // Set to 0 before the new allocation, so that if it fails Uninit does not walk a table that is
  // already freed.
  m->utteranceCapacity = 0;
  m->utterances = static_cast<EvpUtterance*>(vxAlloc(m->heap, nullptr, count * static_cast<int32_t>(sizeof(EvpUtterance))));
  if (!m->utterances) return kVxNoMemory;
  // Zeroing puts null in the feature slots not yet filled. If a later allocation fails, Uninit
  // then finds either live or null pointers there.
  std::memset(m->utterances, 0, sizeof(EvpUtterance) * static_cast<size_t>(count));
  m->utteranceCapacity = count;
  for (int32_t u = 0; u < count; ++u) {
    EvpUtterance& t = m->utterances[u];
    t.frameCapacity = capacity;
    t.instances = m->instanceCount;
    for (int32_t i = 0; i < m->instanceCount; ++i) {
      t.features[i] = static_cast<int16_t*>(vxAlloc(m->heap, nullptr, capacity * kEvpFrameBytes));
      if (!t.features[i]) return kVxNoMemory;
    }
    ClearUtterance(&t);
  }
  return kVxOk;
}

int32_t FeedInstance(EvpFeatureManager* m, int32_t i, const int16_t* samples, int32_t count) {
  // The block size is in bytes, two per sample. The first block of an utterance is marked as such
  // and carries a whole window; later ones carry one step.
  ScFtrAudioBlock block{samples, count * 2, 0, m->firstFrameDone ? kFtrMoreBlocks : kFtrFirstBlock};
  int32_t code = scFTRWriteData(m->instances[i], &block);
  if (code != kVxOk) return code;
  EvpUtterance& u = m->utterances[m->current];
  if (u.frames >= u.frameCapacity) return kVxFull;
  // Writes at the slot for u.frames without advancing it. Step advances the count after the last
  // instance, so the streams stay aligned frame by frame.
  ScFtrData data{u.features[i] + int64_t{u.frames} * kEvpStaticDims, 0};
  return scFTRReadData(m->instances[i], &data, kEvpStaticFrameBytes);
}

// Enrolment: keeps or drops the collected utterances by the consistency
// verdicts and moves the current index to the first one still wanted.
int32_t Enrol(EvpFeatureManager* m, int32_t* result) {
  // Sixteen verdicts suffice because Reset refuses a larger utterance count.
  int32_t verdicts[16];
  const int32_t n = m->utteranceCount;
  int32_t code = m->consistency.enrol(m->consistency.context, m->utterances, n, m->current, verdicts);
  if (code != kVxOk) return code;
  // Staged audio is committed before the loop below removes anything: a removal closes the gap in
  // the store, which would shift the used end away from the staged bytes. A current utterance that
  // is rejected is therefore added first and then removed again.
  if (verdicts[m->current] != kEvpUndecided) {
    int32_t usedEnd = 0;
    const uint8_t* staged = StagedAudio(m, &usedEnd);
    code = !staged ? kVxDamaged : EvpAlawStoreAdd(m->store, static_cast<size_t>(m->storeSize), m->current, staged, m->writePosition);
    if (code != kVxOk) return code;
  }
  for (int32_t u = 0; u < n; ++u) {
    EvpUtterance& t = m->utterances[u];
    if (verdicts[u] == kEvpRejected && t.done) {
      ClearUtterance(&t);
      EvpAlawStoreRemove(m->store, static_cast<size_t>(m->storeSize), u);
    } else if (verdicts[u] == kEvpAccepted && !t.done) {
      // An accepted verdict for an utterance that was never finished contradicts the table, so the
      // call fails and EndOne discards the current utterance.
      return kVxWrongState;
    }
  }
  // Starts from "nothing left to record" and falls back to the first utterance not accepted. With
  // three utterances, accepted, rejected, undecided gives current = 1 and result 0; three accepted
  // give current = 3 and result 1.
  m->current = n;
  for (int32_t u = 0; u < n; ++u)
    if (verdicts[u] != kEvpAccepted) {
      m->current = u;
      break;
    }
  *result = m->current == n ? 1 : 0;
  m->writePosition = 0;
  return kVxOk;
}

// One stored utterance through denoise, endpoint, instance 0, post-processing
// and eigenchannel compensation into the scratch buffer; *frames receives the
// speech frames.
int32_t Recompute(EvpFeatureManager* m, const uint8_t* alaw, int32_t length, int32_t* frames) {
  const int32_t L = m->frameLength, S = m->frameStep;
  // Counts whole windows; a tail shorter than one step is dropped. At 16 kHz, L = 320 and S = 160,
  // so 16000 samples give 15680 / 160 + 1 = 99 windows. Audio shorter than one window gives 0.
  int32_t count = length < L ? 0 : (length - L) / S + 1;
  count = std::min(count, FrameLimit(m));
  int32_t code = EvpDenoiseReset(m->denoise);
  if (code == kVxOk) code = scFTRStart(m->instances[0]);
  if (code == kVxOk) code = EvpPLPReset(m->post, FrameLimit(m));
  std::vector<int16_t> frame(static_cast<size_t>(L));
  int32_t collected = 0;
  for (int32_t k = 0; k < count && code == kVxOk; ++k) {
    for (int32_t i = 0; i < L; ++i) frame[static_cast<size_t>(i)] = alaw2linear(alaw[int64_t{k} * S + i]);
    code = EvpDenoiseProcFrame(m->denoise, frame.data(), m->denoised);
    // Successive windows overlap by L - S samples, so after the first window only the last S
    // samples are new. Endpointing and extraction must get each sample once, while the denoiser
    // takes the whole window.
    const int32_t fresh = k == 0 ? L : S;
    const int16_t* clean = m->denoised + (L - fresh);
    if (code == kVxOk) code = EvpNewVADAppend(m->endpoint, clean, fresh);
    // Mirrors what Step feeds instance 0: raw audio in kRawToAll, and denoised audio in the mixed
    // mode because 0 is even.
    const int16_t* feed = m->featureMode == kRawToAll ? frame.data() + (L - fresh) : clean;
    ScFtrAudioBlock block{feed, fresh * 2, 0, k == 0 ? kFtrFirstBlock : kFtrMoreBlocks};
    if (code == kVxOk) code = scFTRWriteData(m->instances[0], &block);
    ScFtrData data{m->scratch + int64_t{collected} * kEvpStaticDims, 0};
    if (code == kVxOk) code = scFTRReadData(m->instances[0], &data, kEvpStaticFrameBytes);
    collected += data.bytes / kEvpStaticFrameBytes;
  }
  // Stops the instance even when the loop ended on an error, so that it is not left running.
  scFTRStop(m->instances[0]);
  const uint8_t* flags = nullptr;
  int32_t flagged = 0;
  if (code == kVxOk) code = EvpNewVadEnd(m->endpoint, &flags, &flagged);
  if (code != kVxOk) return code;
  // Endpoint flags and extracted frames may differ in number, so the flags are used only as far as
  // both reach.
  const int32_t n = std::min(flagged, collected);
  int32_t speech = 0;
  for (int32_t t = 0; t < n; ++t) speech += flags[t] == 1;
  code = EvpPLPCalcFea(m->post, m->scratch, flags, n, m->scratch);
  const EvpModelBlock& channel = m->descriptor->channelModels[0];
  if (code == kVxOk)
    code = EvpEcPro(m->eigenchannel, channel.data, channel.size, m->descriptor->channelFactors, m->scratch, speech);
  *frames = speech;
  return code;
}

}  // namespace

// Writes *out only on success. The descriptor and parameters are borrowed and must outlive the
// manager; the consistency table is copied, but its context pointer still refers to the caller's
// object.
int32_t EvpFtrMngrInit(EvpFeatureManager** out, VxCommonObject* heap, ScFtrGlobal* global,
                       const EvpResourceDesc* descriptor, int32_t* params, const EvpConsistency* consistency) {
  if (!out || !heap || !global || !descriptor || !params || !consistency || !consistency->verify ||
      !consistency->enrol || !consistency->reset)
    return kVxBadArgument;
  const int32_t rate = params[kVxParamModelRate];
  if ((rate != 8000 && rate != 16000) || descriptor->sampleRate != rate || descriptor->streams < 1 ||
      descriptor->streams > kEvpMaxStreams || !descriptor->mixtures || !descriptor->channelModels)
    return kVxBadArgument;
  auto* m = static_cast<EvpFeatureManager*>(vxAlloc(heap, nullptr, sizeof(EvpFeatureManager)));
  if (!m) return kVxNoMemory;
  *m = EvpFeatureManager{};
  m->heap = heap;
  m->params = params;
  // 20 ms windows every 10 ms: 320 and 160 samples at 16 kHz, 160 and 80 at 8 kHz.
  m->frameLength = rate / 50;
  m->frameStep = rate / 100;
  m->featureMode = descriptor->modelType;
  m->instanceCount = descriptor->streams;
  m->descriptor = descriptor;
  m->consistency = *consistency;
  // Texts of their own, not joined at run time: an allocation that threw
  // here would skip the clean-up of the instance being made.
  const char* const options = rate == 16000 ? "ftr_type=plp,ftr_windowsize=20,ftr_userpower=0,ftr_qmean=12,"
                                              "ftr_sourcerate=625"
                                            : "ftr_type=plp,ftr_windowsize=20,ftr_userpower=0,ftr_qmean=12";
  int32_t code = kVxOk;
  for (int32_t i = 0; i < m->instanceCount && code == kVxOk; ++i)
    code = scFTRCreateInstance(global, &m->instances[i], heap, options);
  EvpFeatureScaling scaling{};
  // The scaling comes from the first stream's mixture and is shared by the one post-processor that
  // serves the other streams too.
  if (code == kVxOk) code = EvpReadFeatureScaling(descriptor->mixtures[0].data, descriptor->mixtures[0].size, &scaling);
  if (code == kVxOk) code = EvpPLPInit(&m->post, heap, &scaling);
  if (code == kVxOk) code = EvpDenoiseInit(&m->denoise, heap, rate);
  if (code == kVxOk) code = EvpEcInit(&m->eigenchannel, heap, FrameLimit(m), 1);
  if (code == kVxOk) code = EvpNewVADInit(&m->endpoint, heap, m->frameLength, m->frameStep);
  if (code == kVxOk) code = EvpQualityInit(&m->quality, heap, params);
  m->denoised = code == kVxOk ? static_cast<int16_t*>(vxAlloc(heap, nullptr, m->frameLength * 2)) : nullptr;
  // Must come before the scratch allocation, whose 32-bit size product would otherwise overflow.
  if (code == kVxOk && FrameLimit(m) > INT32_MAX / kEvpFrameBytes) code = kVxBadArgument;
  m->scratch = code == kVxOk ? static_cast<int16_t*>(vxAlloc(heap, nullptr, FrameLimit(m) * kEvpFrameBytes)) : nullptr;
  if (code == kVxOk && (!m->denoised || !m->scratch)) code = kVxNoMemory;
  if (code != kVxOk) {
    // Uninit copes with a half-built manager because the members were value-initialised, leaving
    // null for the parts not reached.
    EvpFtrMngrUninit(m);
    return code;
  }
  *out = m;
  return kVxOk;
}

// Starts a new session: the index returns to 0, the store is emptied and the feature buffers are
// reallocated, so pointers obtained earlier from GetFeature are no longer valid.
int32_t EvpFtrMngrReset(EvpFeatureManager* m) {
  if (!m) return kVxBadArgument;
  const int32_t count = m->params[kVxParamUtterances];
  if (count < 1 || count > 16) return kVxBadArgument;
  m->current = 0;
  m->utteranceCount = count;
  const int64_t size = EvpAlawStoreSize(count, m->frameStep, FrameLimit(m), m->frameLength);
  // The store size is kept, and passed to the allocator, as a 32-bit value.
  if (size > INT32_MAX) return kVxNoMemory;
  void* store = vxAlloc(m->heap, m->store, static_cast<int32_t>(size));
  if (!store) return kVxNoMemory;
  // Assigned only after a successful allocation, so on failure the old pointer stays recorded for
  // Uninit.
  m->store = static_cast<uint8_t*>(store);
  m->storeSize = static_cast<int32_t>(size);
  EvpAlawStoreInit(m->store, static_cast<size_t>(size), count);
  int32_t code = AllocUtterances(m, count);
  if (code != kVxOk) return code;
  return m->consistency.reset(m->consistency.context);
}

int32_t EvpFtrMngrStartOne(EvpFeatureManager* m) {
  if (!m || !m->utterances) return kVxBadArgument;
  // Once enrolment has accepted the whole set, current equals the count and further utterances are
  // refused until Reset.
  if (m->current >= m->utteranceCount) return kVxFull;
  m->writePosition = 0;
  int32_t code = kVxOk;
  for (int32_t i = 0; i < m->instanceCount && code == kVxOk; ++i) code = scFTRStart(m->instances[i]);
  if (code == kVxOk) code = EvpDenoiseReset(m->denoise);
  if (code == kVxOk) code = EvpPLPReset(m->post, FrameLimit(m));
  if (code == kVxOk) code = EvpQualityReset(m->quality);
  ClearUtterance(&m->utterances[m->current]);
  m->firstFrameDone = 0;
  return code;
}

// Expects a full window each time, advanced by one step between calls. At 16 kHz the first call
// stages samples 0 to 319 and later calls only their last 160, so n steps stage 320 + (n - 1) *
// 160 bytes.
int32_t EvpFtrMngrStep(EvpFeatureManager* m, const int16_t* frame) {
  if (!m || !frame || !m->utterances) return kVxBadArgument;
  if (m->current >= m->utteranceCount) return kVxFull;
  EvpUtterance& u = m->utterances[m->current];
  if (u.frames >= u.frameCapacity) return kVxFull;
  const int32_t fresh = m->firstFrameDone ? m->frameStep : m->frameLength;
  const int16_t* raw = frame + (m->frameLength - fresh);

  int32_t usedEnd = 0;
  uint8_t* staged = StagedAudio(m, &usedEnd);
  if (!staged) return kVxDamaged;
  // Summed in 64 bits so that the comparison itself cannot wrap.
  if (int64_t{usedEnd} + m->writePosition + fresh > m->storeSize) return kVxFull;
  for (int32_t k = 0; k < fresh; ++k) staged[m->writePosition + k] = linear2alaw(raw[k]);
  m->writePosition += fresh;

  int32_t code = EvpDenoiseProcFrame(m->denoise, frame, m->denoised);
  const int16_t* clean = m->denoised + (m->frameLength - fresh);
  if (code == kVxOk) code = EvpNewVADAppend(m->endpoint, clean, fresh);
  for (int32_t i = 0; i < m->instanceCount && code == kVxOk; ++i) {
    const bool denoised = m->featureMode == kDenoisedToAll || (m->featureMode == kRawToOddDenoisedToEven && i % 2 == 0);
    code = FeedInstance(m, i, denoised ? clean : raw, fresh);
  }
  if (code != kVxOk) return code;
  // Counters and the first-frame mark change only after each instance has taken the frame, since
  // FeedInstance reads both to pick its slot and block kind.
  ++u.frames;
  u.freeBytes -= kEvpStaticFrameBytes;
  m->firstFrameDone = 1;
  return EvpQualityStep(m->quality, frame, 1);
}

int32_t EvpFtrMngrEndOne(EvpFeatureManager* m, int32_t* result, int32_t mode, int32_t abort) {
  if (!m || !result || !m->utterances) return kVxBadArgument;
  if (m->current >= m->utteranceCount) return kVxFull;
  EvpUtterance& u = m->utterances[m->current];
  for (int32_t i = 0; i < m->instanceCount; ++i) scFTRStop(m->instances[i]);
  const uint8_t* flags = nullptr;
  int32_t frames = 0;
  int32_t code = EvpNewVadEnd(m->endpoint, &flags, &frames);
  if (code == kVxOk) code = EvpQualityDetection(m->quality, flags, frames);
  // An abort reports success with result 0 whatever the checks said. A quality failure instead
  // returns its own code, and neither case reaches the consistency callbacks.
  if (code != kVxOk || abort) {
    Discard(m);
    *result = 0;
    return abort ? kVxOk : code;
  }
  frames = std::min(frames, u.frames);
  int32_t speech = 0;
  for (int32_t t = 0; t < frames; ++t) speech += flags[t] == 1;
  for (int32_t i = 0; i < m->instanceCount && code == kVxOk; ++i)
    code = EvpPLPCalcFea(m->post, u.features[i], flags, frames, u.features[i]);
  // Must be set before Enrol, which refuses an accepted utterance that is not done. Discard clears
  // it again if a later stage fails.
  u.done = 1;
  u.frames = u.speechFrames = speech;
  u.freeBytes = (u.frameCapacity - speech) * kEvpFrameBytes;
  for (int32_t i = 0; i < m->instanceCount && code == kVxOk; ++i) {
    const EvpModelBlock& channel = m->descriptor->channelModels[i];
    code = EvpEcPro(m->eigenchannel, channel.data, channel.size, m->descriptor->channelFactors, u.features[i], speech);
  }
  if (code == kVxOk && mode == kEvpVerification) {
    int32_t verdict = 0;
    code = m->consistency.verify(m->consistency.context, u.features[0], speech, &verdict);
    if (code == kVxOk) *result = verdict == 1 ? 1 : kEvpTextInconsistent;
    // Verification drops its staged audio and leaves the store and current index alone, so the
    // next utterance reuses the same slot.
    m->writePosition = 0;
  } else if (code == kVxOk) {
    code = Enrol(m, result);
  }
  if (code != kVxOk) Discard(m);
  return code;
}

// Passes the store's address and size through spare fields of utterance 0. The manager keeps
// ownership of both table and store, and Reset clears these fields, so call this again after it.
EvpUtterance* EvpFtrMngrGetFeature(EvpFeatureManager* m) {
  if (!m || !m->utterances) return nullptr;
  m->utterances[0].spare[0] = reinterpret_cast<intptr_t>(m->store);
  m->utterances[0].spare[1] = m->storeSize;
  return m->utterances;
}

int32_t EvpFtrMngrVerifyConsist(EvpFeatureManager* m, const uint8_t* model, size_t modelSize, int32_t* result) {
  if (!m || !model || !result || !m->utterances) return kVxBadArgument;
  bytes::Reader r(model, modelSize);
  uint32_t storeAt = 0;
  // The 32-bit word at byte 12 of the model gives the store's offset from the model's start. An
  // offset equal to the size passes here and leaves an empty range for the store check.
  if (!r.seek(12) || !r.u32le(&storeAt) || storeAt > modelSize) return kVxDamaged;
  const uint8_t* store = model + storeAt;
  const size_t storeSize = modelSize - storeAt;
  int32_t count = 0;
  const int32_t checked = EvpAlawStoreCheck(store, storeSize, &count);
  if (checked == kVxBadNumber) {  // no store of this version: nothing to re-check
    *result = 1;
    return kVxOk;
  }
  if (checked != kVxOk) return checked;
  int32_t verdicts = 0, first = -1;
  for (int32_t e = 0; e < count; ++e) {
    EvpAlawEntry entry{};
    EvpAlawStoreEntry(store, storeSize, e, &entry);
    if (entry.index < 0) continue;
    int32_t frames = 0, verdict = 0;
    int32_t code = Recompute(m, store + entry.offset, entry.length, &frames);
    if (code == kVxOk) code = m->consistency.verify(m->consistency.context, m->scratch, frames, &verdict);
    if (code != kVxOk) continue;
    // The first utterance that yields a verdict decides the result. Later ones are still verified
    // but do not change it, and free entries or failed recomputations are skipped.
    if (verdicts++ == 0) first = verdict;
  }
  if (verdicts == 0) return kVxBadNumber;
  if (first == 1) {
    *result = 1;
  } else {
    *result = 0;
    ClearUtterance(&m->utterances[0]);
    m->writePosition = 0;
  }
  return kVxOk;
}

int32_t EvpFtrMngrUninit(EvpFeatureManager* m) {
  if (!m) return kVxBadArgument;
  for (int32_t i = 0; i < m->instanceCount; ++i)
    if (m->instances[i]) scFTRDestroyInstance(nullptr, m->instances[i]);
  // The feature buffers go before the table that holds their pointers, and the manager itself goes
  // last because its heap pointer is needed throughout.
  for (int32_t u = 0; u < m->utteranceCapacity; ++u)
    for (int32_t i = 0; i < m->instanceCount; ++i) vxFree(m->heap, m->utterances[u].features[i]);
  vxFree(m->heap, m->utterances);
  vxFree(m->heap, m->store);
  vxFree(m->heap, m->denoised);
  vxFree(m->heap, m->scratch);
  if (m->post) EvpPLPUnit(m->post);
  if (m->denoise) EvpDenoiseUninit(m->denoise);
  if (m->eigenchannel) EvpEcUninit(m->eigenchannel);
  if (m->endpoint) EvpNewVADUninit(m->endpoint);
  if (m->quality) EvpQualityUninit(m->quality);
  vxFree(m->heap, m);
  return kVxOk;
}
