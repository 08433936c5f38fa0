/*
 * Keeps loaded models in a fixed slot table looked up by the caller's key, with a list of loaded
 * keys beside it that drives removal. LoadModel claims a slot, fills it and lists the key, or
 * undoes all of it. HasModelLoaded is more than a query: it marks the model as still wanted, and
 * DestroyModelsOutMap removes those not marked since its last run.
 */
#include "draw3d/model_slots.h"

#include <algorithm>
#include <list>
#include <new>

#include "draw3d/gl.h"
#include "draw3d/params.h"
#include "draw3d/projection.h"

namespace draw3d {
namespace {

constexpr int kClaimStep = 2;  // only every second slot is claimed
constexpr int32_t kHalvedScaleKind = 1;
constexpr float kCullTilt = 14.0f;

// keep starts true, is set again by HasModelLoaded and is cleared by DestroyModelsOutMap.
struct LoadedNode {
  int32_t key;
  bool keep;
};

struct ModelTable {
  ModelSlot slots[kModelSlotCount];
  std::list<LoadedNode> loaded;  // new keys at the tail
};
ModelTable g_models;

ModelSlot* Find(int32_t key) {
  for (ModelSlot& slot : g_models.slots)
    if (slot.inUse == 1 && slot.key == key) return &slot;
  return nullptr;
}

// Takes the first free slot and does not check whether the key is already loaded.
ModelSlot* Claim(int32_t key) {
  for (int i = 0; i < kModelSlotCount; i += kClaimStep) {
    ModelSlot& slot = g_models.slots[i];
    if (slot.inUse == 1) continue;
    slot.key = key;
    slot.inUse = 1;
    return &slot;
  }
  return nullptr;
}

// False when the list cannot take the key (no memory); the load is then
// undone, so that no slot or texture outlives a model that is not listed.
bool MarkLoaded(int32_t key) {
  try {
    g_models.loaded.push_back({key, true});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Frees one slot per call. A key loaded twice is also listed twice, so DestroyAllModelsOnMap
// reaches both slots.
void Unload(int32_t key) {
  ModelSlot* slot = Find(key);
  if (slot == nullptr) return;
  FreeModelGeometry(slot);
  *slot = ModelSlot{};
}

}  // namespace

// A result of 1 means the key has a slot, not that something was drawn: it is also returned
// without GL and for a culled model.
int32_t RenderModel(int32_t key) {
  const ModelSlot* slot = Find(key);
  if (slot == nullptr) return 0;
  if (!GlReady()) return 1;
  // With culling on, pitch 10 and z -1 skip the model, while z 0 still draws it.
  const bool culled = ViewCopy().pitch < kCullTilt && slot->position[2] < 0.0f;
  if (!(Param(kParamModelCulling) == 1 && culled)) RenderModelSlot(*slot);
  return 1;
}

int32_t LoadModel(const uint8_t* buffer, size_t size, int32_t index, int32_t key) {
  if (buffer == nullptr) return kModelLoadRefused;
  if (index < 0) return 0;
  int8_t kind = 0;
  if (!ReadModelKind(buffer, size, &kind)) return kModelLoadFailed;
  ModelSlot* slot = Claim(key);
  if (slot == nullptr) return kModelLoadRefused;
  slot->kind = kind;
  // Kind 0 models get their geometry regardless of the parameter. Other kinds without it still
  // load and can be found by key, but draw nothing.
  const bool withGeometry = Param(kParamModelGeometry) != 0 || kind == 0;
  if (withGeometry) slot->geometry = BuildModelGeometry(buffer, size, index);
  // Missing geometry is a failure only when it was wanted. The key is listed last, so a failed
  // model never enters the list.
  if ((withGeometry && slot->geometry == nullptr) || !MarkLoaded(key)) {
    FreeModelGeometry(slot);
    *slot = ModelSlot{};
    return kModelLoadFailed;
  }
  return 1;
}

int32_t HasModelLoaded(int32_t key) {
  for (LoadedNode& node : g_models.loaded)
    if (node.key == key) return node.keep = true, 1;
  return 0;
}

const ModelSlot* FindModelSlot(int32_t key) { return Find(key); }

void SetModelPos(int32_t key, const float* xyz) {
  ModelSlot* slot = Find(key);
  if (slot != nullptr && xyz != nullptr) std::copy(xyz, xyz + 3, slot->position);
}

// An unknown key leaves xyz as the caller had it.
void GetModelPos(int32_t key, float* xyz) {
  const ModelSlot* slot = Find(key);
  if (slot != nullptr && xyz != nullptr) std::copy(slot->position, slot->position + 3, xyz);
}

void SetModelStatus(int32_t key, int32_t id, float value) {
  ModelSlot* slot = Find(key);
  if (slot == nullptr) return;
  switch (id) {
    case kModelStatus0: slot->status0 = value; break;
    case kModelStatusHeading: slot->heading = value; break;
    case kModelStatus2: slot->status2 = value; break;
    // The halved value is what is stored and read back: setting 2 on a kind 1 model reads as 1,
    // and writing that back would halve it again.
    case kModelStatusScale: slot->scale = slot->kind == kHalvedScaleKind ? value / 2 : value; break;
    default: break;
  }
}

void GetModelStatus(int32_t key, int32_t id, float* value) {
  const ModelSlot* slot = Find(key);
  if (slot == nullptr || value == nullptr) return;
  switch (id) {
    case kModelStatus0: *value = slot->status0; break;
    case kModelStatusHeading: *value = slot->heading; break;
    case kModelStatus2: *value = slot->status2; break;
    case kModelStatusScale: *value = slot->scale; break;
    default: break;
  }
}

// A new model survives the first call, which clears its mark, and goes on the second unless
// HasModelLoaded was called in between.
int32_t DestroyModelsOutMap() {
  for (auto node = g_models.loaded.begin(); node != g_models.loaded.end();) {
    if (node->keep) {
      node->keep = false;
      ++node;
      continue;
    }
    Unload(node->key);
    // erase returns the next node, which is why the loop header has no increment.
    node = g_models.loaded.erase(node);
  }
  return 1;
}

int32_t DestroyAllModelsOnMap() {
  for (const LoadedNode& node : g_models.loaded) Unload(node.key);
  g_models.loaded.clear();
  return 1;
}

}  // namespace draw3d
