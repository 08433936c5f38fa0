// What the other engine modules ask of the POI search module.
#pragma once

#include <cstdint>

int POI_Init(const char* poiDataRoot, const char* userFolder, int32_t a, int32_t b, int32_t c);
void POI_Uninit();
int POI_SetParam(uint32_t id, intptr_t value);
intptr_t POI_GetParam(uint32_t id);
