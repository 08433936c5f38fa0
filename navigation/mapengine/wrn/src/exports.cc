// The safety alert module's MEK_ exports: each forwards to its body.
#include "exportguard/export_guard.h"
#include "mapengine/mapengine_wrn.h"
#include "modules/wrn.h"

int MEK_WRN_SetSystemParam(int32_t id, int32_t value) try { return WRN_SetSystemParam(id, value); } EXPORT_GUARD(0)
int32_t MEK_WRN_GetSystemParam(int32_t id) try { return WRN_GetSystemParam(id); } EXPORT_GUARD(-1)
int MEK_WRN_GetEVersion(char* moduleVersion, char* dataVersion) try {
  return WRN_GetEVersion(moduleVersion, dataVersion);
} EXPORT_GUARD(0)
int MEK_WRN_SetUserDataPath(const char* path, int32_t, int32_t, int32_t) try {
  return WRN_SetUserDataPath(path);
} EXPORT_GUARD(0)
int MEK_WRN_GetUserData(int32_t* count, tagMEKUSERSAFEPOINT** points, int32_t reload) try {
  // A reload is done whatever the outs (a host reloads the file this way);
  // without both outs nothing is handed out, and success would mislead the
  // caller: a count without its records cannot be walked.
  const bool handedOut = count != nullptr && points != nullptr;
  int32_t unusedCount = 0;
  tagMEKUSERSAFEPOINT* unusedPoints = nullptr;
  const int answer = WRN_GetUserData(handedOut ? count : &unusedCount, handedOut ? points : &unusedPoints, reload);
  return handedOut ? answer : 0;
} EXPORT_GUARD(0)
int MEK_WRN_ClearUserData(int32_t type, int32_t* remaining) try {
  return WRN_ClearUserData(type, remaining);
} EXPORT_GUARD(0)
int MEK_WRN_DeleteUserData(tagMEKUSERSAFE point) try { return WRN_DeleteUserData(point); } EXPORT_GUARD(0)
int MEK_WRN_SaveUserData(tagMEKUSERSAFE point) try { return WRN_SaveUserData(point); } EXPORT_GUARD(0)
int MEK_WRN_WriteUserData() try { return WRN_WriteUserData(); } EXPORT_GUARD(0)
int32_t MEK_WRN_SearchUserData(uint32_t directionAndSpeed, int32_t x, int32_t y, int32_t unused1, int32_t unused2,
                               int32_t* count, tagMEKUSERSAFEPOINT** results, char* text,
                               tagMEKUSERSAFEPOINT* announced) try {
  return WRN_SearchUserData(directionAndSpeed, x, y, unused1, unused2, count, results, text, announced);
} EXPORT_GUARD(0)
int32_t MEK_WRN_SearchInDataWithString(uint32_t directionAndSpeed, int32_t x, int32_t y, int32_t linkCount,
                                       const int32_t* links, char* text, tagMEKSAFEALERT* alert, int32_t* count,
                                       tagMEKSAFEALERT** results) try {
  return WRN_SearchInDataWithString(directionAndSpeed, x, y, linkCount, links, text, alert, count, results);
} EXPORT_GUARD(0)
