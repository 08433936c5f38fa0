// The 3D data module's exports; each passes its arguments to the module body.
#pragma once

#include <cstdint>

#include "mapengine/mapengine.h"
#include "navi/mek_m3d_records.h"

// A block package: tagMEK3DBLOCKHEAD (28 bytes) and the block's zlib stream,
// held by the engine until the next call; 0 when the block is absent.
MEK_API int MEK_GetBlockDatabyMeshNo(int32_t detailType, int32_t blockKey, int32_t set, uint32_t* size,
                                     const uint8_t** package);
// The keys of the blocks around the main view (moved to the centre unless it
// is -1, -1) that the set's block packages hold and the engine lacks; keys
// has room for 64. The key count.
MEK_API int MEK_GetBlockDataInfo(int32_t centerX, int32_t centerY, int32_t* keys, int32_t set);
// A 3D model buffer for QRE_LoadModelFronBuf_ES, held until the next call.
MEK_API int MEK_Get3DObjectBuf(int32_t id, uint32_t* size, const uint8_t** buffer);
