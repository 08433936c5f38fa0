// The tour data module's MEK_ exports: each forwards to its body.
#include "exportguard/export_guard.h"
#include "mapengine/mapengine_tur.h"
#include "modules/tur.h"

namespace {
// The class, level and area lists answer -1 when memory runs out, since
// their 0 already means "no entries".
constexpr int kListNoMemory = -1;
}  // namespace

// The middleware passes two further words, which the module does not read.
int MEK_TUR_SetDataPath(const char* path, int32_t resolution, int32_t, int32_t) try {
  // Loading catches its own lack of memory and answers 0 with an inactive state. The guard still
  // covers the allocation of the state itself, which lies outside that catch.
  return TUR_SetDataPath(path, resolution);
} EXPORT_GUARD(0)
int MEK_TUR_GetVersion(int32_t unused, int32_t kind, char* text) try {
  return TUR_GetVersion(unused, kind, text);
} EXPORT_GUARD(0)
int MEK_TUR_GetClassInfo(int32_t code, tagMEKTOURCLASS** list) try {
  return TUR_GetClassInfo(code, list);
} EXPORT_GUARD(kListNoMemory)
int MEK_TUR_GetLevelInfo(int32_t code, tagMEKTOURCLASS** list) try {
  return TUR_GetLevelInfo(code, list);
} EXPORT_GUARD(kListNoMemory)
int MEK_TUR_GetSubAdmin(int32_t code, tagMEKTOURADMIN** list) try {
  return TUR_GetSubAdmin(code, list);
} EXPORT_GUARD(kListNoMemory)
int MEK_TUR_GetAdminDetail(int32_t code, char** text) try {
  return TUR_GetAdminDetail(code, text);
} EXPORT_GUARD(0)
int MEK_TUR_GetTourDetail(int32_t area, int32_t offset, char** text, int32_t kind) try {
  // Success answers 7 for kind 0 and 2 for kind 1, not a count or a length.
  return TUR_GetTourDetail(area, offset, text, kind);
} EXPORT_GUARD(0)
int MEK_TUR_GetStrSplitFlg(const char* text, tagMEKTOURSPLIT** split) try {
  return TUR_GetStrSplitFlg(text, split);
} EXPORT_GUARD(0)
int MEK_TUR_GetPicData(int32_t picture, int32_t area, tagMEKTOURPICPART** parts) try {
  return TUR_GetPicData(picture, area, parts);
} EXPORT_GUARD(0)
int MEK_TUR_GetTDataVer(const char* root, int32_t area, tagMEKVERSION* version) try {
  return TUR_GetTDataVer(root, area, version);
} EXPORT_GUARD(0)
int MEK_TUR_GetTRPoi(tagMEKTOURSEARCH condition) try {
  // The condition comes by value, yet its out field is a pointer through which the body hands back
  // the route list.
  return TUR_GetTRPoi(condition);
} EXPORT_GUARD(0)
int MEK_TUR_SearchPOI(tagMEKTOURSEARCH condition) try {
  return TUR_SearchPOI(condition);
} EXPORT_GUARD(0)
int MEK_TUR_GetChnNextCharSet(tagMEKTOURSEARCH condition, tagMEKNEXTCHAR** list) try {
  // Here the condition's out field receives an int32_t count, unlike in the two searches above;
  // the list goes through the second parameter.
  return TUR_GetChnNextCharSet(condition, list);
} EXPORT_GUARD(0)
int MEK_TUR_IsClsHaveData(int32_t area, int32_t code, tagMEKTOURLEVELCOUNT** table) try {
  // A code without a level answers 0 even when the counts were filled in, so 0 alone does not mean
  // failure.
  return TUR_IsClsHaveData(area, code, table);
} EXPORT_GUARD(0)
