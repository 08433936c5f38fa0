// The 3D module's MEK_ exports: each forwards to its body.
#include "exportguard/export_guard.h"
#include "mapengine/mapengine_m3d.h"
#include "modules/m3d.h"

// The body is a function try block whose handler comes from EXPORT_GUARD, so an exception from the
// forwarded call meets that handler before it can reach the caller. Arguments are passed on
// unchecked.
int MEK_GetBlockDatabyMeshNo(int32_t detailType, int32_t blockKey, int32_t set, uint32_t* size,
                             const uint8_t** package) try {
  return M3D_GetBlockDataByMeshNo(detailType, blockKey, set, size, package);
} EXPORT_GUARD(0)
int MEK_Get3DObjectBuf(int32_t id, uint32_t* size, const uint8_t** buffer) try {
  return M3D_Get3DObjectBuf(id, size, buffer);
} EXPORT_GUARD(0)
int MEK_GetBlockDataInfo(int32_t centerX, int32_t centerY, int32_t* keys, int32_t set) try {
  return M3D_GetBlockDataInfo(centerX, centerY, keys, set);
} EXPORT_GUARD(0)
