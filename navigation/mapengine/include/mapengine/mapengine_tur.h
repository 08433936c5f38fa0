// The tour data module's exports; each passes its arguments to the module
// body. Lists handed out stay owned by the engine until the next call that
// fills the same list.
#pragma once

#include <cstdint>

#include "mapengine/mapengine.h"
#include "navi/mek_tour_records.h"

// Loads the tour index under <path>tourdata/ with picture resolution
// `resolution` (0..2, larger values modulo 3); the two further words are
// what the middleware passes and are not read. 1 on success.
MEK_API int MEK_TUR_SetDataPath(const char* path, int32_t resolution, int32_t value1, int32_t value2);
// Kind 1: the module's 11-character version (no terminator), answer 1;
// otherwise the 32-byte version text of the tour files, answer 2.
MEK_API int MEK_TUR_GetVersion(int32_t unused, int32_t kind, char* text);
// Class groups (code < 100) or the sub-classes of group code / 100.
MEK_API int MEK_TUR_GetClassInfo(int32_t code, tagMEKTOURCLASS** list);
// The seven levels for code 100.
MEK_API int MEK_TUR_GetLevelInfo(int32_t code, tagMEKTOURCLASS** list);
// Provinces (0), a province's cities, a city's districts, or one district.
MEK_API int MEK_TUR_GetSubAdmin(int32_t code, tagMEKTOURADMIN** list);
