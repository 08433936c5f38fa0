// The safety alert module's MEK_ exports: each forwards to its body.
#include "mapengine/mapengine_wrn.h"
#include "modules/wrn.h"

int MEK_WRN_SetSystemParam(int32_t id, int32_t value) { return WRN_SetSystemParam(id, value); }
int32_t MEK_WRN_GetSystemParam(int32_t id) { return WRN_GetSystemParam(id); }
int MEK_WRN_GetEVersion(char* moduleVersion, char* dataVersion) { return WRN_GetEVersion(moduleVersion, dataVersion); }
int MEK_WRN_SetUserDataPath(const char* path, int32_t, int32_t, int32_t) { return WRN_SetUserDataPath(path); }
int MEK_WRN_GetUserData(int32_t* count, tagMEKUSERSAFEPOINT** points, int32_t reload) {
  return WRN_GetUserData(count, points, reload);
}
int MEK_WRN_ClearUserData(int32_t type, int32_t* remaining) { return WRN_ClearUserData(type, remaining); }
int MEK_WRN_DeleteUserData(tagMEKUSERSAFE point) { return WRN_DeleteUserData(point); }
int MEK_WRN_SaveUserData(tagMEKUSERSAFE point) { return WRN_SaveUserData(point); }
int MEK_WRN_WriteUserData() { return WRN_WriteUserData(); }
int32_t MEK_WRN_SearchUserData(uint32_t directionAndSpeed, int32_t x, int32_t y, int32_t unused1, int32_t unused2,
                               int32_t* count, tagMEKUSERSAFEPOINT** results, char* text,
                               tagMEKUSERSAFEPOINT* announced) {
  return WRN_SearchUserData(directionAndSpeed, x, y, unused1, unused2, count, results, text, announced);
}
int32_t MEK_WRN_SearchInDataWithString(uint32_t directionAndSpeed, int32_t x, int32_t y, int32_t linkCount,
                                       const int32_t* links, char* text, tagMEKSAFEALERT* alert, int32_t* count,
                                       tagMEKSAFEALERT** results) {
  return WRN_SearchInDataWithString(directionAndSpeed, x, y, linkCount, links, text, alert, count, results);
}
