/*
 * Makes a speaker model in one buffer owned by the module, starting either from the selected pass
 * phrase's stream models or from a speaker's stored model. Either way each stream is decoded to
 * align frames with states, the state ends from the back-trace feed the adaptation statistics, and
 * the adapted sub-model is copied to its place in the buffer. Init comes first, and a reset goes
 * before each enrolment or update so that statistics do not carry over. The returned pointer leads
 * into the shared buffer, which the next enrolment or update overwrites.
 */
#include "voxprint/enrol.h"

#include <cstring>

#include "bytes/bytes.h"
#include "voxprint/engine_params.h"

namespace {


// Capacity never shrinks, so a smaller model reuses the block. The size is held to INT32_MAX
// because it is passed to vxAlloc as a signed 32-bit value. On failure the module keeps its old
// pointer and capacity.
bool GrowModel(EvpEnrollModule* m, uint64_t size) {
  if (size <= m->modelCapacity) return true;
  if (size > INT32_MAX) return false;
  void* grown = vxAlloc(m->object, m->model, static_cast<int32_t>(size));
  if (!grown) return false;
  m->model = static_cast<uint8_t*>(grown);
  m->modelCapacity = static_cast<uint32_t>(size);
  return true;
}

// Fills the buffer up to the first sub-model, so GrowModel must have succeeded before. An overlong
// phrase is cut to leave room for its NUL. The word at 120 is written as zero, and EvpEnroll
// overwrites it when there are utterances. With two streams the offsets end at 136, the first
// sub-model sits at 144 and 8 zero bytes fill the gap.
void WriteHeader(EvpEnrollModule* m, const char* passPhrase, uint32_t modelSize, uint32_t slotSize) {
  bytes::Writer w;
  const size_t phraseLength = strnlen(passPhrase, kEvpPhraseTextSize - 1);
  w.u32le(kEvpModelHeaderSize);
  w.u32le(kEvpModelVersion);
  w.u32le(0);
  w.u32le(modelSize);
  uint8_t phrase[kEvpPhraseTextSize] = {};
  std::memcpy(phrase, passPhrase, phraseLength);
  w.bytes(phrase, sizeof phrase);
  w.u32le(static_cast<uint32_t>(phraseLength));
  w.i32le(m->params[kVxParamConditionCode]);
  for (int32_t i = 0; i < 4; ++i) w.i32le(m->params[kVxParamConditionLabel + i]);
  w.i32le(m->modelType);
  w.i32le(m->streams);
  w.u32le(kEvpModelHeaderSize);
  w.zeros(kEvpModelHeaderSize - w.size());
  const uint32_t first = EvpFirstSubModelOffset(m->streams);
  for (int32_t k = 0; k < m->streams; ++k) w.u32le(first + static_cast<uint32_t>(k) * slotSize);
  w.zeros(first - w.size());
  std::memcpy(m->model, w.data().data(), w.size());
}

}  // namespace

int32_t EvpEnrollInit(EvpEnrollModule** out, VxCommonObject* object, EvpResourceDesc* resource, int32_t* params) {
  if (!out || !object || !resource || !params) return kVxBadArgument;
  *out = nullptr;
  auto* m = static_cast<EvpEnrollModule*>(vxAlloc(object, nullptr, static_cast<int32_t>(sizeof(EvpEnrollModule))));
  if (!m) return kVxNoMemory;
  *m = EvpEnrollModule{};
  m->object = object;
  m->resource = resource;
  m->params = params;
  m->modelType = resource->modelType;
  m->streams = resource->streams;
  bool ok = ViterbiInit(&m->decoder, object, 0) == kVxOk;
  // Stops at the first failure. The module was zeroed, so EvpEnrollUninit can tell which contexts
  // were never made.
  for (int32_t k = 0; ok && k < kEvpResourceMaxStreams; ++k) ok = EvpHmmAdaptInit(&m->adapt[k], object) == kVxOk;
  if (!ok) {
    EvpEnrollUninit(m);
    return kVxNoMemory;
  }
  *out = m;
  return kVxOk;
}

int32_t EvpEnrollReset(EvpEnrollModule* m) {
  if (!m) return kVxBadArgument;
  // These are copies of resource fields, refreshed here so that the next enrolment follows the
  // resource's current type and stream count.
  m->modelType = m->resource->modelType;
  m->streams = m->resource->streams;
  ViterbiReset(m->decoder, m->params[kVxParamFrameLimit]);
  for (EvpAdaptContext* c : m->adapt) EvpHmmAdaptReset(c);
  return kVxOk;
}

void EvpEnrollUninit(EvpEnrollModule* m) {
  if (!m) return;
  if (m->decoder) ViterbiUninit(m->decoder);
  for (EvpAdaptContext* c : m->adapt)
    if (c) EvpHmmAdaptUninit(c);
  vxFree(m->object, m->model);
  vxFree(m->object, m);
}

int32_t EvpEnroll(EvpEnrollModule* m, const EvpUtterance* features, int32_t count, const char* passPhrase,
                  const uint8_t** modelOut, uint32_t* sizeOut) {
  if (modelOut) *modelOut = nullptr;
  if (sizeOut) *sizeOut = 0;
  if (!m || !features || !passPhrase || !modelOut || !sizeOut || count < 0) return kVxBadArgument;
  const int32_t n = m->streams;
  // The first record is read even when count is 0, since it must match the stream count and may
  // supply the store.
  if (n < 1 || n > kEvpResourceMaxStreams || features[0].instances != n) return kVxBadArgument;
  const EvpResourceDesc& d = *m->resource;
  const uint32_t slot = d.streamModelSize;
  if (slot == 0) return kVxBadMode;  // no pass phrase selected
  const uint32_t first = EvpFirstSubModelOffset(n);
  // Summed in 64 bits so that GrowModel can refuse an oversized model before a cast narrows the
  // value.
  const uint64_t modelSize = first + static_cast<uint64_t>(n) * slot;
  // spare[0] holds the store's address and spare[1] its length in bytes. A null address or a
  // length below 1 means there is no store.
  const uint8_t* store = reinterpret_cast<const uint8_t*>(features[0].spare[0]);
  const uint32_t storeSize = store && features[0].spare[1] > 0 ? static_cast<uint32_t>(features[0].spare[1]) : 0;
  if (!GrowModel(m, modelSize + storeSize)) return kVxNoMemory;
  if (storeSize) std::memcpy(m->model + modelSize, store, storeSize);
  WriteHeader(m, passPhrase, static_cast<uint32_t>(modelSize), slot);

  if (count > 0) {
    int64_t frames = 0;
    for (int32_t i = 0; i < count; ++i) frames += features[i].frames;
    // The mean is a whole number: utterances of 100 and 151 frames give 125.
    const uint32_t meanFrames = static_cast<uint32_t>(frames / count);
    std::memcpy(m->model + 120, &meanFrames, 4);
    for (int32_t i = 0; i < count; ++i) {
      const EvpUtterance& u = features[i];
      for (int32_t k = 0; k < n; ++k) {
        // Earlier utterances may already have added statistics when this or a later error returns,
        // so a new attempt needs EvpEnrollReset first.
        if (u.frames < 1) return kEvpTooLittleSpeech;
        if (u.instances != n || !u.features[k]) return kVxBadArgument;
        int32_t score = 0;
        int32_t code = ViterbiDec(m->decoder, d.streamModels[k].data, slot, u.features[k], u.frames, &score);
        if (code == kVxOk) code = ViterbiBackTrace(m->decoder, m->ends, u.frames);
        if (code == kVxOk) code = EvpHmmAdaptStat(m->adapt[k], d.streamModels[k].data, slot, u.features[k], u.frames, m->ends, 0);
        if (code != kVxOk) return code;
      }
    }
  }
  for (int32_t k = 0; k < n; ++k) {
    // With no utterances the phrase's stream model is copied unadapted.
    const uint8_t* adapted = d.streamModels[k].data;
    size_t adaptedSize = slot;
    if (count > 0) {
      const int32_t code = EvpHmmAdapt(m->adapt[k], &adapted, &adaptedSize, kEvpEnrolRelevance, 0.0f, 0.0f);
      if (code != kVxOk) return code;
    }
    // The header's offsets were laid out for slots of exactly this size, so another size would not
    // fit them.
    if (adaptedSize != slot) return kVxBadArgument;
    std::memcpy(m->model + first + static_cast<size_t>(k) * slot, adapted, slot);
  }
  *modelOut = m->model;
  *sizeOut = static_cast<uint32_t>(modelSize + storeSize);
  return kEvpStepDone;
}

int32_t EvpModelUpdate(EvpEnrollModule* m, const EvpUtterance* features, const uint8_t* model, size_t size,
                       const uint8_t** modelOut, uint32_t* sizeOut) {
  if (modelOut) *modelOut = nullptr;
  if (sizeOut) *sizeOut = 0;
  if (!m || !features || !model || !modelOut || !sizeOut) return kVxBadArgument;
  EvpModelHeader h{};
  if (EvpReadModelHeader(model, size, &h) != kVxOk || h.subModels != m->streams || features->instances != m->streams)
    return kVxBadArgument;
  if (features->frames < 1) return kEvpTooLittleSpeech;
  if (!GrowModel(m, h.modelSize)) return kVxNoMemory;
  // Copying modelSize bytes leaves the store behind and keeps the header as it was, including the
  // condition and mean frame count.
  std::memcpy(m->model, model, h.modelSize);
  for (int32_t k = 0; k < h.subModels; ++k) {
    // The alignment uses the speaker's own sub-model, not the resource's, and reads it from the
    // caller's model while results go to the copy.
    const uint8_t* own = model + h.subModelOffset[k];
    int32_t score = 0;
    int32_t code = ViterbiDec(m->decoder, own, h.subModelSize, features->features[k], features->frames, &score);
    if (code == kVxOk) code = ViterbiBackTrace(m->decoder, m->ends, features->frames);
    if (code == kVxOk)
      code = EvpHmmAdaptStat(m->adapt[k], own, h.subModelSize, features->features[k], features->frames, m->ends, 0);
    const uint8_t* adapted = nullptr;
    size_t adaptedSize = 0;
    if (code == kVxOk) code = EvpHmmAdapt(m->adapt[k], &adapted, &adaptedSize, kEvpUpdateRelevance, 0.0f, 0.0f);
    if (code != kVxOk) return code;
    if (adaptedSize != h.subModelSize) return kVxBadArgument;
    std::memcpy(m->model + h.subModelOffset[k], adapted, adaptedSize);
  }
  *modelOut = m->model;
  *sizeOut = h.modelSize;
  return kEvpStepDone;
}
