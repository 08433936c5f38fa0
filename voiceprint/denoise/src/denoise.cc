#include "voxprint/denoise.h"

#include <speex/speex_preprocess.h>

#include <cstring>

namespace {

// The preprocessor with noise suppression on and every other setting at the
// library's default (no gain control, no activity detection, no
// dereverberation).
SpeexPreprocessState* CreatePreprocessor(int32_t blockLength, int32_t rate) {
  SpeexPreprocessState* state = speex_preprocess_state_init(blockLength, rate);
  if (!state) return nullptr;
  spx_int32_t on = 1;
  speex_preprocess_ctl(state, SPEEX_PREPROCESS_SET_DENOISE, &on);
  return state;
}

void RunBlock(EvpDenoiseRecord* r, const int16_t* in, int16_t* out) {
  std::memcpy(r->block, in, sizeof(int16_t) * static_cast<size_t>(r->blockLength));
  speex_preprocess_run(r->preprocessor, r->block);
  std::memcpy(out, r->block, sizeof(int16_t) * static_cast<size_t>(r->blockLength));
}

}  // namespace

int32_t EvpDenoiseInit(EvpDenoiseRecord** out, VxCommonObject* heap, int32_t rate) {
  if (!out || !heap || (rate != 8000 && rate != 16000)) return kVxBadArgument;
  auto* r = static_cast<EvpDenoiseRecord*>(vxAlloc(heap, nullptr, sizeof(EvpDenoiseRecord)));
  if (!r) return kVxNoMemory;
  *r = EvpDenoiseRecord{};
  r->heap = heap;
  r->rate = rate;
  r->frameLength = rate / 50;
  r->blockLength = rate / 100;
  r->frame = static_cast<int16_t*>(vxAlloc(heap, nullptr, r->frameLength * static_cast<int32_t>(sizeof(int16_t))));
  r->block = static_cast<int16_t*>(vxAlloc(heap, nullptr, r->blockLength * static_cast<int32_t>(sizeof(int16_t))));
  r->preprocessor = r->frame && r->block ? CreatePreprocessor(r->blockLength, rate) : nullptr;
  if (!r->preprocessor) {
    EvpDenoiseUninit(r);
    return kVxNoMemory;
  }
  std::memset(r->frame, 0, sizeof(int16_t) * static_cast<size_t>(r->frameLength));
  *out = r;
  return kVxOk;
}

// The library offers no reset; a new state made with the same block length,
// rate and settings is the state creation gives, which is what a reset means.
int32_t EvpDenoiseReset(EvpDenoiseRecord* record) {
  if (!record) return kVxBadArgument;
  SpeexPreprocessState* fresh = CreatePreprocessor(record->blockLength, record->rate);
  if (!fresh) return kVxNoMemory;
  if (record->preprocessor) speex_preprocess_state_destroy(record->preprocessor);
  record->preprocessor = fresh;
  record->started = 0;
  return kVxOk;
}

int32_t EvpDenoiseProcFrame(EvpDenoiseRecord* record, const int16_t* in, int16_t* out) {
  if (!record || !in || !out || !record->preprocessor) return kVxBadArgument;
  EvpDenoiseRecord* r = record;
  const int32_t L = r->frameLength, B = r->blockLength;
  // A frame is exactly two blocks: the first frame of an utterance costs both,
  // every later one only its new block.
  if (!r->started) {
    for (int32_t at = 0; at < L; at += B) RunBlock(r, in + at, r->frame + at);
    r->started = 1;
  } else {
    RunBlock(r, in + L - B, r->frame + L - B);
  }
  std::memcpy(out, r->frame, sizeof(int16_t) * static_cast<size_t>(L));
  std::memmove(r->frame, r->frame + B, sizeof(int16_t) * static_cast<size_t>(L - B));
  return kVxOk;
}

int32_t EvpDenoiseUninit(EvpDenoiseRecord* record) {
  if (!record) return kVxBadArgument;
  if (record->preprocessor) speex_preprocess_state_destroy(record->preprocessor);
  vxFree(record->heap, record->frame);
  vxFree(record->heap, record->block);
  vxFree(record->heap, record);
  return kVxOk;
}
