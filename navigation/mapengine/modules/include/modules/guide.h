// What the other engine modules ask of the guidance module.
#pragma once

#include <cstdint>

#include "navi/mek_records.h"

int GUIDE_Init(const char* mapDataRoot);
void GUIDE_Release();
void GUIDE_SetLocInfo(const tagMEKLOCINFO* location, const tagMEKGPSPOINT* gps);
int GUIDE_SetParam(uint32_t id, intptr_t value);
intptr_t GUIDE_GetParam(uint32_t id);
