// What the other engine modules ask of the POI search module.
#pragma once

#include <cstddef>
#include <cstdint>

#include "navi/mek_poi_records.h"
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

// The text of a list of dictionary numbers in a buffer of len bytes: the bytes
// written before the terminator, 0 for an empty or unknown list.
size_t POI_GetTextByIndex(const uint16_t* numbers, int count, char* out, int len);
// The names of an admin code (province, city, district); 1 found, else 0.
int POI_GetAdareaInfoEx(int32_t code, tagMEKADAREA* out);
