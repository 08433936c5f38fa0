// The user POI module's MEK_ exports: each forwards to its body.
#include "exportguard/export_guard.h"
#include "mapengine/mapengine_ugc.h"
#include "modules/ugc.h"

// Passes arguments and answers unchanged between the MEK_ entry points and the UGC_ functions,
// which do the checks for null pointers, ranges and a module that is not started. Each entry is a
// function-level try block whose handler comes from EXPORT_GUARD, so the value given there has to
// suit that call's failure answer. Records to add, update or delete come by value, so the bodies
// can set the sync status without touching the caller's copy.
int MEK_UGC_SetParam(int32_t id, int32_t value) try { return UGC_SetParam(id, value); } EXPORT_GUARD(0)
int32_t MEK_UGC_GetParam(int32_t id) try { return UGC_GetParam(id); } EXPORT_GUARD(-1)
int MEK_UGC_SetDataVersion(const char* text) try { return UGC_SetDataVersion(text); } EXPORT_GUARD(0)
int MEK_UGC_GetDataVersion(char* text) try { return UGC_GetDataVersion(text); } EXPORT_GUARD(0)
int MEK_UGC_AddPOI(tagMEKUGCPOI poi) try { return UGC_AddPOI(poi); } EXPORT_GUARD(0)
int MEK_UGC_UpdatePOI(tagMEKUGCPOI poi) try { return UGC_UpdatePOI(poi); } EXPORT_GUARD(0)
int MEK_UGC_DeletePOI(tagMEKUGCPOI poi) try { return UGC_DeletePOI(poi); } EXPORT_GUARD(0)
int MEK_UGC_ClearAllPOI() try { return UGC_ClearAllPOI(); } EXPORT_GUARD(0)
int MEK_UGC_GetAllPOI(tagMEKUGCPOI** list, int32_t* count) try { return UGC_GetAllPOI(list, count); } EXPORT_GUARD(0)
int32_t MEK_UGC_GetUploadPOI(tagMEKUGCPOI** list) try { return UGC_GetUploadPOI(list); } EXPORT_GUARD(0)
int32_t MEK_UGC_CheckDownload(const int32_t* serverIds, int32_t length) try {
  // Here 0 is a real answer, meaning no local additions were marked, so failure has to be -1.
  return UGC_CheckDownload(serverIds, length);
} EXPORT_GUARD(-1)
int MEK_UGC_SaveDownloadPOI(const tagMEKUGCPOI* serverRecords, int32_t length) try {
  return UGC_SaveDownloadPOI(serverRecords, length);
} EXPORT_GUARD(0)
int32_t MEK_UGC_SearchPOI(int32_t mode, int32_t areaCode, uint32_t category, int32_t radius, int32_t x, int32_t y,
                          const char* text, tagMEKUGCPOI** list, int32_t* count) try {
  return UGC_SearchPOI(mode, areaCode, category, radius, x, y, text, list, count);
} EXPORT_GUARD(0)
int MEK_UGC_GetAdareaList(tagMEKUGCAREA** list, int32_t* count) try {
  return UGC_GetAdareaList(list, count);
} EXPORT_GUARD(0)
