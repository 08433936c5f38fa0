// The user-contributed POI module's bodies: the engine core starts and stops
// it; the MEK_UGC_ exports forward to the rest.
#pragma once

#include <cstdint>

#include "navi/mek_ugc_records.h"

int UGC_Init(const char* userFolder);
void UGC_Release();
int UGC_SetParam(int32_t id, int32_t value);
int32_t UGC_GetParam(int32_t id);
int UGC_SetDataVersion(const char* text);
int UGC_GetDataVersion(char* text);
int UGC_AddPOI(tagMEKUGCPOI poi);
int UGC_UpdatePOI(tagMEKUGCPOI poi);
int UGC_DeletePOI(tagMEKUGCPOI poi);
int UGC_ClearAllPOI();
int UGC_GetAllPOI(tagMEKUGCPOI** list, int32_t* count);
int32_t UGC_GetUploadPOI(tagMEKUGCPOI** list);
int32_t UGC_CheckDownload(const int32_t* serverIds, int32_t length);
int UGC_SaveDownloadPOI(const tagMEKUGCPOI* serverRecords, int32_t length);
int32_t UGC_SearchPOI(int32_t mode, int32_t areaCode, uint32_t category, int32_t radius, int32_t x, int32_t y,
                      const char* text, tagMEKUGCPOI** list, int32_t* count);
int UGC_GetAdareaList(tagMEKUGCAREA** list, int32_t* count);
// The file test (no facade export): 1 when ugcpoi.dat was there at start or
// opens now, 0 when it is missing or the module is not started.
int UGC_HasFile();
