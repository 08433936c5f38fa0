// The QRE_ model exports over the slot table and the destination markers.
#include "draw3d/destination_models.h"
#include "draw3d/model_slots.h"
#include "draw3d/qre.h"
#include "exportguard/export_guard.h"

using namespace draw3d;

// The caller hands the 3D data's object buffer unchanged and without its
// size; the parser reads it as one of at most the largest size the 3D data
// hands out. Callers inside the engine know the size and use LoadModel.
QRE_API int32_t QRE_LoadModelFronBuf_ES(const uint8_t* buffer, int32_t index, int32_t key) try {
  return LoadModel(buffer, kMaxModelBufferBytes, index, key);
} EXPORT_GUARD(-1)

QRE_API int32_t QRE_HasModelLoaded(int32_t key) try { return HasModelLoaded(key); } EXPORT_GUARD(0)
QRE_API void QRE_SetModelPos(int32_t key, const float* xyz) try { SetModelPos(key, xyz); } EXPORT_GUARD_VOID()
QRE_API void QRE_GetModelPos(int32_t key, float* xyz) try { GetModelPos(key, xyz); } EXPORT_GUARD_VOID()
QRE_API void QRE_SetModelStatus(int32_t key, int32_t id, float value) try {
  SetModelStatus(key, id, value);
} EXPORT_GUARD_VOID()
QRE_API void QRE_GetModelStatus(int32_t key, int32_t id, float* value) try {
  GetModelStatus(key, id, value);
} EXPORT_GUARD_VOID()
QRE_API int32_t QRE_RendModelOnMapES(int32_t key) try { return RenderModel(key); } EXPORT_GUARD(0)

QRE_API int32_t QRE_RendDestinationModelES(const DestinationRecord* records, int32_t count) try {
  return RenderDestinationModels(records, count);
} EXPORT_GUARD(0)

QRE_API int32_t QRE_DestroyModelsOutMapES() try { return DestroyModelsOutMap(); } EXPORT_GUARD(0)
QRE_API int32_t QRE_DestroyAllModelsOnMapES() try { return DestroyAllModelsOnMap(); } EXPORT_GUARD(0)
