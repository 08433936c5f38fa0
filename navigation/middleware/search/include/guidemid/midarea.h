// Administrative areas: the area tree, the areas with data, an area's names,
// point and data status, the admin code of a point, the current area that
// POI searches and input candidates use, and the area search by keyword.
// Lists live in one static slot per kind, replaced by the next request of
// the same kind. Results: 0 success, 1 bad argument, 2 no memory, 3 nothing
// found, 13 no current area, -1 the engine refused.
#pragma once

#include <stdint.h>

#include "guidemid/midlog.h"  // GUIDEMID_API
#include "navi/bridge_records.h"
#include "navi/bridge_requests.h"
#include "navi/mek_version_records.h"
#include "navi/online_poi_records.h"

// Three levels below the parent code (0: provinces, cities, districts).
GUIDEMID_API int QZMID_GetAdareaList(int code, tagQADAREALIST** list);
// As QZMID_GetAdareaList, also over areas without data.
GUIDEMID_API int QZMID_GetAllAdareaList(int code, tagQADAREALIST** list);
// Provinces with POI data, their cities with data as children (code not read).
GUIDEMID_API int QZMID_GetAdareaWithDataList(int code, tagQADAREALIST** list);
GUIDEMID_API int QZMID_GetAdareaInfoEx(int code, tagQADAREAINFOEX* info);
// The engine's Chinese names of the area and its data status; 3 when neither was read.
GUIDEMID_API int QZMID_GetAdareaInfoExChn(int code, tagQADAREAINFOEX* info);
// QZMID_GetAdareaInfoEx of the current area, or of the engine's when none is set.
GUIDEMID_API int QZMID_GetCurAdarea(tagQADAREAINFOEX* info);
// kind 1: the code at (x, y) (-1, -1: the main map's centre when there is one);
// kind 0: the first city of the country code in x; other kinds: code 0.
GUIDEMID_API int QZMID_GetAdminCode(const tagQADMINCODEREQUEST* request, int* code);
// direction 1: *raw from *local; otherwise *local from *raw.
GUIDEMID_API int QZMID_ConvAdaCode(int* local, int* raw, int direction);
// Keeps the code as the current area (also when refused), then selects it:
// level 1 refuses province codes, level 2 city codes, level 3 needs code 0.
GUIDEMID_API int QZMID_SetCurAdarea(int type, int code);
GUIDEMID_API int QZMID_SetAdareaDataStatus(int code, int flag);
// *flag 1 when the map data under the folder is not usable.
GUIDEMID_API int QZMID_IsGlobalDataAvailable(const char* name, int* flag);
// At most `limit` data folders of the area and its neighbours.
GUIDEMID_API int QZMID_GetAdareaDirList(const char* path, int value, tagQDATADIRINFO* items, int limit, int* count);
// Areas whose names match the condition's keyword.
GUIDEMID_API int QZMID_SearchAdareaInfo(const tagQSEARCHCONDITION* condition, tagQADAREAINFOLIST** list);

// Versions of the POI index under a folder, of an area's data and of the
// user POI data (left as it is when the engine has none), and the user POI
// folder.
GUIDEMID_API int QZMID_GetPoiIndexVersion(const char* path, tagMEKVERSION* version);
GUIDEMID_API int QZMID_GetDataVerByAdaCode(int code, tagMEKVERSION* version);
GUIDEMID_API int QZMID_GetUserPOIVersion(tagMEKVERSION* version);
GUIDEMID_API int QZMID_SetUserPOIPath(const char* path);

// The regions an online search suggested, as candidate areas: the code of
// adcode, the English name in English (language 1), the region's total as
// child count. Kept until the next call or clean-up.
GUIDEMID_API int QZMID_GetSuggestArea(const PoiSuggestion* suggestions, int count);
GUIDEMID_API int QZMID_GetNetCandidateAdareaList(tagQADAREALIST** list);

extern "C" {
inline constexpr int32_t kMidNoCurrentArea = -1;
// The current area set by QZMID_SetCurAdarea, or kMidNoCurrentArea.
int32_t MidArea_GetCurrent(void);
// The code searches use: the current area, or the engine's code of the point
// (-1, -1) rounded down to its city (a multiple of 100).
int32_t MidArea_GetSearchCode(void);
// Frees the area lists, the area search result and the candidate areas.
void MidArea_Cleanup(void);
// Frees the candidate areas of QZMID_GetSuggestArea.
void MidArea_FreeCandidates(void);
}
