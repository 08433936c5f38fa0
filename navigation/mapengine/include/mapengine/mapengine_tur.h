// The tour data module's exports; each passes its arguments to the module
// body. Lists handed out stay owned by the engine until the next call that
// fills the same list.
#pragma once

#include <cstdint>

#include "mapengine/mapengine.h"
#include "navi/mek_poi_records.h"
#include "navi/mek_tour_records.h"
#include "navi/mek_version_records.h"

// Loads the tour index under <path>tourdata/ with picture resolution
// `resolution` (0..2, larger values modulo 3); the two further words are
// what the middleware passes and are not read. 1 on success.
MEK_API int MEK_TUR_SetDataPath(const char* path, int32_t resolution, int32_t value1, int32_t value2);
// Kind 1: the module's 11-character version (no terminator), answer 1;
// otherwise the 32-byte version text of the tour files, answer 2.
MEK_API int MEK_TUR_GetVersion(int32_t unused, int32_t kind, char* text);
// Class groups (code < 100) or the sub-classes of group code / 100. Each of
// the three lists below answers its count, or -1 when memory runs out.
MEK_API int MEK_TUR_GetClassInfo(int32_t code, tagMEKTOURCLASS** list);
// The seven levels for code 100.
MEK_API int MEK_TUR_GetLevelInfo(int32_t code, tagMEKTOURCLASS** list);
// Provinces (0), a province's cities, a city's districts, or one district.
MEK_API int MEK_TUR_GetSubAdmin(int32_t code, tagMEKTOURADMIN** list);
// Description of an area: the country or a province (code with city part
// 0) from the index, a city from its area block. 1 for the index's texts,
// the block's description value for a city; 0 when there is none. The text
// is the engine's until the next description.
MEK_API int MEK_TUR_GetAdminDetail(int32_t code, char** text);
// The detail text at offset of the area's POI file: 7 for kind 0 (a
// sight), 2 for kind 1 (a route); 0 when no text is there.
MEK_API int MEK_TUR_GetTourDetail(int32_t area, int32_t offset, char** text, int32_t kind);
// Splits the description decoded last at its "＃＆＃" separators into at
// most 10 pieces; the piece count.
MEK_API int MEK_TUR_GetStrSplitFlg(const char* text, tagMEKTOURSPLIT** split);
// The parts of picture number `picture` (from 1) of an area; the part count.
MEK_API int MEK_TUR_GetPicData(int32_t picture, int32_t area, tagMEKTOURPICPART** parts);
// The data version of the tour files under root (null: the loaded ones).
MEK_API int MEK_TUR_GetTDataVer(const char* root, int32_t area, tagMEKVERSION* version);
// The tour routes of the condition's area and class; the routes through
// condition.out (tagMEKTOURROUTE**); their count (at most 512).
MEK_API int MEK_TUR_GetTRPoi(tagMEKTOURSEARCH condition);
// Sights by area, level, class, distance and keyword, largest ordering
// value first; the records through condition.out (tagMEKTOURSIGHT**); their
// count (at most 512).
MEK_API int MEK_TUR_SearchPOI(tagMEKTOURSEARCH condition);
// Characters that follow the keyword in the sight names of the condition's
// city; their count through condition.out (int32_t*); the number of names
// holding the keyword.
MEK_API int MEK_TUR_GetChnNextCharSet(tagMEKTOURSEARCH condition, tagMEKNEXTCHAR** list);
// Sights of level code / 100 in an area, or (code 0) the table of every
// level's count through table.
MEK_API int MEK_TUR_IsClsHaveData(int32_t area, int32_t code, tagMEKTOURLEVELCOUNT** table);
