// The exported API: pointer checks in front of the core calls.
#include <cstring>

#include "exportguard/export_guard.h"
#include "bytes/bytes.h"
#include "engine_objects.h"
#include "voxprint/speaker_model.h"

namespace {

constexpr int16_t kVersion[] = {1, 0, 0};
// A model handed in without its length is read no further than this.
constexpr size_t kUnsizedModelLimit = size_t{64} << 20;

}  // namespace

extern "C" {

// Each exported function is a function-try-block whose handlers come from EXPORT_GUARD; the
// macro's argument fits the function's return type, a code or a null pointer.
__attribute__((visibility("default"))) int32_t VoxGetVersion(int16_t* major, int16_t* minor, int16_t* build) try {
  if (!major || !minor || !build) return kVxBadArgument;
  *major = kVersion[0];
  *minor = kVersion[1];
  *build = kVersion[2];
  return kVxOk;
} EXPORT_GUARD(kVxNoMemory)

__attribute__((visibility("default"))) int32_t VoxInit(EvpEngine** engineOut, const VxInitRecord* initRecord,
                                                       const int32_t* paramRecord) try {
  // A null paramRecord selects the defaults; a given one is checked, and if refused leaves
  // *engineOut null.
  return EvpInit(engineOut, initRecord, paramRecord);
} EXPORT_GUARD(kVxNoMemory)

__attribute__((visibility("default"))) int32_t VoxUninit(EvpEngine* engine) try {
  // Instances should be destroyed first, as they were built on the resource views and feature
  // tables released here.
  return EvpUninit(engine);
} EXPORT_GUARD(kVxNoMemory)

__attribute__((visibility("default"))) int32_t VoxCreate(EvpEngine* engine, EvpInstance** instanceOut, void* area,
                                                         int32_t areaSize, void* hostContext) try {
  // area may be null, and areaSize is then ignored.
  return EvpCreate(engine, instanceOut, area, areaSize, hostContext);
} EXPORT_GUARD(kVxNoMemory)

__attribute__((visibility("default"))) int32_t VoxDestroy(EvpInstance* instance) try {
  return instance ? EvpDestroy(instance) : kVxBadArgument;
} EXPORT_GUARD(kVxNoMemory)

__attribute__((visibility("default"))) int32_t VoxStart(EvpInstance* instance) try {
  return instance ? EvpStart(instance) : kVxBadArgument;
} EXPORT_GUARD(kVxNoMemory)

__attribute__((visibility("default"))) int32_t VoxAppendData(EvpInstance* instance, const int16_t* samples,
                                                             int32_t count, int32_t* status) try {
  if (!instance || !status) return kVxBadArgument;
  return EvpAppendData(instance, samples, count, status);
} EXPORT_GUARD(kVxNoMemory)

__attribute__((visibility("default"))) int32_t VoxEndData(EvpInstance* instance) try {
  return instance ? EvpEndData(instance) : kVxBadArgument;
} EXPORT_GUARD(kVxNoMemory)

__attribute__((visibility("default"))) int32_t VoxEnrollStep(EvpInstance* instance, const char* passPhrase,
                                                             int32_t length, const uint8_t** modelOut,
                                                             int32_t* modelSizeOut) try {
  // modelSizeOut may be null; the core then leaves the size out.
  if (!instance || !modelOut) return kVxBadArgument;
  return EvpEnrollStep(instance, passPhrase, length, modelOut, modelSizeOut);
} EXPORT_GUARD(kVxNoMemory)

// The model's length comes from its own words: the API hands in the model as
// the enrol step gave it out.
__attribute__((visibility("default"))) int32_t VoxVerifyStep(EvpInstance* instance, const char* passPhrase,
                                                             int32_t length, uint8_t* model,
                                                             EvpResultRecord* result) try {
  if (!instance) return kVxBadArgument;
  // A null model passes with size 0, because steps that process audio need none; EvpVerifyStep
  // refuses it once there is a take to score. Otherwise the size covers the audio store behind the
  // model as well.
  const size_t size = model ? EvpStoredModelSize(model, kUnsizedModelLimit) : 0;
  return EvpVerifyStep(instance, passPhrase, length, model, size, result);
} EXPORT_GUARD(kVxNoMemory)

__attribute__((visibility("default"))) int32_t VoxIdentifyStep(EvpInstance* instance, const char* passPhrase,
                                                               int32_t length, const uint8_t* const* models) try {
  return EvpIdentifyStep(instance, passPhrase, length, models);
} EXPORT_GUARD(kVxNoMemory)

__attribute__((visibility("default"))) int32_t VoxGetParam(EvpInstance* instance, int32_t id, int32_t* valueOut) try {
  return EvpGetParam(instance, id, valueOut);
} EXPORT_GUARD(kVxNoMemory)

__attribute__((visibility("default"))) int32_t VoxSetParam(EvpInstance* instance, int32_t id, int32_t value) try {
  // An unknown id, a read-only one such as 13 or a value out of range leaves the old value in
  // place.
  return EvpSetParam(instance, id, value);
} EXPORT_GUARD(kVxNoMemory)

__attribute__((visibility("default"))) EvpUtterance* VoxGetFeature(EvpInstance* instance) try {
  return EvpGetFeature(instance);
} EXPORT_GUARD(nullptr)

// Reads the model's header only (its first 128 bytes).
__attribute__((visibility("default"))) int32_t VoxGetPassword(const uint8_t* model, char* buffer,
                                                              int32_t* lengthInOut) try {
  // On entry *lengthInOut is the buffer's size in bytes; on success it becomes the number of bytes
  // copied.
  if (!model || !buffer || !lengthInOut || *lengthInOut < 1) return kVxBadArgument;
  // No length is passed in, so the caller must make sure that model holds at least
  // kEvpModelHeaderSize bytes.
  bytes::Reader r(model, kEvpModelHeaderSize);
  uint32_t stored = 0;
  if (!r.seek(kEvpModelPhraseLengthAt) || !r.u32le(&stored)) return kVxBadArgument;
  const char* phrase = reinterpret_cast<const char*>(model + kEvpModelPhraseAt);
  // An empty phrase succeeds with length 0, whatever the stored length says, and the buffer is not
  // written.
  if (phrase[0] == '\0') {
    *lengthInOut = 0;
    return kVxOk;
  }
  // The stored length stays inside the phrase field, and the buffer must hold it.
  if (stored > static_cast<uint32_t>(kEvpPhraseTextSize) || static_cast<int32_t>(stored) > *lengthInOut)
    return kVxBadArgument;
  // No terminator is added, so the caller must go by *lengthInOut. A phrase is not cut to fit: 12
  // stored bytes and a buffer of 10 have already failed above, with both outputs untouched.
  std::memcpy(buffer, phrase, stored);
  *lengthInOut = static_cast<int32_t>(stored);
  return kVxOk;
} EXPORT_GUARD(kVxNoMemory)

}  // extern "C"
