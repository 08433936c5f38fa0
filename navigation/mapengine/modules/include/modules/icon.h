// What the engine core asks of the picture module.
#pragma once

#include <cstdint>

int ICON_Init(const char* mapDataRoot, int32_t resourceSet);
void ICON_Release();
int ICON_SetParam(uint32_t id, intptr_t value);
intptr_t ICON_GetParam(uint32_t id);
