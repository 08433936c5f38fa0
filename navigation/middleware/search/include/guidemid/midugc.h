// User-contributed POIs over the engine's user POI file: its data version,
// the areas and searches of its records, the device's adds, edits and
// deletes, and the exchange with the service (the records to upload, the
// records downloaded). Edits and deletes name records by their index in the
// last list the engine gave (a search, all records or the upload list).
// Results: 0, 1 bad argument, 2 no memory, 3 nothing (or no version yet),
// 9 a search kind the engine does not have, -1 the engine refused or had
// nothing.
#pragma once

#include "guidemid/midlog.h"  // GUIDEMID_API
#include "navi/bridge_records.h"
#include "navi/bridge_requests.h"
#include "navi/user_poi_records.h"

// The version text into text, which takes kMidUgcVersionSize bytes (the
// three values are not read).
GUIDEMID_API int QZMID_GetUgcDataVerion(char* text, int value1, int value2, int value3);
// A version of 1-31 characters (the two values are not read).
GUIDEMID_API int QZMID_SetUgcDataVerion(const char* text, int value1, int value2);

inline constexpr int kMidUgcVersionSize = 32;

GUIDEMID_API int QZMID_GetResetUPOI();
// The city-level areas the records lie in (code and name).
GUIDEMID_API int QZMID_GetUPOIAdareaList(tagQADAREALIST** list);
// The records to upload (-1 when none); they become the last list.
GUIDEMID_API int QZMID_GetAllUPOI(tagQUPOIUPLOAD** records, int* count);
// Merges the records downloaded from the service into the engine's file.
GUIDEMID_API int QZMID_SetAllUPOI(const tagQUPOIUPLOAD* records, int count);
// 1 when local records are missing from the server's ids, 0 when not.
GUIDEMID_API int QZMID_UgcCheckDownLoad(const int32_t* serverIds, int count, int value3, int value4);
// Records of the condition, or all records without one; they become the last list.
GUIDEMID_API int QZMID_SearchUPOI(const tagQUPOICONDITION* condition, tagQUPOILIST** result);
GUIDEMID_API int QZMID_ClearUPOI(int value1, int value2, int value3, int value4);
// A new record (state 1, time now) from the bridge's record.
GUIDEMID_API int QZMID_AddUPOI(const tagQUPOI* poi);
// The last list's record at poi->index, changed (state 2, time now).
GUIDEMID_API int QZMID_EditUPOI(const tagQUPOI* poi);
// Deletes the last list's records at the indexes (others are skipped).
GUIDEMID_API int QZMID_DelUPOI(const int* indexes, int count);

extern "C" {
// Frees the area list, the upload list, the search result and the last list.
void MidUgc_Cleanup(void);
}
