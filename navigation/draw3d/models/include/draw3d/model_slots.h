// The model slot table: 50 map-model slots (every second one is claimed),
// the list of loaded keys the caller sweeps each frame, positions and
// statuses. Textures of a loaded model are uploaded through the GL table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "draw3d/model_render.h"

namespace draw3d {

constexpr int kModelSlotCount = 50;
constexpr int32_t kModelLoadRefused = 260;  // null buffer or no free slot
constexpr int32_t kModelLoadFailed = -1;
// The largest model buffer the map engine's 3D data hands out (its object
// buffers inflate to at most 8 MiB): the bound of a buffer that comes
// without its size.
constexpr size_t kMaxModelBufferBytes = size_t(8) << 20;

enum ModelStatusId : int32_t {
  kModelStatus0 = 0,
  kModelStatusHeading = 1,
  kModelStatus2 = 2,
  kModelStatusScale = 3,
};

// Model `index` of a buffer of `size` bytes into a free slot under `key`:
// 1 loaded, 0 negative index, 260 null buffer or no free slot, -1 a buffer
// that does not parse (the slot is free again).
int32_t LoadModel(const uint8_t* buffer, size_t size, int32_t index, int32_t key);
int32_t HasModelLoaded(int32_t key);  // keeps the key through the next sweep
const ModelSlot* FindModelSlot(int32_t key);
void SetModelPos(int32_t key, const float* xyz);
void GetModelPos(int32_t key, float* xyz);
void SetModelStatus(int32_t key, int32_t id, float value);
void GetModelStatus(int32_t key, int32_t id, float* value);
// Draws the model of `key` (lit when the model opacity is 255, blended
// below), unless culling is on and the view is low with the model below
// z = 0: 0 when no slot has the key, else 1.
int32_t RenderModel(int32_t key);
// Unloads every model not asked for since the last sweep.
int32_t DestroyModelsOutMap();
int32_t DestroyAllModelsOnMap();

}  // namespace draw3d
