// What the other engine modules ask of the 3D data module.
#pragma once

#include <cstdint>

int M3D_Init(const char* mapDataRoot, int32_t detailSet);
void M3D_Release();
int M3D_SetParam(uint32_t id, intptr_t value);
intptr_t M3D_GetParam(uint32_t id);

// Name of the current 3D detail folder, ending with a separator ("" when none).
const char* M3D_GetDetailDirName();
