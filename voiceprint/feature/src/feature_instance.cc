// Feature instances: audio through a one-window buffer, static frames into a
// history of backFrame frames (the first frame also fills the four slots
// before it), an optional running cepstral mean, and finished frames of 13
// or 39 values into the feature ring.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "clamp/clamp.h"
#include "exportguard/export_guard.h"
#include "feature_params.h"
#include "voxprint/feature.h"

namespace {

constexpr int32_t kFirstFrame = 4;   // frames 0 ... 3 repeat the first one
constexpr int32_t kContext = 4;      // frames each side for the differences
constexpr int32_t kCmnShift = 9;     // the accumulator holds (c - prior) / 512
constexpr int32_t kCmnFullWeight = 512;
constexpr int32_t kCmnFirstUse = 105;
constexpr int32_t kCmnUpdateAfter = 80;
constexpr int32_t kCmnPriorStep = 102;  // 0.2 of the utterance's mean

// Frames share the ring by number modulo backFrame, so a slot holds its frame only until frame +
// backFrame is computed. The check in scFTRWriteData keeps frames still needed from being
// overwritten.
int32_t* Slot(ScFtrInstance* s, int32_t frame) { return s->history + (frame % s->params.backFrame) * kFtrStatic; }

// Begins a new stream but keeps cmnPrior, so the mean learned by FinishMean carries over to the
// next one. cmnCurrent starts as that prior, which normalises a stream too short for a running
// mean.
void ResetStream(ScFtrInstance* s) {
  s->audioFill = 0;
  s->frameCounter = kFirstFrame;
  s->nextOutput = kFirstFrame;
  s->normalised = kFirstFrame;
  s->lastSeen = 0;
  s->cmnReady = 0;
  s->cmnCount = 0;
  std::fill(s->cmnAccumulator, s->cmnAccumulator + kFtrStatic, 0);
  std::copy(s->cmnPrior, s->cmnPrior + kFtrStatic, s->cmnCurrent);
  if (s->features.base) scDRReset(&s->features);
}

// Also cleans up after a Build that stopped halfway. Clearing the pointers keeps a later call from
// freeing a block twice, and clearing started makes scFTRStart build again.
void FreeBuffers(ScFtrInstance* s) {
  vxFree(s->heap, s->kernel);
  vxFree(s->heap, s->audio);
  vxFree(s->heap, s->scratch);
  vxFree(s->heap, s->history);
  scDRFini(&s->features);
  s->kernel = nullptr;
  s->audio = nullptr;
  s->scratch = nullptr;
  s->history = nullptr;
  s->started = 0;
}

int32_t Build(ScFtrInstance* s) {
  const FtrParams& p = s->params;
  // The history holds the frames a difference needs, and with the running
  // mean the frames still waiting for it.
  const int32_t needed = 2 * kContext + 1 + (p.useCmn ? kCmnFirstUse : 0);
  // That is 9 frames without the running mean and 114 with it.
  if (p.backFrame < needed) return kVxBadArgument;
  s->kernel = static_cast<FtrKernel*>(vxAlloc(s->heap, nullptr, sizeof(FtrKernel)));
  if (!s->kernel) return kVxNoMemory;
  int32_t code = FtrKerSetParam(s->kernel, &p);
  if (code != kVxOk) return code;
  // Sized for 4-byte values, 156 bytes for a frame of 39; 16-bit output needs half of that. The
  // products are formed in 64 bits so that they can be checked before narrowing.
  const int64_t ringBytes = int64_t{p.cacheFrame} * 4 * p.dimSize;
  const int64_t historyBytes = int64_t{p.backFrame} * kFtrStatic * 4;
  if (ringBytes > INT32_MAX || historyBytes > INT32_MAX) return kVxNoMemory;
  s->audio = static_cast<int16_t*>(vxAlloc(s->heap, nullptr, p.windowBytes));
  s->scratch = static_cast<int32_t*>(vxAlloc(s->heap, nullptr, 2 * (kFtrMaxFft + 1) * 4));
  s->history = static_cast<int32_t*>(vxAlloc(s->heap, nullptr, static_cast<int32_t>(historyBytes)));
  if (!s->audio || !s->scratch || !s->history) return kVxNoMemory;
  s->features.heap = s->heap;
  if ((code = scDRInit(&s->features, static_cast<int32_t>(ringBytes))) != kVxOk) return code;
  s->started = 1;
  return kVxOk;
}

// Position of value i in the output scale: cepstra leave Q22 and energies
// Q20 by their shift.
int32_t OutputShift(const FtrParams& p, int32_t i) {
  const bool energy = i % kFtrStatic == kFtrCepstra;
  // Scale16 has already dropped 15 bits, so 7 more remove Q22 and 5 more Q20. With qMean and shift
  // 0 and a multiplier of 32768, a cepstrum of 0.5 is 2097152 in Q22 and leaves as 2097152 >> 7 =
  // 16384.
  return (energy ? 5 : 7) - p.qMean + p.shift[i];
}

int16_t Scale16(const FtrParams& p, int32_t i, int64_t v) {
  const int64_t m = (v * p.multiplier[i]) >> 15;
  const int32_t s = OutputShift(p, i);
  // Shifting by 64 or more is undefined, so from 63 on only the sign is kept; a negative shift
  // becomes a multiplication.
  const int64_t shifted = s >= 0 ? (s > 62 ? (m < 0 ? -1 : 0) : m >> s) : m * (int64_t{1} << std::min(-s, 31));
  return static_cast<int16_t>(std::clamp<int64_t>(shifted, -32768, 32767));
}

float ScaleFloat(const FtrParams& p, int32_t i, int64_t v) {
  const double m = p.multiplier[i] / std::ldexp(1.0, p.shift[i]);
  return static_cast<float>(static_cast<double>(v) / std::ldexp(1.0, p.qMean) / (m != 0 ? m : 1.0));
}

// Static frame t, positions past the last frame replaced by the last.
const int32_t* Static(ScFtrInstance* s, int32_t t, int32_t last) { return Slot(s, std::min(t, last)); }

// Reads the frames t - 4 to t + 4. Numbering from 4 keeps t - 4 at 0 or above, where the copies of
// the first frame stand.
int32_t EmitFrame(ScFtrInstance* s, int32_t t, int32_t last) {
  const FtrParams& p = s->params;
  int64_t values[3 * kFtrStatic];
  const int32_t* c[2 * kContext + 1];
  for (int32_t k = -kContext; k <= kContext; ++k) c[k + kContext] = Static(s, t + k, last);
  for (int32_t d = 0; d < kFtrStatic; ++d) {
    auto at = [&](int32_t k) { return int64_t{c[k + kContext][d]}; };
    values[d] = at(0);
    // Neither difference is divided by its norm: values rising by 1 a frame give 2 + 2 * 4 = 10.
    // The second is the first applied twice, so the squares 0, 1, 4, 9 ... give 200.
    values[kFtrStatic + d] = (at(1) - at(-1)) + 2 * (at(2) - at(-2));
    values[2 * kFtrStatic + d] =
        4 * (at(4) + at(-4) + at(3) + at(-3) - at(1) - at(-1)) + at(2) + at(-2) - 10 * at(0);
  }
  uint8_t bytes[3 * kFtrStatic * 4];
  const int32_t width = p.fixedModel ? 2 : 4;
  for (int32_t i = 0; i < p.dimSize; ++i) {
    if (p.fixedModel) {
      const int16_t v = Scale16(p, i, values[i]);
      std::memcpy(bytes + i * 2, &v, 2);
    } else {
      const float v = ScaleFloat(p, i, values[i]);
      std::memcpy(bytes + i * 4, &v, 4);
    }
  }
  return scDRInputData(&s->features, bytes, p.dimSize * width, kScDRChecked);
}

// Frames whose context is complete (or, after the last block, every frame)
// go to the feature ring in order.
int32_t EmitReady(ScFtrInstance* s) {
  // With the running mean, only normalised frames may go out or serve as context. For 39 values
  // frame 4 waits until frame 8 is below the limit; 13 values need no wait.
  const int32_t limit = s->params.useCmn ? s->normalised : s->frameCounter;
  const int32_t context = s->params.dimSize == kFtrStatic ? 0 : kContext;
  while (s->nextOutput < limit && (s->lastSeen || s->nextOutput + context < limit)) {
    const int32_t code = EmitFrame(s, s->nextOutput, limit - 1);
    if (code != kVxOk) return code;
    // Advanced only after the ring took the frame, so a failed one is tried again by the next
    // call.
    ++s->nextOutput;
  }
  return kVxOk;
}

// A mean from the caller may lie anywhere in int's range: the difference is
// held at its ends.
void Normalise(ScFtrInstance* s, int32_t frame) {
  int32_t* x = Slot(s, frame);
  for (int32_t d = 0; d < kFtrStatic; ++d) x[d] = clamp::Saturate<int32_t>(int64_t{x[d]} - s->cmnCurrent[d]);
  // The copies of the first frame were made before its mean was taken off, so they are made again.
  if (frame == kFirstFrame)
    for (int32_t f = 0; f < kFirstFrame; ++f) std::memcpy(Slot(s, f), x, kFtrStatic * 4);
}

// Once a mean is usable, each new frame normalises one older frame, so the delay reached at first
// use stays until FinishMean. With a first mean at the 105th frame, frame 4 is normalised while
// frame 108 arrives, and 104 frames are left waiting.
void RunningMean(ScFtrInstance* s, const int32_t* frame) {
  const FtrParams& p = s->params;
  for (int32_t d = 0; d < kFtrStatic; ++d) s->cmnAccumulator[d] += (int64_t{frame[d]} - s->cmnPrior[d]) >> kCmnShift;
  ++s->cmnCount;
  int64_t weight = 0;
  // The weight is in 512ths and undoes the accumulator's scale: 512 applies the full difference
  // from the prior. Before cmnMinFrame, the 105th frame of a stream (number 108) gives (2097 * 108
  // + 620758) >> 11 = 413, about 0.81 of it.
  if (s->frameCounter - kFirstFrame >= p.cmnMinFrame) weight = kCmnFullWeight;
  else if (s->cmnCount >= kCmnFirstUse) weight = (2097 * int64_t{s->frameCounter} + 620758) >> 11;
  if (weight == 0) return;
  for (int32_t d = 0; d < kFtrStatic; ++d)
    s->cmnCurrent[d] = static_cast<int32_t>(s->cmnPrior[d] + s->cmnAccumulator[d] / s->cmnCount * weight);
  s->cmnReady = 1;
  Normalise(s, s->normalised++);
}

// The waiting frames take the latest mean, or the prior if none was formed. cmnPrior moves only
// afterwards, and only for more than 80 frames; cmnCurrent picks it up at the next ResetStream.
void FinishMean(ScFtrInstance* s) {
  while (s->normalised < s->frameCounter) Normalise(s, s->normalised++);
  if (s->cmnCount > kCmnUpdateAfter)
    for (int32_t d = 0; d < kFtrStatic; ++d)
      s->cmnPrior[d] = static_cast<int32_t>(s->cmnPrior[d] + s->cmnAccumulator[d] / s->cmnCount * kCmnPriorStep);
  std::fill(s->cmnAccumulator, s->cmnAccumulator + kFtrStatic, 0);
  s->cmnCount = 0;
}

void ComputeFrame(ScFtrInstance* s) {
  int32_t* slot = Slot(s, s->frameCounter);
  FtrStaticFeatures(s->kernel, &s->params, s->audio, s->scratch, slot);
  if (s->frameCounter == kFirstFrame)
    for (int32_t f = 0; f < kFirstFrame; ++f) std::memcpy(Slot(s, f), slot, kFtrStatic * 4);
  if (s->params.useCmn) RunningMean(s, slot);
  ++s->frameCounter;
  const int32_t step = s->params.step, overlap = s->params.windowLength - step;
  // A window of 400 samples with a step of 160 keeps its last 240 for the next frame. Source and
  // destination overlap there, hence memmove.
  std::memmove(s->audio, s->audio + step, sizeof(int16_t) * static_cast<size_t>(overlap));
  s->audioFill = overlap;
}

}  // namespace

int32_t scFTRInitialize(ScFtrGlobal** out, VxCommonObject* heap, const char* options) {
  if (!out || !heap) return kVxBadArgument;
  FtrParams p;
  FtrDefaultParams(&p);
  if (FtrApplyOptions(&p, options) != kVxOk || !FtrConsistent(&p)) return kVxBadArgument;
  auto* g = static_cast<ScFtrGlobal*>(vxAlloc(heap, nullptr, sizeof(ScFtrGlobal)));
  if (!g) return kVxNoMemory;
  *g = ScFtrGlobal{heap, kScFtrGlobalMagic, 0, p};
  *out = g;
  return kVxOk;
}

int32_t scFTRUninitialize(ScFtrGlobal* global) {
  if (!global || global->magic != kScFtrGlobalMagic) return kVxBadArgument;
  global->magic = 0;
  vxFree(global->heap, global);
  return kVxOk;
}

// The instance gets its own copy of the global parameters, with options applied on top. Its
// buffers are allocated only by scFTRStart.
int32_t scFTRCreateInstance(ScFtrGlobal* global, ScFtrInstance** out, VxCommonObject* heap, const char* options) {
  if (!global || global->magic != kScFtrGlobalMagic || !out) return kVxBadArgument;
  FtrParams p = global->params;
  if (FtrApplyOptions(&p, options) != kVxOk) return kVxBadArgument;
  VxCommonObject* h = heap ? heap : global->heap;
  auto* s = static_cast<ScFtrInstance*>(vxAlloc(h, nullptr, sizeof(ScFtrInstance)));
  if (!s) return kVxNoMemory;
  *s = ScFtrInstance{};
  s->heap = h;
  s->magic = kScFtrInstanceMagic;
  s->params = p;
  s->features.heap = h;
  std::copy(p.cmnMean, p.cmnMean + kFtrStatic, s->cmnPrior);
  *out = s;
  return kVxOk;
}

int32_t scFTRSetParam(ScFtrInstance* instance, const char* key, const char* value) {
  if (!instance || instance->magic != kScFtrInstanceMagic) return kVxBadArgument;
  const bool wasStarted = instance->started != 0;
  // The buffers depend on the parameters, so they go before the key is applied, along with held
  // audio and unread features. A refused key leaves the instance stopped until scFTRStart is
  // called.
  if (wasStarted) FreeBuffers(instance);
  const int32_t code = FtrApplyKey(&instance->params, key, value);
  if (code != kVxOk) return code;
  if (!std::strcmp(key, "ftr_cmnmean")) std::copy(instance->params.cmnMean, instance->params.cmnMean + kFtrStatic,
                                                  instance->cmnPrior);
  return wasStarted ? scFTRStart(instance) : kVxOk;
}

int32_t FtrInstSetParm(ScFtrInstance* instance, const char* key, const char* value) try {
  return scFTRSetParam(instance, key, value);
} EXPORT_GUARD(kVxNoMemory)

int32_t scFTRStart(ScFtrInstance* instance) {
  if (!instance || instance->magic != kScFtrInstanceMagic) return kVxBadArgument;
  if (!instance->started) {
    const int32_t code = Build(instance);
    if (code != kVxOk) {
      FreeBuffers(instance);
      return code;
    }
  }
  ResetStream(instance);
  return kVxOk;
}

int32_t scFTRWriteData(ScFtrInstance* instance, const ScFtrAudioBlock* block) {
  if (!instance || instance->magic != kScFtrInstanceMagic || !block || block->bytes < 0 ||
      (!block->samples && block->bytes > 0))
    return kVxBadArgument;
  if (!instance->started) return kVxBadMode;
  ScFtrInstance* s = instance;
  if (block->state == kFtrFirstBlock) ResetStream(s);
  s->inputState = block->state;
  const int16_t* x = block->samples;
  int32_t left = block->bytes / 2;
  const int32_t window = s->params.windowLength;
  while (left > 0) {
    // take is 0 when an earlier call ended in kVxFull with the window complete; that window is
    // then computed before new samples enter.
    const int32_t take = std::min(left, window - s->audioFill);
    std::memcpy(s->audio + s->audioFill, x, sizeof(int16_t) * static_cast<size_t>(take));
    s->audioFill += take;
    x += take;
    left -= take;
    if (s->audioFill == window) {
      // Frames not yet read out keep their history; a full ring stops the
      // input until they are.
      if (s->frameCounter + 1 - s->nextOutput + kContext > s->params.backFrame) return kVxFull;
      ComputeFrame(s);
      const int32_t code = EmitReady(s);
      if (code != kVxOk) return code;
    }
  }
  // lastSeen lifts the wait for context and FinishMean normalises the rest, so both come before
  // the final EmitReady. Samples short of a full window yield no frame.
  if (block->state == kFtrLastBlock) {
    s->lastSeen = 1;
    if (s->params.useCmn) FinishMean(s);
  }
  return EmitReady(s);
}

int32_t scFTRReadData(ScFtrInstance* instance, ScFtrData* out, int32_t wanted) {
  if (!instance || instance->magic != kScFtrInstanceMagic || !out || !out->data || wanted < 0)
    return kVxBadArgument;
  if (!instance->started) return kVxBadMode;
  // wanted counts bytes and is not rounded to whole frames, so a read may end inside one.
  int32_t n = std::min(wanted, instance->features.count);
  const int32_t code = scDRGetData(&instance->features, &n, out->data);
  out->bytes = code == kVxOk ? n : 0;
  return code;
}

int32_t scFTRStop(ScFtrInstance* instance) {
  if (!instance || instance->magic != kScFtrInstanceMagic) return kVxBadArgument;
  // The buffers and started are kept, so writing can resume without scFTRStart.
  if (instance->started) ResetStream(instance);
  return kVxOk;
}

int32_t scFTRDestroyInstance(void*, ScFtrInstance* instance) {
  if (!instance || instance->magic != kScFtrInstanceMagic) return kVxBadArgument;
  FreeBuffers(instance);
  instance->magic = 0;
  vxFree(instance->heap, instance);
  return kVxOk;
}
