/*
 * Gathers a clipping count and an energy per frame while audio arrives, then judges the utterance
 * once speech flags are known. Reset has to run before the first step, because it allocates the
 * energy array and fills unset limits in the engine's shared parameters. Detection applies its
 * tests in a fixed order, so too little speech hides clipping, and clipping hides a low
 * signal-to-noise ratio.
 */
#include "voxprint/quality.h"

#include <algorithm>
#include <cmath>

#include "voxprint/engine_params.h"

namespace {

constexpr int32_t kClipLevel = 32200;
constexpr float kEnergyClamp = 16000.0f;
constexpr int32_t kDefaultMinSpeech = 10;
constexpr int32_t kDefaultMinSnr = 0x14000;     // 10 dB in Q13
constexpr int32_t kDefaultClippedShare = 4096;  // 0.5 in Q13
constexpr double kQ13 = 8192.0;

}  // namespace

int32_t EvpQualityInit(EvpQualityRecord** out, VxCommonObject* heap, int32_t* params) {
  if (!out || !heap || !params) return kVxBadArgument;
  const int32_t rate = params[kVxParamModelRate];
  if (rate != 8000 && rate != 16000) return kVxBadArgument;
  auto* r = static_cast<EvpQualityRecord*>(vxAlloc(heap, nullptr, sizeof(EvpQualityRecord)));
  if (!r) return kVxNoMemory;
  *r = EvpQualityRecord{};
  r->heap = heap;
  // Frames last 20 ms at either rate and start 10 ms apart.
  r->frameLength = rate == 16000 ? 320 : 160;
  r->frameStep = r->frameLength / 2;
  r->params = params;
  r->scratch = static_cast<float*>(vxAlloc(heap, nullptr, r->frameLength * static_cast<int32_t>(sizeof(float))));
  if (!r->scratch) {
    // Nothing has been handed out yet, so the record is released here or it would leak.
    vxFree(heap, r);
    return kVxNoMemory;
  }
  *out = r;
  return kVxOk;
}

int32_t EvpQualityReset(EvpQualityRecord* record) {
  if (!record) return kVxBadArgument;
  record->clippedFrames = record->frameCount = 0;
  const int32_t limit = record->params[kVxParamFrameLimit];
  // Bounds the limit so that its size in bytes fits the 32-bit argument of vxAlloc.
  if (limit < 0 || limit > INT32_MAX / static_cast<int32_t>(sizeof(float))) return kVxBadArgument;
  if (limit > record->energyCapacity) {
    void* grown = vxAlloc(record->heap, record->energy, limit * static_cast<int32_t>(sizeof(float)));
    if (!grown) return kVxNoMemory;
    record->energy = static_cast<float*>(grown);
    record->energyCapacity = limit;
  }
  int32_t* p = record->params;
  // A zero counts as unset, so values the engine has already chosen are kept.
  if (p[kVxParamMinSpeechFrames] == 0) p[kVxParamMinSpeechFrames] = kDefaultMinSpeech;
  if (p[kVxParamMinSnr] == 0) p[kVxParamMinSnr] = kDefaultMinSnr;
  if (p[kVxParamMaxClippedShare] == 0) p[kVxParamMaxClippedShare] = kDefaultClippedShare;
  return kVxOk;
}

int32_t EvpQualityStep(EvpQualityRecord* record, const int16_t* samples, int32_t frameCount) {
  if (!record || !samples || frameCount <= 0) return kVxBadArgument;
  // The parameter can change after the reset, so the allocated capacity is applied as well.
  const int32_t limit = std::min(record->energyCapacity, record->params[kVxParamFrameLimit]);
  for (int32_t f = 0; f < frameCount; ++f) {
    // Frames stored before the limit was reached stay counted.
    if (record->frameCount >= limit) return kVxFull;
    const int16_t* x = samples + int64_t{f} * record->frameStep;
    bool clipped = false;
    float mean = 0;
    for (int32_t i = 0; i < record->frameLength; ++i) {
      clipped |= x[i] < -kClipLevel || x[i] > kClipLevel;
      // Energy uses limited samples, while the clipping test above sees the raw ones.
      record->scratch[i] = std::clamp(static_cast<float>(x[i]), -kEnergyClamp, kEnergyClamp);
      mean += record->scratch[i];
    }
    mean /= static_cast<float>(record->frameLength);
    float energy = 0;
    for (int32_t i = 0; i < record->frameLength; ++i)
      energy += (record->scratch[i] - mean) * (record->scratch[i] - mean);
    record->clippedFrames += clipped;
    record->energy[record->frameCount++] = energy;
  }
  return kVxOk;
}

int32_t EvpQualityDetection(EvpQualityRecord* record, const uint8_t* flags, int32_t flagCount) {
  if (!record || (!flags && flagCount > 0)) return kVxBadArgument;
  double speech = 0, noise = 0;
  int32_t ns = 0, nn = 0;
  for (int32_t f = 0; f < record->frameCount; ++f) {
    if (f < flagCount && flags[f]) speech += record->energy[f], ++ns;
    else noise += record->energy[f], ++nn;
  }
  const int32_t* p = record->params;
  if (ns < p[kVxParamMinSpeechFrames]) return kEvpQualityTooLittleSpeech;
  // Clipped frames are counted over the whole utterance but divided by the speech frames: 30
  // clipped with 50 of speech is 0.6, above the default 0.5.
  if (p[kVxParamMaxClippedShare] / kQ13 < static_cast<double>(record->clippedFrames) / ns) return kEvpQualityClipped;
  // Covers an utterance without noise frames as well as silent noise, either of which would make
  // the ratio below divide by zero.
  if (noise <= 0) return kEvpQualityGood;
  // Compares mean speech energy with mean noise energy. At the default of 10 the ratio has to
  // reach about 3.16.
  if (20 * std::log10((nn * speech) / (noise * ns)) < p[kVxParamMinSnr] / kQ13) return kEvpQualityLowSnr;
  return kEvpQualityGood;
}

int32_t EvpQualityUninit(EvpQualityRecord* record) {
  if (!record) return kVxBadArgument;
  // The parameters are not released, as they belong to the engine.
  vxFree(record->heap, record->energy);
  vxFree(record->heap, record->scratch);
  vxFree(record->heap, record);
  return kVxOk;
}
