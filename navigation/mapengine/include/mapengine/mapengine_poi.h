// The POI module's part of the flat engine interface (see mapengine.h).
#pragma once

#include <cstdint>

#include "mapengine/mapengine.h"
#include "navi/mek_poi_records.h"
#include "navi/mek_version_records.h"

// Text of a list of dictionary numbers, GBK (or English in the single-byte
// coding), into out of len bytes; the bytes written, 0 for an invalid list.
MEK_API int MEK_GetTextByIndex(const uint16_t* numbers, int count, char* out, int len);
// Selects the current search area; 1 when it was selected (or has no city part).
MEK_API int MEK_SetCurAdarea(int32_t code);
// 1 when <folder>allidx.pdt (which 0) or <folder>allpoi.pdt (else) opens for reading.
MEK_API int MEK_GetAdareaDataFlagEx(const char* folder, int which);

// Names of an admin area: GBK (English in the single-byte coding) into the
// province, city and district fields. Districts of the municipalities come
// in the city field. 1, or 0 when the code is not in the admin area table.
MEK_API int MEK_GetAdareaInfoEx(int32_t code, tagMEKADAREA* out);
MEK_API int MEK_GetCurAdareaInfoEx(tagMEKADAREA* out);
// The same with the simplified Chinese names whatever the coding.
MEK_API int MEK_GetAdareaInfoExChn(int32_t code, tagMEKADAREA* out);
// The parts of an area (0: the provinces), each with its name and initials,
// and an item for the whole parent: first, or last for the country (code 0,
// initials "QG"). The count, *out pointing at the engine's list of at most
// 48 items, valid until the next list; -1 when memory runs out.
MEK_API int MEK_GetAdareaInfo(int32_t code, const tagMEKADAREAITEM** out);
// Areas with POI data into items (at most capacity): type 2 the provinces,
// else the municipalities and special provinces whole and the cities of the
// others. The count written; -1 when memory runs out.
MEK_API int MEK_GetHasDBAdareaList(tagMEKADAREAITEM* items, int capacity, int type);
// The representative point of an area (code 0: 110000); 1, or 0.
MEK_API int MEK_GetAdareaCoordPoint(int32_t code, int32_t* x, int32_t* y);
// Code, POI count, second added value and country code of an area; 1, or 0.
MEK_API int MEK_GetAdareaAddedInfo(int32_t code, int32_t* out);
// POI count of an area; for the crossing category 190200, its crossings.
MEK_API int MEK_GetAdareaPoiCount(int32_t code, int32_t category);
// The first city with that country code, 0 when none.
MEK_API int32_t MEK_GetAdareaCodeByCtryCode(int32_t countryCode);
// Data status of an area (1 when it has POI data and is on) and its area value.
MEK_API int MEK_GetAdareaDataStatus(int32_t code, int32_t* value);
MEK_API int MEK_SetAdareaDataStatus(int32_t code, int32_t status);
// Categories below a six-digit code (0: "all" and the classes); the count,
// *out pointing at the engine's buffer, valid until the next call; -1 when
// memory runs out.
MEK_API int MEK_GetPoiCategoryInfo(int32_t code, const tagMEKCATEGORYITEM** out);
MEK_API int MEK_GetPoiCategoryStatus(int32_t code);
MEK_API int MEK_SetPoiCategoryStatus(int32_t code, int32_t status);
// Engine admin codes to official ones and back; other codes unchanged.
MEK_API int32_t MEK_ConvAdaCodeL2Ori(int32_t code);
MEK_API int32_t MEK_ConvAdaCodeOri2L(int32_t code);
// The POI data version of an admin code; 1, or 0 when the index is closed
// or the area's file is missing.
MEK_API int MEK_GetDataVerByAdaCode(int32_t code, tagMEKVERSION* version);
// Searches POIs as the request says (kind, category, area, keyword, ...),
// handing each area's batch of records to result while it runs; the
// records are valid only during the call, which may stop the search with
// MEK_SetParam(72, 1). The number of POIs found.
MEK_API int MEK_SearchPOI(tagMEKSEARCHCOND cond, MEKSearchResult result);
// The nearest POI within 500 m of the request's point, of its category (0:
// any) into *out: 1, or 0 with *out cleared.
MEK_API int MEK_GetNearestPOI(tagMEKSEARCHCOND cond, tagMEKPOI* out);
// How a keyword matches a name: the score, *mask the matched units of the
// name; 0 while the index is not open. Arguments: (kind, name, keyword, mask).
MEK_API int32_t MEK_GetKeywordMatchInfo(int type, const char* name, const char* keyword, int32_t* mask);
// The characters that can follow a name keyword (kind 0) in the names of a
// city, most frequent first: the number of matching names (-1 for an area
// without a city part or a name keyword in the single-byte coding, -2 when
// memory runs out); *count and *list the list, valid until the next search.
// A search on the same keyword that follows scans only those names.
MEK_API int32_t MEK_GetNextCharSet(tagMEKSEARCHCOND cond, int32_t* count, const tagMEKNEXTCHAR** list);
// The dictionary's English words that begin with the keyword (blanks left
// out, any case), in the single-byte coding: 1 with *count and *list the
// engine's list of at most 48 words, valid until the next call; 0 in the
// other codings or without the index, -2 when memory runs out.
MEK_API int MEK_GetEnglishWordSet(tagMEKSEARCHCOND cond, int32_t* count, const tagMEKENGLISHWORD** list);
// Provinces and cities (and the whole country, nationwide) whose names hold
// the keyword in order (kind 2: whose initials hold the letters), best
// first, within the request's province: the count, *list the engine's list
// of at most 48 items, valid until the next list; -1 when memory runs out.
MEK_API int MEK_SearchAdareaInfo(tagMEKSEARCHCOND cond, const tagMEKADAREAITEM** list);
// The characters that can follow the keyword in those names, most frequent
// first (kind 2: the letters A to Z in order): the number of matching areas,
// -2 when memory runs out.
MEK_API int32_t MEK_GetAdareaNextCharSet(tagMEKSEARCHCOND cond, int32_t* count, const tagMEKNEXTCHAR** list);

// Moves the user POI data set to <path>userpoi/ (the two values and the
// flag are not read): above 0 when the set there opened. A path of 260
// characters or more is refused and the open set kept.
MEK_API int MEK_ResetUserPoiPath(const char* path, int32_t value1, int32_t value2, int32_t flag);
// The user POI data set's index version: 1, or 0 while the set is closed.
MEK_API int MEK_GetUserDataVersion(tagMEKVERSION* version);

// About one POI of a city (its number in the city, as in tagMEKPOI):
// its gates with the labels of its gate picture (the count, at most 20;
// *table the engine's, *picture filled with data for the caller to release
// with MEK_FreePoiGatePicBuf), its group of related POIs (1 head, 2 member
// with the head first, 0 none), the area it is listed in (1 or 0) and the
// POIs listed inside an area POI (their count, at most 48).
MEK_API int MEK_GetPoiGateInfo(int32_t cityCode, int32_t poi, const tagMEKPOIGATE** table,
                               tagMEKPOIGATEPIC* picture);
MEK_API int MEK_FreePoiGatePicBuf(tagMEKPOIGATEPIC* picture);
MEK_API int MEK_GetRelationShipPoi(int32_t cityCode, int32_t poi, int32_t* count, const tagMEKRELATEDPOI** list);
MEK_API int MEK_GetSettAreaPoiInfo(int32_t cityCode, int32_t poi, tagMEKAREAMEMBER* out);
MEK_API int MEK_GetSettAreaInsidePoi(int32_t cityCode, int32_t areaPoi, const tagMEKAREAMEMBER** list);
