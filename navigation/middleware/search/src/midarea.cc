// Administrative areas over the engine's area table.
#include "exportguard/export_guard.h"
#include "guidemid/midarea.h"

#include <cstring>

#include "guidemid/midcfg.h"
#include "guidemid/midsys.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_poi.h"
#include "mapengine/mapengine_view.h"
#include "guidemid/midtext_bounded.h"
#include "search_results.h"

using namespace midsearch;

namespace {

// Answers the host's questions about administrative areas from the engine's table: area trees,
// names and status of one code, the code at a point, and a keyword search. Lists from the engine
// are copied into memory owned here and handed out through two static slots, one for area trees
// and one for search results. A new request frees the slot's old content first, so a list is valid
// only until the next request of its sort or the clean-up. The area set by the host is also kept
// here and goes before the engine's own current area.
constexpr int kLevels = 3;
constexpr int kProvinceRoom = 35;
constexpr int kCityRoom = 370;
constexpr int kProvincesWithData = 2;
constexpr int kCitiesWithData = 3;
constexpr int32_t kProvinceDivisor = 10000;
constexpr int32_t kProvinceUnit = 1000;
constexpr int32_t kCityUnit = 100;
constexpr int32_t kUnsetPoint = -1;
constexpr int kNoCurrentArea = 13;
// The engine's area lists take every area while this parameter is 5, and
// go back to the areas with data at 6.
constexpr uint32_t kAreaListParam = 74;
constexpr intptr_t kAllAreas = 5;
constexpr intptr_t kAreasWithData = 6;

// While this holds kMidNoCurrentArea, the current area is asked from the engine at each request.
int32_t g_currentArea = kMidNoCurrentArea;
tagQADAREALIST g_areas{0, nullptr};
tagQADAREAINFOLIST g_found{0, nullptr};

void FreeAreas(tagQADAREA* areas, int32_t count) {
  if (areas == nullptr) return;
  // Children go before the array that holds their pointers. Entries not yet expanded are zero from
  // the calloc, so a half-built tree can be freed too.
  for (int32_t i = 0; i < count; ++i) FreeAreas(areas[i].subs, areas[i].subCount);
  MidSys_Free(areas);
}

void FreeAreaList() {
  FreeAreas(g_areas.items, g_areas.count);
  // The slot is emptied at once, so a second call or a failed request finds nothing to free again.
  g_areas = {0, nullptr};
}

void FillArea(const tagMEKADAREAITEM& item, tagQADAREA* area) {
  area->code = item.code;
  CopyBoundedGbkText(area->name, sizeof area->name, item.name, sizeof item.name);
  CopyBoundedText(area->secondText, sizeof area->secondText, item.initials, sizeof item.initials);
}

// The areas below `parent`, `levels` deep, into *out (null when none). The
// engine's list is valid only until its next call, so each level is copied
// before its children are asked for. An entry that stands for the parent
// itself is not expanded again.
int BuildLevel(int32_t parent, int levels, tagQADAREA** out, int32_t* count) {
  *out = nullptr;
  *count = 0;
  const tagMEKADAREAITEM* items = nullptr;
  const int n = MEK_GetAdareaInfo(parent, &items);
  if (n < 0) return kNoMemory;  // the engine ran out: not a level without areas
  if (n == 0 || items == nullptr) return kOk;
  // Zeroed memory matters here: an entry without children keeps a null list and a count of 0.
  auto* areas = static_cast<tagQADAREA*>(MidSys_Calloc(n, sizeof(tagQADAREA)));
  if (areas == nullptr) return kNoMemory;
  for (int i = 0; i < n; ++i) FillArea(items[i], &areas[i]);
  // From three levels the recursion goes 3, 2, 1, and at 1 the entries are filled but not
  // expanded.
  for (int i = 0; i < n && levels > 1; ++i) {
    if (areas[i].code == parent) continue;
    if (BuildLevel(areas[i].code, levels - 1, &areas[i].subs, &areas[i].subCount) != kOk) {
      FreeAreas(areas, n);
      return kNoMemory;
    }
  }
  *out = areas;
  *count = n;
  return kOk;
}

void ClearInfo(tagQADAREAINFOEX* info, int32_t code) {
  // The record is cleared first, so a lookup that fails later leaves only the code in it and no
  // values of an earlier call.
  std::memset(info, 0, sizeof *info);
  info->code = code;
}

}  // namespace

int QZMID_GetAdareaList(int code, tagQADAREALIST** list) try {
  if (list == nullptr) return kBadArgument;
  // The old tree goes before the new one is built, so pointers from an earlier call are dead even
  // when this call fails.
  FreeAreaList();
  const int built = BuildLevel(code, kLevels, &g_areas.items, &g_areas.count);
  if (built != kOk) return built;
  if (g_areas.count == 0) return kNothing;
  *list = &g_areas;
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_GetAllAdareaList(int code, tagQADAREALIST** list) try {
  if (list == nullptr) return kBadArgument;
  MEK_SetParam(kAreaListParam, kAllAreas);
  // The result is held back until the parameter is restored, whether or not the list could be
  // built. The list itself is a copy and is not affected by the change back.
  const int result = QZMID_GetAdareaList(code, list);
  MEK_SetParam(kAreaListParam, kAreasWithData);
  return result;
} EXPORT_GUARD(kNoMemory)

int QZMID_GetAdareaWithDataList(int, tagQADAREALIST** list) try {
  if (list == nullptr) return kBadArgument;
  FreeAreaList();
  tagMEKADAREAITEM provinces[kProvinceRoom] = {};
  // The engine writes into the array given here, unlike MEK_GetAdareaInfo, so this list stays
  // usable across the next engine call.
  const int provinceCount = MEK_GetHasDBAdareaList(provinces, kProvinceRoom, kProvincesWithData);
  if (provinceCount < 0) return kNoMemory;
  if (provinceCount == 0) return kNothing;
  auto* cities = static_cast<tagMEKADAREAITEM*>(MidSys_Calloc(kCityRoom, sizeof(tagMEKADAREAITEM)));
  auto* areas = static_cast<tagQADAREA*>(MidSys_Calloc(provinceCount, sizeof(tagQADAREA)));
  if (cities == nullptr || areas == nullptr) {
    MidSys_Free(cities);
    MidSys_Free(areas);
    return kNoMemory;
  }
  const int cityCount = MEK_GetHasDBAdareaList(cities, kCityRoom, kCitiesWithData);
  int result = cityCount < 0 ? kNoMemory : kOk;  // not provinces without cities
  for (int p = 0; p < provinceCount && result == kOk; ++p) {
    FillArea(provinces[p], &areas[p]);
    int children = 0;
    // City and province belong together when their codes agree above the last four digits: 440300
    // and 440000 both give 44. The cities are counted first so that the child array gets its exact
    // size.
    for (int c = 0; c < cityCount; ++c) children += cities[c].code / kProvinceDivisor == provinces[p].code / kProvinceDivisor;
    if (children == 0) continue;
    areas[p].subs = static_cast<tagQADAREA*>(MidSys_Calloc(children, sizeof(tagQADAREA)));
    if (areas[p].subs == nullptr) {
      result = kNoMemory;
      break;
    }
    for (int c = 0; c < cityCount; ++c) {
      if (cities[c].code / kProvinceDivisor == provinces[p].code / kProvinceDivisor) {
        // subCount is the write index as well as the count, and ends equal to the number counted
        // above.
        FillArea(cities[c], &areas[p].subs[areas[p].subCount++]);
      }
    }
  }
  MidSys_Free(cities);
  if (result != kOk) {
    // Provinces not reached yet are still zero, so freeing the whole array releases just the city
    // lists already made.
    FreeAreas(areas, provinceCount);
    return result;
  }
  g_areas = {provinceCount, areas};
  *list = &g_areas;
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_GetAdareaInfoEx(int code, tagQADAREAINFOEX* info) try {
  if (info == nullptr || code < 0) return kBadArgument;
  ClearInfo(info, code);
  tagMEKADAREA names{};
  if (MEK_GetAdareaInfoEx(code, &names) != 1) return kNothing;
  CopyBoundedGbkText(info->provinceName, sizeof info->provinceName, names.province, sizeof names.province);
  CopyBoundedGbkText(info->cityName, sizeof info->cityName, names.city, sizeof names.city);
  CopyBoundedGbkText(info->districtName, sizeof info->districtName, names.district, sizeof names.district);
  int32_t added[4] = {};
  // Only the second of the four values is kept; without an answer the field stays 0.
  if (MEK_GetAdareaAddedInfo(code, added) == 1) info->addedInfo = added[1];
  MEK_GetAdareaCoordPoint(code, &info->x, &info->y);
  int32_t value = 0;
  info->dataStatus = MEK_GetAdareaDataStatus(code, &value);
  info->statusPresent = 1;
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_GetAdareaInfoExChn(int code, tagQADAREAINFOEX* info) try {
  if (info == nullptr || code < 0) return kBadArgument;
  ClearInfo(info, code);
  tagMEKADAREA names{};
  // Unlike QZMID_GetAdareaInfoEx, missing names do not end the call: a code that has only a data
  // status still succeeds, with empty names.
  const bool named = MEK_GetAdareaInfoExChn(code, &names) == 1;
  if (named) {
    CopyBoundedGbkText(info->provinceName, sizeof info->provinceName, names.province, sizeof names.province);
    CopyBoundedGbkText(info->cityName, sizeof info->cityName, names.city, sizeof names.city);
    CopyBoundedGbkText(info->districtName, sizeof info->districtName, names.district, sizeof names.district);
  }
  int32_t value = 0;
  info->dataStatus = MEK_GetAdareaDataStatus(code, &value);  // 0 also when the engine has no record
  info->statusPresent = info->dataStatus != 0;
  return named || info->statusPresent ? kOk : kNothing;
} EXPORT_GUARD(kNoMemory)

int QZMID_GetCurAdarea(tagQADAREAINFOEX* info) try {
  if (info == nullptr) return kBadArgument;
  int32_t code = g_currentArea;
  // An area set by the host wins. Otherwise the engine's current area is used, and when it has
  // none the caller's record is left untouched.
  if (code == kMidNoCurrentArea) {
    tagMEKADAREA current{};
    if (MEK_GetCurAdareaInfoEx(&current) != 1) return kNoCurrentArea;
    code = current.code;
  }
  return QZMID_GetAdareaInfoEx(code, info);
} EXPORT_GUARD(kNoMemory)

int QZMID_GetAdminCode(const tagQADMINCODEREQUEST* request, int* code) try {
  if (request == nullptr || code == nullptr) return kBadArgument;
  *code = 0;
  if (request->kind == 1) {
    int32_t x = request->x;
    int32_t y = request->y;
    tagMEKMAPOBJECT* mainMap = MEK_GetMainMapObject();
    // One unset coordinate is enough to replace both by the map's centre, so a point is never
    // mixed from two sources. Without a main map the request's values go to the engine as they
    // are.
    if (mainMap != nullptr && (x == kUnsetPoint || y == kUnsetPoint)) {
      tagMEKMAPINFO centre{};
      MEK_GetMapInfo(&centre, mainMap);
      x = centre.centerX;
      y = centre.centerY;
    }
    *code = MEK_GetAdmincode(x, y);
    if (*code != 0) return kOk;
    *code = MEK_GetAdmincodeEx(x, y, MidCfg_GetDataPath());
    // The lookup with the data path is tried only when the first gives 0.
    return *code != 0 ? kOk : kNothing;
  }
  if (request->kind == 0) {
    *code = MEK_GetAdareaCodeByCtryCode(request->x);
    return *code != 0 ? kOk : kNothing;
  }
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_ConvAdaCode(int* local, int* raw, int direction) try {
  if (local == nullptr || raw == nullptr) return kBadArgument;
  // Direction 1 reads local and writes raw; every other value goes the opposite way.
  if (direction == 1) {
    *raw = MEK_ConvAdaCodeL2Ori(*local);
  } else {
    *local = MEK_ConvAdaCodeOri2L(*raw);
  }
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_SetCurAdarea(int type, int code) try {
  g_currentArea = code;
  // Type 3 takes only code 0. Type 1 refuses multiples of 1000, such as 110000, and type 2
  // multiples of 100 that are not multiples of 1000, such as 110100; 110101 passes under both.
  const bool refused = (type == 3 && code != 0) || (type == 1 && code % kProvinceUnit == 0) ||
                       (type == 2 && code % kCityUnit == 0 && code % kProvinceUnit != 0);
  if (refused) return kBadArgument;
  return MEK_SetCurAdarea(code) == 1 ? kOk : kEngineFailed;
} EXPORT_GUARD(kNoMemory)

int QZMID_SetAdareaDataStatus(int code, int flag) try {
  return MEK_SetAdareaDataStatus(code, flag) == 1 ? kOk : kEngineFailed;
} EXPORT_GUARD(kNoMemory)

int QZMID_IsGlobalDataAvailable(const char* name, int* flag) try {
  if (flag == nullptr) return kBadArgument;
  *flag = MEK_GetNaviDataStatus(name) == -1 ? 1 : 0;
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_GetAdareaDirList(const char* path, int value, tagQDATADIRINFO* items, int limit, int* count) try {
  if (path == nullptr || items == nullptr || count == nullptr || limit < 0) return kBadArgument;
  static_assert(sizeof(tagQDATADIRINFO) == sizeof(tagMEKAREADIR), "the folder entries are exchanged whole");
  // At least one entry is allocated, so a null result means lack of memory even for a limit of 0.
  auto* dirs = static_cast<tagMEKAREADIR*>(MidSys_Calloc(limit > 0 ? limit : 1, sizeof(tagMEKAREADIR)));
  if (dirs == nullptr) return kNoMemory;
  const int n = MEK_DAT_GetAdareaDirList(path, value, dirs, limit);
  *count = n > 0 ? n : 0;
  for (int i = 0; i < *count; ++i) {
    items[i].first = dirs[i].kind;
    items[i].second = dirs[i].flag;
    CopyBoundedText(items[i].text, sizeof items[i].text, dirs[i].path, sizeof dirs[i].path);
  }
  MidSys_Free(dirs);
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_SearchAdareaInfo(const tagQSEARCHCONDITION* condition, tagQADAREAINFOLIST** list) try {
  if (condition == nullptr || list == nullptr) return kBadArgument;
  static constexpr int32_t kEngineKindOfType[] = {7, 1, 3, 4, 5, 9, 7};
  const int32_t type = condition->searchType;
  char keyword[kKeywordLimit + 1] = {};
  CopyBoundedGbkText(keyword, sizeof keyword, condition->keyword, sizeof condition->keyword);
  tagMEKSEARCHCOND engine{};
  // The search type picks the engine's kind from the table: type 2 gives 3, and a type outside 0-6
  // gives 7, the same as type 0.
  engine.kind = type >= 0 && type < 7 ? kEngineKindOfType[type] : 7;
  engine.keyword = keyword;
  // The slot is emptied before the search, so an earlier result is gone even when nothing is found
  // now.
  MidSys_Free(g_found.items);
  g_found = {0, nullptr};
  const tagMEKADAREAITEM* found = nullptr;
  const int n = MEK_SearchAdareaInfo(engine, &found);
  if (n < 0) return kNoMemory;
  if (n == 0 || found == nullptr) return kNothing;
  // One entry more than found is allocated; it stays zero and is not part of the count.
  auto* items = static_cast<tagQADAREAINFO*>(MidSys_Calloc(n + 1, sizeof(tagQADAREAINFO)));
  if (items == nullptr) return kNoMemory;
  for (int i = 0; i < n; ++i) {
    items[i].code = found[i].code;
    CopyBoundedGbkText(items[i].name, 129, found[i].name, sizeof found[i].name);
  }
  g_found = {n, items};
  *list = &g_found;
  return kOk;
} EXPORT_GUARD(kNoMemory)

int32_t MidArea_GetCurrent(void) { return g_currentArea; }

int32_t MidArea_GetSearchCode(void) {
  if (g_currentArea != kMidNoCurrentArea) return g_currentArea;
  // The last two digits are dropped by integer division: 110105 / 100 * 100 = 110100. An area set
  // by the host is returned above without this rounding.
  return MEK_GetAdmincode(kUnsetPoint, kUnsetPoint) / kCityUnit * kCityUnit;
}

// Each slot is reset after its memory is freed, so the clean-up may run again. The area set by the
// host is not memory and keeps its value.
void MidArea_Cleanup(void) {
  FreeAreaList();
  MidArea_FreeCandidates();
  MidSys_Free(g_found.items);
  g_found = {0, nullptr};
}
