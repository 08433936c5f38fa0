// The POI module's MEK_ forwarders. A call whose body runs out of memory
// answers 0 (the area and category lists -1) with the module's memory error
// stored, so that a search cut short is not taken for one that found nothing.
#include <string>

#include "comm/guarded.h"
#include "comm/last_error.h"
#include "comm/paths.h"
#include "exportguard/export_guard.h"
#include "mapengine/mapengine_poi.h"
#include "modules/icon.h"
#include "modules/poi.h"
#include "poi/adarea.h"
#include "poi/area_file.h"
#include "poi/external.h"
#include "poi/keyword.h"
#include "poi/poi_state.h"
#include "poi/search.h"
#include "poi/user_data.h"

namespace {
// The area and category lists answer -1 when memory runs out, since their
// 0 already means "no entries": a caller building a tree from them would
// otherwise hand out the tree with that level missing.
constexpr int kListNoMemory = -1;
// The next-character and English word lists answer -2 instead: their -1
// already means "no list for this kind" (an area without a city part, a
// keyword in the other coding).
constexpr int kNextListNoMemory = -2;
}  // namespace

MEK_API int MEK_GetTextByIndex(const uint16_t* numbers, int count, char* out, int len) try {
  return static_cast<int>(POI_GetTextByIndex(numbers, count, out, len));
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, 0))

MEK_API int MEK_SetCurAdarea(int32_t code) try {
  return POI_SetCurAdarea(code);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, 0))

MEK_API int MEK_GetAdareaDataFlagEx(const char* folder, int which) try {
  std::string path;
  if (!folder || !COMM_BuildPath(&path, folder, {which == 0 ? "allidx.pdt" : "allpoi.pdt"})) return 0;
  return poi::DataFile::Open(path) ? 1 : 0;
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, 0))

MEK_API int MEK_GetAdareaInfoEx(int32_t code, tagMEKADAREA* out) try {
  return POI_GetAdareaInfoEx(code, out);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, 0))

MEK_API int MEK_GetAdareaInfoExChn(int32_t code, tagMEKADAREA* out) try {
  return POI_GetAdareaInfoExChn(code, out);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, 0))

MEK_API int MEK_GetAdareaInfo(int32_t code, const tagMEKADAREAITEM** out) try {
  if (out == nullptr) return 0;  // no list can be handed over: not a count
  constexpr int32_t kProvinceRaise = 100;
  const bool municipality = code == 110000 || code == 120000 || code == 310000 || code == 810000 || code == 820000;
  return POI_ListSubAreas(municipality ? code + kProvinceRaise : code, out);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, kListNoMemory))

MEK_API int MEK_GetHasDBAdareaList(tagMEKADAREAITEM* items, int capacity, int type) try {
  return POI_ListAdareasWithData(items, capacity, type);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, kListNoMemory))

MEK_API int MEK_GetCurAdareaInfoEx(tagMEKADAREA* out) try {
  return POI_GetCurAdareaInfoEx(out);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, 0))

MEK_API int MEK_GetAdareaCoordPoint(int32_t code, int32_t* x, int32_t* y) try {
  if (x == nullptr || y == nullptr) return 0;  // no point can be handed over
  return POI_GetAdareaCoordPoint(code, x, y);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, 0))

MEK_API int MEK_GetAdareaAddedInfo(int32_t code, int32_t* out) try {
  return POI_GetAdareaAddedInfo(code, out);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, 0))

MEK_API int MEK_GetAdareaPoiCount(int32_t code, int32_t category) try {
  return POI_GetAdareaPoiCount(code, category);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, 0))

MEK_API int32_t MEK_GetAdareaCodeByCtryCode(int32_t countryCode) try {
  return POI_GetAdareaCodeByCtryCode(countryCode);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, 0))

MEK_API int MEK_GetAdareaDataStatus(int32_t code, int32_t* value) try {
  if (value == nullptr) return 0;  // no status can be handed over
  return POI_GetAdareaDataStatus(code, value);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, 0))

MEK_API int MEK_SetAdareaDataStatus(int32_t code, int32_t status) try {
  return POI_SetAdareaDataStatus(code, status);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, 0))

MEK_API int MEK_GetPoiCategoryInfo(int32_t code, const tagMEKCATEGORYITEM** out) try {
  if (out == nullptr) return 0;  // no list can be handed over: not a count
  return POI_GetCategoryList(code / 100, out);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, kListNoMemory))

MEK_API int MEK_GetPoiCategoryStatus(int32_t code) try {
  return POI_GetCategoryStatus(code / 100);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, 0))

MEK_API int MEK_SetPoiCategoryStatus(int32_t code, int32_t status) try {
  return POI_SetCategoryStatus(code / 100, status);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, 0))

MEK_API int32_t MEK_ConvAdaCodeL2Ori(int32_t code) try { return POI_ConvAdaCodeL2Ori(code); } EXPORT_GUARD(0)

MEK_API int32_t MEK_ConvAdaCodeOri2L(int32_t code) try { return POI_ConvAdaCodeOri2L(code); } EXPORT_GUARD(0)

MEK_API int MEK_GetDataVerByAdaCode(int32_t code, tagMEKVERSION* version) try {
  return POI_GetDataVerByAdaCode(code, version);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, 0))

MEK_API int MEK_SearchPOI(tagMEKSEARCHCOND cond, MEKSearchResult result) try {
  return POI_SearchPOI(poi::RequestFromCondition(cond, result));
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, 0))

MEK_API int MEK_GetNearestPOI(tagMEKSEARCHCOND cond, tagMEKPOI* out) try {
  return POI_GetNearestPOI(poi::RequestFromCondition(cond, nullptr), out);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, 0))

MEK_API int32_t MEK_GetKeywordMatchInfo(int type, const char* name, const char* keyword, int32_t* mask) try {
  return POI_GetKeywordMatchInfo(type, name, keyword, mask);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, 0))

MEK_API int32_t MEK_GetNextCharSet(tagMEKSEARCHCOND cond, int32_t* count, const tagMEKNEXTCHAR** list) try {
  return POI_GetNextCharSet(poi::RequestFromCondition(cond, nullptr), count, list);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, kNextListNoMemory))

MEK_API int MEK_GetEnglishWordSet(tagMEKSEARCHCOND cond, int32_t* count, const tagMEKENGLISHWORD** list) try {
  return POI_GetEnglishWordSet(poi::RequestFromCondition(cond, nullptr), count, list);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, kNextListNoMemory))

MEK_API int MEK_SearchAdareaInfo(tagMEKSEARCHCOND cond, const tagMEKADAREAITEM** list) try {
  return POI_SearchAdareas(poi::RequestFromCondition(cond, nullptr), list);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, kListNoMemory))

MEK_API int32_t MEK_GetAdareaNextCharSet(tagMEKSEARCHCOND cond, int32_t* count, const tagMEKNEXTCHAR** list) try {
  return POI_AdareaNextCharSet(poi::RequestFromCondition(cond, nullptr), count, list);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, kNextListNoMemory))

MEK_API int MEK_ResetUserPoiPath(const char* path, int32_t, int32_t, int32_t) try {
  return POI_ResetUserData(path);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, 0))

MEK_API int MEK_GetUserDataVersion(tagMEKVERSION* version) try {
  return POI_GetUserVersion(version);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, 0))

MEK_API int MEK_GetPoiGateInfo(int32_t cityCode, int32_t poi, const tagMEKPOIGATE** table,
                               tagMEKPOIGATEPIC* picture) try {
  int32_t number = 0;
  const tagMEKPOIGATE* gates = nullptr;
  const int n = POI_GetPoiGateInfo(cityCode, poi, &gates, &number);
  uint8_t* blob = nullptr;
  uint32_t size = 0;
  if (n <= 0 || ICON_GetPoiGatePic(number, &blob, &size) <= 0 || !blob) return 0;
  // The icon store's copy goes back on every way out, and a picture parsed
  // from it unless the gates are handed over: memory running out halfway
  // through the labels leaves the caller nothing to free.
  struct Held {
    uint8_t* blob;
    tagMEKPOIGATEPIC* picture;
    bool handed = false;
    ~Held() {
      ICON_FreePicBuf(&blob);
      if (!handed) POI_FreePoiGatePicBuf(picture);
    }
  } held{blob, picture};
  POI_ParsePoiGatePic(blob, size, picture);
  if (table) *table = gates;
  held.handed = true;
  return n;
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, 0))

MEK_API int MEK_FreePoiGatePicBuf(tagMEKPOIGATEPIC* picture) try {
  return POI_FreePoiGatePicBuf(picture);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, 0))

MEK_API int MEK_GetRelationShipPoi(int32_t cityCode, int32_t poi, int32_t* count, const tagMEKRELATEDPOI** list) try {
  return POI_GetRelationShipPoi(cityCode, poi, count, list);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, 0))

MEK_API int MEK_GetSettAreaPoiInfo(int32_t cityCode, int32_t poi, tagMEKAREAMEMBER* out) try {
  return POI_GetSettAreaPoiInfo(cityCode, poi, out);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, 0))

MEK_API int MEK_GetSettAreaInsidePoi(int32_t cityCode, int32_t areaPoi, const tagMEKAREAMEMBER** list) try {
  return POI_GetSettAreaInsidePoi(cityCode, areaPoi, list);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, 0))
