// The user-contributed POI module's exports; each passes its arguments to the
// module body. Lists handed out stay owned by the engine until the next call
// that fills the same list.
#pragma once

#include <cstdint>

#include "mapengine/mapengine.h"
#include "navi/mek_ugc_records.h"

// Parameter 0: most search results, 1: most records (1..512, 200 at start).
MEK_API int MEK_UGC_SetParam(int32_t id, int32_t value);
MEK_API int32_t MEK_UGC_GetParam(int32_t id);
// The data version text (1-31 characters).
MEK_API int MEK_UGC_SetDataVersion(const char* text);
MEK_API int MEK_UGC_GetDataVersion(char* text);
// Changes on the device, written to ugcpoi.dat at once; 1 or 0.
MEK_API int MEK_UGC_AddPOI(tagMEKUGCPOI poi);
MEK_API int MEK_UGC_UpdatePOI(tagMEKUGCPOI poi);
MEK_API int MEK_UGC_DeletePOI(tagMEKUGCPOI poi);
MEK_API int MEK_UGC_ClearAllPOI();
// Every record not deleted; the records to upload (count).
MEK_API int MEK_UGC_GetAllPOI(tagMEKUGCPOI** list, int32_t* count);
MEK_API int32_t MEK_UGC_GetUploadPOI(tagMEKUGCPOI** list);
// Marks the local records missing from the server's ids; the number of those
// added on the device (-1 for a list that is too long).
MEK_API int32_t MEK_UGC_CheckDownload(const int32_t* serverIds, int32_t length);
// Merges the server's records: overwritten by id, marked ones removed, new
// ones appended, all in step; 0 and nothing changed beyond the limit.
MEK_API int MEK_UGC_SaveDownloadPOI(const tagMEKUGCPOI* serverRecords, int32_t length);
// Mode 0 (low 16 bits): inside an area code; mode 4: within radius metres of
// (x, y). The number found, -1 on bad arguments.
MEK_API int32_t MEK_UGC_SearchPOI(int32_t mode, int32_t areaCode, uint32_t category, int32_t radius, int32_t x,
                                  int32_t y, const char* text, tagMEKUGCPOI** list, int32_t* count);
// The city-level areas the records lie in, with their names.
MEK_API int MEK_UGC_GetAdareaList(tagMEKUGCAREA** list, int32_t* count);
