/*
 * Scores one utterance against a list of speaker models, keeping pass-phrase selections few by
 * handling models with the same phrase together. The resource manager selects a phrase, then the
 * verifier scores each model that uses it into the result entry with the model's own index. The
 * reset must succeed before scoring, as it checks the list size and prepares the verifier. The
 * parameter array is kept by pointer, so it must outlive its use here.
 */
#include "voxprint/identify.h"

#include <cstring>

#include "exportguard/export_guard.h"
#include "voxprint/engine_params.h"

int32_t EvpIdentifyInit(EvpIdentifyModule** out, VxCommonObject* object, EvpResMngr* manager, int32_t /*capacity*/,
                        int32_t* params) {
  if (!out || !object || !manager || !params) return kVxBadArgument;
  *out = nullptr;
  EvpResourceDesc* desc = nullptr;
  EvpGetResource(manager, &desc);
  auto* m = static_cast<EvpIdentifyModule*>(vxAlloc(object, nullptr, static_cast<int32_t>(sizeof(EvpIdentifyModule))));
  if (!m) return kVxNoMemory;
  *m = EvpIdentifyModule{};
  m->object = object;
  m->manager = manager;
  m->params = params;
  const int32_t code = EvpVerifyInit(&m->verifier, object, desc);
  if (code != kVxOk) {
    vxFree(object, m);
    return code;
  }
  *out = m;
  return kVxOk;
}

int32_t EvpIdentifyReset(EvpIdentifyModule* m, int32_t* params) {
  if (!m || !params) return kVxBadArgument;
  m->params = params;
  // This range keeps the list within the done flags and the result entries, both 16 long.
  if (params[kEvpIdentifyListWord] < 1 || params[kEvpIdentifyListWord] > kEvpResultEntries) return kVxBadArgument;
  std::memset(m->done, 0, sizeof m->done);
  return EvpVerifyReset(m->verifier, params[kVxParamFrameLimit]);
}

void EvpIdentifyUnint(EvpIdentifyModule* m) {
  if (!m) return;
  EvpVerifyRelease(m->verifier);
  vxFree(m->object, m);
}

int32_t EvpIdentifyOne(EvpIdentifyModule* m, const EvpUtterance* features, const EvpModelBlock* model,
                       EvpResultRecord* result) {
  if (!m || !features || !model || !result) return kVxBadArgument;
  return EvpScoreOneModel(m->verifier, features, model->data, model->size, m->params, &result->entry[0]);
}

int32_t EvpIdentify(EvpIdentifyModule* m, const EvpUtterance* features, const EvpModelBlock* models, int32_t count,
                    EvpResultRecord* result) try {
  // The list size word is read again through the kept pointer, so the fixed bound still protects
  // the arrays if the word has changed since the reset.
  if (!m || !features || !models || !result || count > m->params[kEvpIdentifyListWord] || count > kEvpResultEntries)
    return kVxBadArgument;
  result->recordSize = kEvpResultRecordSize;
  // Set before any scoring, so after an error the return code, not this count, tells whether the
  // entries are complete.
  result->filled = count;
  if (count < 1) return kVxOk;
  std::memset(m->done, 0, sizeof m->done);
  for (int32_t i = 0; i < count; ++i) {
    if (m->done[i]) continue;
    EvpModelHeader h{};
    if (EvpReadModelHeader(models[i].data, models[i].size, &h) != kVxOk) return kVxBadArgument;
    int32_t code = EvpResMngrAdaptH1(m->manager, h.passPhrase, h.passPhraseLength);
    if (code != kVxOk) return code;
    // Starting at i scores the group's first model by the same path as the rest. With phrases A,
    // B, A, the first pass scores entries 0 and 2, the second scores entry 1, and the third is
    // skipped.
    for (int32_t j = i; j < count; ++j) {
      if (m->done[j]) continue;
      EvpModelHeader other{};
      if (EvpReadModelHeader(models[j].data, models[j].size, &other) != kVxOk) return kVxBadArgument;
      if (std::strcmp(other.passPhrase, h.passPhrase) != 0) continue;
      code = EvpScoreOneModel(m->verifier, features, models[j].data, models[j].size, m->params, &result->entry[j]);
      if (code != kVxOk) return code;
      m->done[j] = 1;
    }
  }
  return kVxOk;
} EXPORT_GUARD(kVxNoMemory)
