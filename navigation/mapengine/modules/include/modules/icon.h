// What the other engine modules ask of the picture module.
#pragma once

#include <cstdint>

#include "navi/mek_icon_records.h"

int ICON_Init(const char* mapDataRoot, int32_t resourceSet);
void ICON_Release();
int ICON_SetParam(uint32_t id, intptr_t value);
intptr_t ICON_GetParam(uint32_t id);

// Points *table at the loaded logo records and returns their number; the
// pointer stays null when none are loaded.
int ICON_GetLogoTable(const tagMEKLOGOTYPE** table);

// Name of the current resource folder, ending with a separator ("" when none).
const char* ICON_GetResDirName();
