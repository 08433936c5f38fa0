// Instances and their state machine.
#include <algorithm>
#include <cstring>

#include "engine_objects.h"
#include "param_record.h"
#include "voxprint/alaw_store.h"
#include "voxprint/speaker_model.h"

namespace {

constexpr size_t kStoredModelLimit = size_t{64} << 20;

// EvpCreate sets the tag as its last step and TearDown clears it, so a half-built instance does
// not pass.
bool Tagged(const EvpInstance* instance) { return instance && instance->tag == kEvpInstanceTag; }

// Copies the pass phrase (at most 63 bytes before its terminator) and selects
// its models: 3 for a longer phrase, 6 for one the resource does not hold.
int32_t SelectPhrase(EvpInstance* instance, const char* passPhrase, char* copy) {
  // strnlen stops after kEvpPhraseTextSize bytes, so a phrase without a terminator is refused
  // below rather than read on.
  const size_t length = strnlen(passPhrase, kEvpPhraseTextSize);
  if (length > static_cast<size_t>(kEvpPassPhraseMax)) return kVxBadArgument;
  std::memcpy(copy, passPhrase, length);
  copy[length] = '\0';
  return EvpResMngrAdaptH1(instance->manager, copy, kEvpPhraseTextSize);
}

// One processing step of the front, which writes the utterance flag.
int32_t ProcessAudio(EvpInstance* instance, int32_t mode) {
  // Set first, so that a step failing before the front writes its flag leaves -1, and EvpEndData
  // does not act on the previous step's flag.
  instance->utteranceFlag = -1;
  return EvpFrontPro(instance->front, &instance->utteranceFlag, mode);
}

// Also runs on what Build left unfinished, where later members are still null from EvpPlaceRecord.
// The modules go before the manager, and the common object goes last because the instance record
// lies inside it: nothing may touch the instance afterwards.
void TearDown(EvpInstance* instance) {
  if (instance->front) EvpFrontUninit(instance->front);
  EvpEnrollUninit(instance->enrol);
  EvpIdentifyUnint(instance->identify);
  EvpConsistUninit(instance->consistency.checker);
  EvpResMngrUnit(instance->manager);
  instance->tag = 0;
  vxDestroyCommon(instance->self);
}

// Builds the modules in dependency order: the manager supplies the resource description, the
// checker takes it, and the front takes the checker's table. It stops at the first failure and
// cleans up nothing; EvpCreate does that through TearDown.
int32_t Build(EvpInstance* instance, EvpEngine* engine) {
  VxCommonObject* object = instance->self;
  std::memcpy(instance->params, engine->params, sizeof instance->params);
  int32_t code = EvpResMngrInit(&instance->manager, object, &engine->background, &engine->phrase);
  if (code != kVxOk) return code;
  EvpResourceDesc* desc = nullptr;
  EvpGetResource(instance->manager, &desc);
  // The resource's own rate replaces the 8000 of the engine's record, and must do so before the
  // params go to the modules below.
  instance->params[kVxParamModelRate] = desc->sampleRate;
  code = EvpConsistInit(&instance->consistency.checker, object, desc, instance->params);
  if (code != kVxOk) return code;
  const EvpConsistency table = EvpConsistTable(&instance->consistency);
  code = EvpFrontInit(&instance->front, object, engine->features, instance->params, desc, &table);
  if (code == kVxOk) code = EvpEnrollInit(&instance->enrol, object, desc, instance->params);
  if (code == kVxOk)
    code = EvpIdentifyInit(&instance->identify, object, instance->manager, instance->params[kVxParamFrameLimit],
                           instance->params);
  return code;
}

}  // namespace

int32_t EvpCreate(EvpEngine* engine, EvpInstance** instanceOut, void* area, int32_t areaSize, void* hostContext) {
  if (!engine || !instanceOut || engine->tag != kEvpEngineTag) return kVxBadArgument;
  *instanceOut = nullptr;
  VxInitRecord init = engine->self->init;
  init.firstArea = area;
  init.firstAreaSize = area ? areaSize : 0;
  init.hostContext = hostContext;
  init.secondArea = nullptr;
  init.secondAreaSize = 0;
  // The copied record must not carry over the engine object's made mark, as it is to make a new
  // object.
  init.madeMark = 0;
  VxCommonObject* object = nullptr;
  int32_t code = vxCreateCommon(&object, &init, EvpObjectSizeFor<EvpInstance>(), kEvpInstanceAreaMinimum, 0);
  if (code != kVxOk) return code;
  EvpInstance* instance = EvpPlaceRecord<EvpInstance>(object);
  instance->utteranceFlag = -1;
  instance->state = kEvpCreated;
  code = Build(instance, engine);
  if (code != kVxOk) {
    TearDown(instance);
    return code;
  }
  instance->tag = kEvpInstanceTag;
  *instanceOut = instance;
  return kVxOk;
}

int32_t EvpDestroy(EvpInstance* instance) {
  if (!Tagged(instance)) return kVxBadArgument;
  TearDown(instance);
  return kVxOk;
}

int32_t EvpStart(EvpInstance* instance) {
  if (!Tagged(instance)) return kVxBadArgument;
  instance->lastFeatures = nullptr;
  // Back to kEvpCreated until the resets have succeeded: after a failed start, data and steps are
  // refused with kVxWrongState until a start goes through.
  instance->state = kEvpCreated;
  int32_t code = EvpFrontReset(instance->front, instance->params);
  if (code == kVxOk) code = EvpEnrollReset(instance->enrol);
  if (code == kVxOk) code = EvpIdentifyReset(instance->identify, instance->params);
  if (code != kVxOk) return code;
  instance->utteranceFlag = -1;
  instance->state = kEvpStarted;
  return kVxOk;
}

int32_t EvpAppendData(EvpInstance* instance, const int16_t* samples, int32_t count, int32_t* status) {
  if (!Tagged(instance)) return kVxBadArgument;
  if (instance->state != kEvpStarted) return kVxWrongState;
  // The gate is read from the params at each append, so a change by EvpSetParam counts from the
  // next block.
  return EvpFrontAppend(instance->front, samples, count, instance->params[kVxParamGateAudio], status);
}

int32_t EvpEndData(EvpInstance* instance) {
  if (!Tagged(instance)) return kVxBadArgument;
  if (instance->state != kEvpStarted) return kVxWrongState;
  // Flag 1 closes the collection, and the next step builds or scores. With 0 the state stays, so
  // the host can append another take. Anything else, such as -1 before a completed step, is a
  // wrong state.
  if (instance->utteranceFlag == 1) {
    instance->state = kEvpDataEnded;
    return kVxOk;
  }
  return instance->utteranceFlag == 0 ? int32_t{kEvpNeedMore} : int32_t{kVxWrongState};
}

int32_t EvpEnrollStep(EvpInstance* instance, const char* passPhrase, int32_t /*length*/, const uint8_t** modelOut,
                      int32_t* modelSizeOut) {
  if (!passPhrase || !Tagged(instance)) return kVxBadArgument;
  if (instance->state == kEvpCreated || instance->state == kEvpEnrolled) return kVxWrongState;
  char phrase[kEvpPhraseTextSize];
  int32_t code = SelectPhrase(instance, passPhrase, phrase);
  if (code != kVxOk) return code;
  // Until EvpEndData has moved the state on, a step only processes audio; the outputs are cleared
  // so the host finds no old model there.
  if (instance->state != kEvpDataEnded) {
    if (modelOut) *modelOut = nullptr;
    if (modelSizeOut) *modelSizeOut = 0;
    return ProcessAudio(instance, kEvpEnrolment);
  }
  instance->lastFeatures = EvpFrontGetFeature(instance->front);
  const uint8_t* model = nullptr;
  uint32_t size = 0;
  // The takes were collected for the count in force at the start: a count
  // set since takes effect at the next start.
  const int32_t takes = instance->front->manager->utteranceCount;
  code = EvpEnroll(instance->enrol, instance->lastFeatures, takes, phrase, &model, &size);
  // Both codes mean a model was made. Any other leaves the state at kEvpDataEnded and the outputs
  // as they were.
  if (code != kVxOk && code != kEvpModelDone) return code;
  if (modelOut) *modelOut = model;
  if (modelSizeOut) *modelSizeOut = static_cast<int32_t>(size);
  instance->state = kEvpEnrolled;
  return kEvpModelDone;
}

int32_t EvpVerifyStep(EvpInstance* instance, const char* passPhrase, int32_t length, uint8_t* model, size_t modelSize,
                      EvpResultRecord* result) {
  if (!passPhrase || !Tagged(instance)) return kVxBadArgument;
  if (instance->state == kEvpCreated || instance->state == kEvpEnrolled) return kVxWrongState;
  char phrase[kEvpPhraseTextSize];
  int32_t code = SelectPhrase(instance, passPhrase, phrase);
  if (code != kVxOk) return code;
  // Steps that only process audio accept a null model and result, which are checked once there is
  // a take to score. kEvpScored goes on to scoring, so the same take can be scored against further
  // models.
  if (instance->state != kEvpDataEnded && instance->state != kEvpScored)
    return ProcessAudio(instance, kEvpVerification);
  if (!model || !result) return kVxBadArgument;
  instance->lastFeatures = EvpFrontGetFeature(instance->front);
  // Whatever is no speaker model of these resources (too short, damaged, made
  // for another phrase) cannot be scored.
  EvpModelHeader header{};
  if (EvpReadModelHeader(model, modelSize, &header) != kVxOk || std::strcmp(phrase, header.passPhrase) != 0)
    return kVxBadMode;
  result->recordSize = kEvpResultRecordSize;
  result->filled = 1;
  EvpResultEntry& entry = result->entry[0];
  // Runs only until the take has been scored. While comparedTake is set, the checker's Verify
  // compares the take with the model's enrolment audio instead of checking its text; it is cleared
  // at once so later calls get the text check again.
  if (instance->state == kEvpDataEnded) {
    int32_t consistent = 1;
    instance->consistency.comparedTake = instance->lastFeatures;
    code = EvpFrontVerifyConsist(instance->front, model, modelSize, &consistent);
    instance->consistency.comparedTake = nullptr;
    if (code == kVxOk && consistent != 1) {
      entry = EvpResultEntry{};
      entry.score = kEvpInconsistentScore;
      entry.condition = kEvpInconsistent;
      entry.passPhraseLength = length;
      std::memcpy(entry.passPhrase, phrase, sizeof phrase);
      entry.decision = 0;
      return kEvpModelDone;
    }
  }
  EvpModelBlock block{model, modelSize};
  code = EvpIdentifyOne(instance->identify, instance->lastFeatures, &block, result);
  if (code != kVxOk && code != kEvpModelDone) return code;
  // Adapts only at the first scoring, as kEvpScored closes this branch, and only above the
  // threshold: with the default 1638, a score of 1638 changes nothing and 1639 does. The result is
  // written over the caller's model.
  if (instance->state == kEvpDataEnded && entry.score > instance->params[kEvpWordUpdateThreshold]) {
    const uint8_t* updated = nullptr;
    uint32_t updatedSize = 0;
    // The update borrows the enrol module that enrolment uses, so its state is reset first.
    EvpEnrollReset(instance->enrol);
    code = EvpModelUpdate(instance->enrol, instance->lastFeatures, model, modelSize, &updated, &updatedSize);
    if (code != kVxOk && code != kEvpModelDone) return code;
    std::memcpy(model, updated, updatedSize);
  }
  instance->state = kEvpScored;
  return kEvpModelDone;
}

int32_t EvpIdentifyStep(EvpInstance* instance, const char* passPhrase, int32_t length, const uint8_t* const* models) {
  if (!Tagged(instance) || !passPhrase || !models || length < 1) return kVxBadArgument;
  return kVxBadMode;  // identification by step is not offered
}

int32_t EvpGetParam(EvpInstance* instance, int32_t id, int32_t* valueOut) {
  if (!Tagged(instance) || !valueOut) return kVxBadArgument;
  return EvpParamGet(instance->params, id, valueOut);
}

int32_t EvpSetParam(EvpInstance* instance, int32_t id, int32_t value) {
  if (!Tagged(instance)) return kVxBadArgument;
  // Changes this instance's copy, not the engine's, and is accepted in any state. When it counts
  // depends on the reader: the update threshold at the next scoring, the utterance count at the
  // next start.
  return EvpParamSet(instance->params, id, value);
}

// The front's own features, not a copy; null from EvpStart until the first enrolment or scoring
// after EvpEndData.
EvpUtterance* EvpGetFeature(EvpInstance* instance) { return Tagged(instance) ? instance->lastFeatures : nullptr; }

int32_t EvpGetState(const EvpInstance* instance) { return Tagged(instance) ? instance->state : -1; }

size_t EvpStoredModelSize(const uint8_t* model, size_t limit) {
  limit = std::min(limit, kStoredModelLimit);
  EvpModelHeader header{};
  if (!model || EvpReadModelHeader(model, limit, &header) != kVxOk) return 0;
  // The used end counts from the end of the model: a model of 1000 bytes with its store used up to
  // 200 gives 1200.
  const int32_t storeEnd = EvpAlawStoreUsedEnd(model + header.modelSize, limit - header.modelSize);
  if (storeEnd < 0) return header.modelSize;  // no store of this version
  return header.modelSize + static_cast<size_t>(storeEnd);
}
