// The engine API: one engine object (the two model resources, the feature
// tables and the default parameter record) and instances made from it, each
// running one recording at a time through its state machine:
//
//   0 created -> start -> 1 started -> end data -> 2 data ended
//   2 -> enrol step -> 4 enrolled;  2 -> verify step -> 3 scored
//
// Start is allowed in every state. Every call answers a code (0 success; the
// table is in engine_codes below) and returns results through pointers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "voxprint/common.h"
#include "voxprint/engine_params.h"
#include "voxprint/verify.h"

constexpr uint32_t kEvpEngineTag = 0x20121231u;
constexpr uint32_t kEvpInstanceTag = 0x20120330u;
constexpr int32_t kEvpParamRecordSize = kVxParamWords * 4;  // 92
constexpr int32_t kEvpEngineObjectSize = 1048576;
constexpr int32_t kEvpEngineAreaMinimum = 1048576;
constexpr int32_t kEvpInstanceAreaMinimum = 20480;
constexpr int32_t kEvpInconsistentScore = -327680;  // -40.0 in Q13
constexpr int32_t kEvpPassPhraseMax = kEvpPhraseTextSize - 1;

// Codes beyond the common ones (common.h).
enum EvpEngineCode : int32_t {
  kEvpTooLong = 14,
  kEvpTooMuchClipping = 15,
  kEvpSnrTooLow = 16,
  kEvpModelDone = 18,
  kEvpLittleSpeech = 19,
  kEvpNeedMore = 20,
  kEvpSetComplete = 21,
  kEvpNotSpoken = 22,
};

enum EvpInstanceState : int32_t {
  kEvpCreated = 0,
  kEvpStarted = 1,
  kEvpDataEnded = 2,
  kEvpScored = 3,
  kEvpEnrolled = 4,
};

struct EvpEngine;
struct EvpInstance;

extern "C" {

int32_t VoxGetVersion(int16_t* major, int16_t* minor, int16_t* build);
// paramRecord may be null (defaults); its 23 words are checked when given.
int32_t VoxInit(EvpEngine** engineOut, const VxInitRecord* initRecord, const int32_t* paramRecord);
int32_t VoxUninit(EvpEngine* engine);
// area, areaSize and hostContext replace the first area and host context of
// the engine's init record for the instance (0, 0, null: none).
int32_t VoxCreate(EvpEngine* engine, EvpInstance** instanceOut, void* area, int32_t areaSize, void* hostContext);
int32_t VoxDestroy(EvpInstance* instance);
int32_t VoxStart(EvpInstance* instance);
int32_t VoxAppendData(EvpInstance* instance, const int16_t* samples, int32_t count, int32_t* status);
int32_t VoxEndData(EvpInstance* instance);
// The model (and its size) stays owned by the instance until its next step.
int32_t VoxEnrollStep(EvpInstance* instance, const char* passPhrase, int32_t length, const uint8_t** modelOut,
                      int32_t* modelSizeOut);
// `model` is a speaker model as VoxEnrollStep handed it out; an update in
// state 2 is written over it in place (its size does not change).
int32_t VoxVerifyStep(EvpInstance* instance, const char* passPhrase, int32_t length, uint8_t* model,
                      EvpResultRecord* result);
int32_t VoxIdentifyStep(EvpInstance* instance, const char* passPhrase, int32_t length, const uint8_t* const* models);
int32_t VoxGetParam(EvpInstance* instance, int32_t id, int32_t* valueOut);
int32_t VoxSetParam(EvpInstance* instance, int32_t id, int32_t value);
EvpUtterance* VoxGetFeature(EvpInstance* instance);
int32_t VoxGetPassword(const uint8_t* model, char* buffer, int32_t* lengthInOut);

}  // extern "C"

// The core calls behind the API (the natives call them directly where they
// know more than the API carries, such as a model's length).
int32_t EvpInit(EvpEngine** engineOut, const VxInitRecord* initRecord, const int32_t* paramRecord);
int32_t EvpUninit(EvpEngine* engine);
int32_t EvpCreate(EvpEngine* engine, EvpInstance** instanceOut, void* area, int32_t areaSize, void* hostContext);
int32_t EvpDestroy(EvpInstance* instance);
int32_t EvpStart(EvpInstance* instance);
int32_t EvpAppendData(EvpInstance* instance, const int16_t* samples, int32_t count, int32_t* status);
int32_t EvpEndData(EvpInstance* instance);
int32_t EvpEnrollStep(EvpInstance* instance, const char* passPhrase, int32_t length, const uint8_t** modelOut,
                      int32_t* modelSizeOut);
// `modelSize` bounds every read of the model: 3 when it does not hold together.
int32_t EvpVerifyStep(EvpInstance* instance, const char* passPhrase, int32_t length, uint8_t* model,
                      size_t modelSize, EvpResultRecord* result);
int32_t EvpIdentifyStep(EvpInstance* instance, const char* passPhrase, int32_t length, const uint8_t* const* models);
int32_t EvpGetParam(EvpInstance* instance, int32_t id, int32_t* valueOut);
int32_t EvpSetParam(EvpInstance* instance, int32_t id, int32_t value);
EvpUtterance* EvpGetFeature(EvpInstance* instance);
int32_t EvpGetState(const EvpInstance* instance);

// The stored length of a speaker model (header, sub-models and enrolment
// store) from its own words, or 0 when they do not hold together within
// `limit` bytes.
size_t EvpStoredModelSize(const uint8_t* model, size_t limit);
