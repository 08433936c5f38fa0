// What the other engine modules ask of the tour data module, and the bodies
// of its MEK_ exports.
#pragma once

#include <cstdint>

#include "navi/mek_tour_records.h"

int TUR_Init(const char* mapDataRoot, int32_t resourceSet);
void TUR_Release();
int TUR_SetDataPath(const char* mapDataRoot, int32_t resolution);
int TUR_GetVersion(int32_t unused, int32_t kind, char* text);
int TUR_GetClassInfo(int32_t code, tagMEKTOURCLASS** list);
int TUR_GetLevelInfo(int32_t code, tagMEKTOURCLASS** list);
int TUR_GetSubAdmin(int32_t code, tagMEKTOURADMIN** list);
