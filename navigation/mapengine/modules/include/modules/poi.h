// What the other engine modules ask of the POI search module.
#pragma once

#include <cstdint>

#include "navi/mek_version_records.h"

int POI_Init(const char* poiDataRoot, const char* userFolder, int32_t a, int32_t b, int32_t c);
void POI_Uninit();
int POI_SetParam(uint32_t id, intptr_t value);
intptr_t POI_GetParam(uint32_t id);

// The version text of the POI index under the root; 1, or 0 when missing.
int POI_GetIndexVersion(const char* root, tagMEKVERSION* version);
// The data version of an admin code: of the index, or of the province's or
// city's area file by the index's version layout; 1, or 0.
int POI_GetDataVerByAdaCode(int32_t code, tagMEKVERSION* version);
