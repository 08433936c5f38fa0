// The QRE_ model exports over the slot table and the destination markers.
#include "draw3d/destination_models.h"
#include "draw3d/model_slots.h"
#include "draw3d/qre.h"

using namespace draw3d;

// The caller hands the 3D data's object buffer unchanged and without its
// size; the parser reads it as one of at most the largest size the 3D data
// hands out. Callers inside the engine know the size and use LoadModel.
QRE_API int32_t QRE_LoadModelFronBuf_ES(const uint8_t* buffer, int32_t index, int32_t key) {
  return LoadModel(buffer, kMaxModelBufferBytes, index, key);
}

QRE_API int32_t QRE_HasModelLoaded(int32_t key) { return HasModelLoaded(key); }
QRE_API void QRE_SetModelPos(int32_t key, const float* xyz) { SetModelPos(key, xyz); }
QRE_API void QRE_GetModelPos(int32_t key, float* xyz) { GetModelPos(key, xyz); }
QRE_API void QRE_SetModelStatus(int32_t key, int32_t id, float value) { SetModelStatus(key, id, value); }
QRE_API void QRE_GetModelStatus(int32_t key, int32_t id, float* value) { GetModelStatus(key, id, value); }
QRE_API int32_t QRE_RendModelOnMapES(int32_t key) { return RenderModel(key); }

QRE_API int32_t QRE_RendDestinationModelES(const DestinationRecord* records, int32_t count) {
  return RenderDestinationModels(records, count);
}

QRE_API int32_t QRE_DestroyModelsOutMapES() { return DestroyModelsOutMap(); }
QRE_API int32_t QRE_DestroyAllModelsOnMapES() { return DestroyAllModelsOnMap(); }
