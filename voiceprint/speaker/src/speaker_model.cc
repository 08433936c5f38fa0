/*
 * Computes where sub-models begin and turns a stored model's bytes into a checked header. The same
 * offset rule serves writing and reading, so a change to it alters which stored models are
 * accepted.
 */
#include "voxprint/speaker_model.h"

#include <cstring>

#include "bytes/bytes.h"

// One sub-model ends the table at 132, which rounds up to 144; four end it at exactly 144, and
// five move the start to 160.
uint32_t EvpFirstSubModelOffset(int32_t subModels) {
  const uint32_t end = (static_cast<uint32_t>(subModels) + kEvpModelHeaderSize / 4) * 4;
  return (end + 15u) & ~15u;
}

int32_t EvpReadModelHeader(const uint8_t* model, size_t size, EvpModelHeader* out) {
  if (!model || !out) return kVxBadArgument;
  bytes::Reader r(model, size);
  uint32_t headerSize = 0, version = 0, modelSize = 0, length = 0, condition = 0, type = 0, n = 0, table = 0,
           meanFrames = 0;
  const uint8_t* phrase = nullptr;
  const uint8_t* label = nullptr;
  if (!r.u32le(&headerSize) || !r.u32le(&version) || !r.skip(4) || !r.u32le(&modelSize) ||
      !r.bytes(kEvpPhraseTextSize, &phrase) || !r.u32le(&length) || !r.u32le(&condition) ||
      !r.bytes(kEvpLabelSize, &label) || !r.u32le(&type) || !r.u32le(&n) || !r.u32le(&table) || !r.skip(4) ||
      !r.u32le(&meanFrames))
    return kVxBadArgument;
  // Bounding n here protects the offset array and the divisions below. The NUL check lets callers
  // treat the phrase as a C string.
  if (headerSize != kEvpModelHeaderSize || version != kEvpModelVersion || n < 1 ||
      n > static_cast<uint32_t>(kEvpResourceMaxStreams) || modelSize > size || length >= kEvpPhraseTextSize ||
      std::memchr(phrase, 0, kEvpPhraseTextSize) == nullptr)
    return kVxBadArgument;
  EvpModelHeader h{};
  h.modelSize = modelSize;
  std::memcpy(h.passPhrase, phrase, kEvpPhraseTextSize);
  h.passPhraseLength = static_cast<int32_t>(length);
  h.conditionCode = static_cast<int32_t>(condition);
  std::memcpy(h.label, label, kEvpLabelSize);
  h.modelType = static_cast<int32_t>(type);
  h.subModels = static_cast<int32_t>(n);
  h.meanFrames = static_cast<int32_t>(meanFrames);
  // Limited to modelSize, so the offset table cannot be read from the store behind the model.
  bytes::Reader offsets(model, modelSize);
  if (!offsets.seek(table)) return kVxBadArgument;
  const uint32_t first = EvpFirstSubModelOffset(h.subModels);
  // The sub-model size is not stored but derived: with two sub-models and a model size of 1144,
  // (1144 - 144) / 2 gives 500.
  if (modelSize < first || (modelSize - first) % n != 0) return kVxBadArgument;
  h.subModelSize = (modelSize - first) / n;
  if (h.subModelSize == 0) return kVxBadArgument;
  for (uint32_t k = 0; k < n; ++k) {
    if (!offsets.u32le(&h.subModelOffset[k])) return kVxBadArgument;
    // The 64-bit sum keeps an offset near the 32-bit limit from wrapping past the check.
    if (h.subModelOffset[k] < first || static_cast<uint64_t>(h.subModelOffset[k]) + h.subModelSize > modelSize)
      return kVxBadArgument;
  }
  *out = h;
  return kVxOk;
}
