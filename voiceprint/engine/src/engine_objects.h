// The engine and instance records. Each lives in the tail of its own
// CommonObject, right after the common part, so destroying the object
// releases the record with it.
#pragma once

#include <cstdint>
#include <new>

#include "voxprint/audio_front.h"
#include "voxprint/consistency.h"
#include "voxprint/enrol.h"
#include "voxprint/feature.h"
#include "voxprint/identify.h"
#include "voxprint/model_resource.h"
#include "voxprint/vox_engine.h"

struct EvpEngine {
  VxCommonObject* self;
  uint32_t tag;
  ScFtrGlobal* features;
  EvpResourceView background;
  EvpResourceView phrase;
  int32_t params[kVxParamWords];
};

// What the feature manager's consistency calls reach: the checker, and while
// a verification take is compared with a model's enrolment audio, that take.
struct EvpConsistGlue {
  EvpConsistChecker* checker;
  const EvpUtterance* comparedTake;
};

struct EvpInstance {
  VxCommonObject* self;
  uint32_t tag;
  EvpFront* front;
  EvpEnrollModule* enrol;
  EvpIdentifyModule* identify;
  int32_t utteranceFlag;
  EvpResMngr* manager;
  int32_t params[kVxParamWords];
  EvpUtterance* lastFeatures;
  int32_t state;
  EvpConsistGlue consistency;
};

constexpr int32_t kEvpRecordOffset = (static_cast<int32_t>(sizeof(VxCommonObject)) + 15) / 16 * 16;

template <typename Record>
constexpr int32_t EvpObjectSizeFor() {
  return kEvpRecordOffset + static_cast<int32_t>(sizeof(Record));
}

// Builds the record in the object's tail.
template <typename Record>
Record* EvpPlaceRecord(VxCommonObject* object) {
  auto* record = new (reinterpret_cast<uint8_t*>(object) + kEvpRecordOffset) Record{};
  record->self = object;
  return record;
}

EvpConsistency EvpConsistTable(EvpConsistGlue* glue);
