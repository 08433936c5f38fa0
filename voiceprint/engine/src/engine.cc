// The engine object: the two model resources, the feature tables and the
// default parameter record.
#include "engine_objects.h"
#include "param_record.h"

namespace {

void ReleaseViews(EvpEngine* engine) {
  EvpFreeModelResource(engine->self, &engine->background);
  EvpFreeModelResource(engine->self, &engine->phrase);
  engine->background = EvpResourceView{};
  engine->phrase = EvpResourceView{};
}

}  // namespace

int32_t EvpInit(EvpEngine** engineOut, const VxInitRecord* initRecord, const int32_t* paramRecord) {
  if (!engineOut || !initRecord) return kVxBadArgument;
  *engineOut = nullptr;
  static_assert(EvpObjectSizeFor<EvpEngine>() <= kEvpEngineObjectSize, "the engine record fits its object");
  VxCommonObject* object = nullptr;
  int32_t code = vxCreateCommon(&object, initRecord, kEvpEngineObjectSize, kEvpEngineAreaMinimum, 0);
  if (code != kVxOk) return code;
  EvpEngine* engine = EvpPlaceRecord<EvpEngine>(object);
  code = LoadModelResource(object, kEvpBackgroundResName, &engine->background);
  if (code == kVxOk) code = LoadModelResource(object, kEvpPhraseResName, &engine->phrase);
  if (code == kVxOk) {
    if (paramRecord) {
      code = EvpCheckParams(paramRecord, engine->params);
    } else {
      EvpDefaultParams(engine->params);
    }
  }
  // The object is already marked made, so feature extraction takes it as its
  // heap rather than making a common object of its own.
  if (code == kVxOk) code = scFTRInitialize(&engine->features, object, nullptr);
  if (code != kVxOk) {
    ReleaseViews(engine);
    vxDestroyCommon(object);
    return code;
  }
  engine->tag = kEvpEngineTag;
  *engineOut = engine;
  return kVxOk;
}

int32_t EvpUninit(EvpEngine* engine) {
  if (!engine || engine->tag != kEvpEngineTag || !engine->self) return kVxBadArgument;
  ReleaseViews(engine);
  scFTRUninitialize(engine->features);
  engine->tag = 0;
  vxDestroyCommon(engine->self);
  return kVxOk;
}
