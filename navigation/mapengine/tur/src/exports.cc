// The tour data module's MEK_ exports: each forwards to its body, and no
// exception leaves them (a failed allocation answers 0).
#include "comm/guarded.h"
#include "mapengine/mapengine_tur.h"
#include "modules/tur.h"

// The middleware passes two further words, which the module does not read.
int MEK_TUR_SetDataPath(const char* path, int32_t resolution, int32_t, int32_t) {
  return COMM_Guarded(kNoMemoryCode, 0, [&] { return TUR_SetDataPath(path, resolution); });
}
int MEK_TUR_GetVersion(int32_t unused, int32_t kind, char* text) { return TUR_GetVersion(unused, kind, text); }
int MEK_TUR_GetClassInfo(int32_t code, tagMEKTOURCLASS** list) {
  return COMM_Guarded(kNoMemoryCode, 0, [&] { return TUR_GetClassInfo(code, list); });
}
int MEK_TUR_GetLevelInfo(int32_t code, tagMEKTOURCLASS** list) {
  return COMM_Guarded(kNoMemoryCode, 0, [&] { return TUR_GetLevelInfo(code, list); });
}
int MEK_TUR_GetSubAdmin(int32_t code, tagMEKTOURADMIN** list) {
  return COMM_Guarded(kNoMemoryCode, 0, [&] { return TUR_GetSubAdmin(code, list); });
}
int MEK_TUR_GetAdminDetail(int32_t code, char** text) {
  return COMM_Guarded(kNoMemoryCode, 0, [&] { return TUR_GetAdminDetail(code, text); });
}
int MEK_TUR_GetTourDetail(int32_t area, int32_t offset, char** text, int32_t kind) {
  return COMM_Guarded(kNoMemoryCode, 0, [&] { return TUR_GetTourDetail(area, offset, text, kind); });
}
int MEK_TUR_GetStrSplitFlg(const char* text, tagMEKTOURSPLIT** split) { return TUR_GetStrSplitFlg(text, split); }
int MEK_TUR_GetPicData(int32_t picture, int32_t area, tagMEKTOURPICPART** parts) {
  return COMM_Guarded(kNoMemoryCode, 0, [&] { return TUR_GetPicData(picture, area, parts); });
}
int MEK_TUR_GetTDataVer(const char* root, int32_t area, tagMEKVERSION* version) {
  return COMM_Guarded(kNoMemoryCode, 0, [&] { return TUR_GetTDataVer(root, area, version); });
}
int MEK_TUR_GetTRPoi(tagMEKTOURSEARCH condition) {
  return COMM_Guarded(kNoMemoryCode, 0, [&] { return TUR_GetTRPoi(condition); });
}
int MEK_TUR_SearchPOI(tagMEKTOURSEARCH condition) {
  return COMM_Guarded(kNoMemoryCode, 0, [&] { return TUR_SearchPOI(condition); });
}
int MEK_TUR_GetChnNextCharSet(tagMEKTOURSEARCH condition, tagMEKNEXTCHAR** list) {
  return COMM_Guarded(kNoMemoryCode, 0, [&] { return TUR_GetChnNextCharSet(condition, list); });
}
int MEK_TUR_IsClsHaveData(int32_t area, int32_t code, tagMEKTOURLEVELCOUNT** table) {
  return COMM_Guarded(kNoMemoryCode, 0, [&] { return TUR_IsClsHaveData(area, code, table); });
}
