// What the other engine modules ask of the 3D data module.
#pragma once

#include <cstdint>

#include "navi/mek_view_records.h"

int M3D_Init(const char* mapDataRoot, int32_t detailSet);
void M3D_Release();
int M3D_SetParam(uint32_t id, intptr_t value);
intptr_t M3D_GetParam(uint32_t id);

// Name of the current 3D detail folder, ending with a separator ("" when none).
const char* M3D_GetDetailDirName();
// 1 when the 3D data indexes the level-0 mesh; info (108 bytes) then holds
// its index record and block table.
int M3D_GetMeshIndexInfo(int32_t mesh, uint8_t* info);
// 1 when the 3D data has objects for the view of the map object.
int M3D_HasViewData(const tagMEKMAPOBJECT* mapObject);
