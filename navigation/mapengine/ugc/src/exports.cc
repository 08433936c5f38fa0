// The user POI module's MEK_ exports: each forwards to its body.
#include "mapengine/mapengine_ugc.h"
#include "modules/ugc.h"

int MEK_UGC_SetParam(int32_t id, int32_t value) { return UGC_SetParam(id, value); }
int32_t MEK_UGC_GetParam(int32_t id) { return UGC_GetParam(id); }
int MEK_UGC_SetDataVersion(const char* text) { return UGC_SetDataVersion(text); }
int MEK_UGC_GetDataVersion(char* text) { return UGC_GetDataVersion(text); }
int MEK_UGC_AddPOI(tagMEKUGCPOI poi) { return UGC_AddPOI(poi); }
int MEK_UGC_UpdatePOI(tagMEKUGCPOI poi) { return UGC_UpdatePOI(poi); }
int MEK_UGC_DeletePOI(tagMEKUGCPOI poi) { return UGC_DeletePOI(poi); }
int MEK_UGC_ClearAllPOI() { return UGC_ClearAllPOI(); }
int MEK_UGC_GetAllPOI(tagMEKUGCPOI** list, int32_t* count) { return UGC_GetAllPOI(list, count); }
int32_t MEK_UGC_GetUploadPOI(tagMEKUGCPOI** list) { return UGC_GetUploadPOI(list); }
int32_t MEK_UGC_CheckDownload(const int32_t* serverIds, int32_t length) { return UGC_CheckDownload(serverIds, length); }
int MEK_UGC_SaveDownloadPOI(const tagMEKUGCPOI* serverRecords, int32_t length) {
  return UGC_SaveDownloadPOI(serverRecords, length);
}
int32_t MEK_UGC_SearchPOI(int32_t mode, int32_t areaCode, uint32_t category, int32_t radius, int32_t x, int32_t y,
                          const char* text, tagMEKUGCPOI** list, int32_t* count) {
  return UGC_SearchPOI(mode, areaCode, category, radius, x, y, text, list, count);
}
int MEK_UGC_GetAdareaList(tagMEKUGCAREA** list, int32_t* count) { return UGC_GetAdareaList(list, count); }
