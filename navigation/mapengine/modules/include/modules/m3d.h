// What the other engine modules ask of the 3D data module.
#pragma once

#include <cstdint>

#include "navi/mek_m3d_records.h"
#include "navi/mek_view_objects.h"
#include "navi/mek_view_records.h"

int M3D_Init(const char* mapDataRoot, int32_t detailSet);
void M3D_Release();
int M3D_SetParam(uint32_t id, intptr_t value);
intptr_t M3D_GetParam(uint32_t id);

// Name of the current 3D detail folder, ending with a separator ("" when none).
const char* M3D_GetDetailDirName();
// 1 when the 3D data has a present block in the level-0 mesh; info (108
// bytes, tagMEK3DMESHINFO) then holds its index records and presence bytes.
int M3D_GetMeshIndexInfo(int32_t mesh, uint8_t* info);
// 1 when the 3D data has objects for the view of the map object.
int M3D_HasViewData(const tagMEKMAPOBJECT* mapObject);

// A block package (tagMEK3DBLOCKHEAD and the block's zlib stream) of a
// detail type and set (0/1); block key = mesh x 256 + block. Held by the
// module until the next call.
int M3D_GetBlockDataByMeshNo(int32_t detailType, int32_t blockKey, int32_t set, uint32_t* size,
                             const uint8_t** package);
// Most block keys M3D_GetBlockDataInfo writes.
constexpr int kMaxBlockKeys = 64;
// The keys (mesh x 256 + block) of the blocks around the main view that the
// block package header files of a set (0/1) list and the cache lacks; the
// key count. A centre other than (-1, -1) moves the main view first.
int M3D_GetBlockDataInfo(int32_t centerX, int32_t centerY, int32_t* keys, int32_t set);
// A 3D object (model) unpacked: ids 1.. from the object index, negative ids
// from the object tables of the meshes of the last block query. Held by the
// module until the next call.
int M3D_Get3DObjectBuf(int32_t id, uint32_t* size, const uint8_t** buffer);

// Drawing objects of the cached 3D blocks in the view of a map object; the
// object count (0 none). The objects live in the module's object space until
// the next area getter call (line getters append to it).
int M3D_GetAreaObject(tagMEK3DOBJECT** objects, const tagMEKMAPOBJECT* mapObject);
int M3D_GetLineObject(tagMEKLINEOBJECT** objects, const tagMEKMAPOBJECT* mapObject);
int M3D_GetWorldAreaObj(tagMEK3DWORLDAREA** areas, const tagMEKMAPOBJECT* mapObject);
int M3D_GetWorldLineObj(tagMEKLINEOBJECT** objects, const tagMEKMAPOBJECT* mapObject);
