// The car information for the host: position, heading, picture index and the
// name of the road the car is on. The name comes from the guidance while it
// runs, else from the matched road (kept while the car stays on it and the
// language stays), the nearest road, the administrative area, and last from
// the phrase for an unknown place.
#include <cstdio>
#include <cstring>

#include "exportguard/export_guard.h"
#include "guidemid/midguide_services.h"
#include "guidemid/midjourney_services.h"
#include "guidemid/midloc_fix.h"
#include "guidemid/midtext_bounded.h"
#include "guidemid/midtext_phrases.h"
#include "guidemid/midview.h"
#include "guidemid/midview_car.h"
#include "guidemid/midview_carinfo.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_loc.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_poi.h"
#include "view_params.h"

using namespace viewparams;

namespace {

// Fills the host's car record, trying the sources of a road name in turn, and answers related
// questions about roads and lanes. QZMID_GetCarInfo writes the car's place into the record first;
// a Lookup then finds the name through WithFix, WithoutFix or AreaName. These paths share g_cache,
// the last record with its language and the road and area codes, so that a name can be reused
// without a new query. A name from the guidance goes straight to the host and leaves the cache
// alone. MidView_ResetCarInfoState empties the cache.
constexpr uint32_t kEngineGuidance = 18;
constexpr uint32_t kEngineLanguage = 34;
constexpr int32_t kValidFix = 1;
constexpr int32_t kRoadNameSize = 128;
constexpr int32_t kNearbyMetres = 500;
constexpr int32_t kNearbyRoads = 4;
constexpr int32_t kUnknownPlacePhrase = 29;

struct CarInfoCache {
  tagQCARINFO last;
  int32_t roadId;
  int32_t language;
  int32_t areaCode;  // -1 after the phrase was used
};
CarInfoCache g_cache;

// Copies a GBK text into a name field of `size` bytes, cut where a character
// ends and terminated.
void CopyName(char* field, size_t size, const char* text) {
  if (text == nullptr) text = "";
  CopyBoundedGbkText(field, size, text, std::strlen(text) + 1);
}

struct Lookup {
  tagQCARINFO& info;
  int32_t language;

  int Finish() {
    g_cache.language = language;
    g_cache.last = info;
    return kDone;
  }
  // Copies the kept name into the new record, then keeps that record. The order matters: storing
  // info first would overwrite the kept name with the new record's empty one. Language, road id
  // and area code stay as they were.
  int UseCachedName() {
    CopyName(info.roadName, sizeof info.roadName, g_cache.last.roadName);
    g_cache.last = info;
    return kDone;
  }
  bool CachedNameUsable() const { return g_cache.last.roadName[0] != 0 && language == g_cache.language; }
  // Compares exactly, so a move by one coordinate unit already counts as another place.
  bool AtCachedPlace() const { return info.x == g_cache.last.x && info.y == g_cache.last.y; }

  // The road's own name; true when the engine had one.
  bool NameOfRoad(int32_t roadId) {
    char name[kRoadNameSize] = {};
    // Set before the name is known, so a failed lookup leaves this id in the record; WithFix
    // clears it when neither road had a name.
    info.roadId = roadId;
    if (MEK_GetCurRoadName(name, sizeof name, roadId) == 0 || name[0] == 0) return false;
    CopyName(info.roadName, sizeof info.roadName, name);
    g_cache.roadId = roadId;
    return true;
  }
  bool NameOfNearestRoad() {
    tagMEKBINDROAD* roads = nullptr;
    if (MEK_GetNearestRoadEx(kNearbyMetres, &roads, info.x, info.y, kNearbyRoads) <= 0 || roads == nullptr) {
      return false;
    }
    CopyName(info.roadName, sizeof info.roadName, roads[0].name);
    return true;
  }

  // The same area code and language as last time reuse the kept name. Otherwise the engine is
  // asked, and the province stands in when the city is empty. When no name comes out of this, the
  // phrase is used.
  int AreaName() {
    const int32_t code = MEK_GetAdmincode(info.x, info.y);
    if (code == g_cache.areaCode && language == g_cache.language) {
      if (g_cache.last.roadName[0] != 0) return UseCachedName();
    } else {
      tagMEKADAREA area{};
      if (MEK_GetAdareaInfoEx(code, &area) > 0) {
        CopyName(info.roadName, sizeof info.roadName, area.city[0] != 0 ? area.city : area.province);
        if (info.roadName[0] != 0) {
          g_cache.roadId = 0;
          g_cache.areaCode = code;
          return Finish();
        }
      }
    }
    CopyName(info.roadName, sizeof info.roadName, MidText_GetPhraseFor(language, kUnknownPlacePhrase));
    // With the area code dropped, a later lookup that gets any other code asks the engine again.
    g_cache.areaCode = kNone;
    g_cache.roadId = 0;
    g_cache.last.x = info.x;
    g_cache.last.y = info.y;
    return kDone;
  }

  // Tries the road held in the cache, the matched road, the previous one, then the surroundings.
  // If road 7 has no name and the previous road 5 has one, the record and the cache both get id 5,
  // so the next call on road 7 misses the shortcut and asks for 7 and 5 again.
  int WithFix() {
    tagMEKLOCINFO location{};
    MEK_LOC_GetLocInfo(&location);
    if (location.roadKey == g_cache.roadId && location.roadKey != 0 && language == g_cache.language) {
      if (g_cache.last.roadName[0] == 0) return AreaName();
      info.roadId = g_cache.roadId;
      return UseCachedName();
    }
    if (location.roadKey != 0 && NameOfRoad(location.roadKey)) return Finish();
    if (location.previousRoadKey != 0 && NameOfRoad(location.previousRoadKey)) return Finish();
    // The matched roads gave no name: a name found otherwise is not theirs, so no road id goes with it.
    info.roadId = 0;
    if (AtCachedPlace() && CachedNameUsable()) return UseCachedName();
    return NameOfNearestRoad() ? Finish() : AreaName();
  }

  int WithoutFix() {
    // The order of the tests spares the engine a search: at the same place in the same language
    // NameOfNearestRoad is not called at all.
    if ((AtCachedPlace() && language == g_cache.language) || !NameOfNearestRoad()) {
      return g_cache.last.roadName[0] != 0 ? UseCachedName() : AreaName();
    }
    return Finish();
  }
};

}  // namespace

extern "C" {

int QZMID_GetCarInfo(tagQCARINFO* info) try {
  if (info == nullptr || MidView_Current() == nullptr) return kNoResult;
  std::memset(info, 0, sizeof *info);
  MidCarPosition car{};
  MidView_GetCarPosition(nullptr, &car);
  // The place must be in the record before the lookup runs, since the cache test, the nearest road
  // and the area code all work from info.x and info.y.
  info->x = car.x;
  info->y = car.y;
  info->direction = car.heading;
  info->second = int16_t(car.carPicture);

  tagQGPSINFO gps{};
  QZMID_GetGpsInfo(&gps);
  Lookup lookup{*info, int32_t(MEK_GetParam(kEngineLanguage))};
  if (MEK_GetParam(kEngineGuidance) >= 1) {
    const char* guided = MidGuide_GetCurrentRoadName();
    if (guided == nullptr || guided[0] == 0) return lookup.AreaName();
    CopyName(info->roadName, sizeof info->roadName, guided);
    return kDone;
  }
  return gps.valid == kValidFix ? lookup.WithFix() : lookup.WithoutFix();
} EXPORT_GUARD(kNoResult)

int QZMID_GetCarInfoEx(tagQCARINFOEX* info) try {
  if (info == nullptr) return kNoResult;
  // The result is held back, not tested: the flag and the distance are filled in even when there
  // is no car information. A failed distance replaces it with kEngineFailed.
  const int result = QZMID_GetCarInfo(&info->car);
  tagMEKLOCINFO location{};
  MEK_LOC_GetLocInfo(&location);
  info->flag = location.matched;
  if (MEK_CalDistByCarInfo(location.x, location.y, location.roadKey, location.heading / 100, &info->value) <= 0) {
    return kEngineFailed;
  }
  return result;
} EXPORT_GUARD(kEngineFailed)

int QZMID_GetRoadInfo(tagQPOI* poi, int x, int y, int value) try {
  if (poi == nullptr || x <= 0 || y <= 0) return kBadArgument;
  tagMEKBINDROAD* roads = nullptr;
  // The host's record is cleared only after this succeeds, so a failed query leaves it untouched.
  if (MEK_GetBindRoad(&roads, x, y, value) <= 0 || roads == nullptr) return kNoResult;
  const tagMEKBINDROAD& road = roads[0];
  std::memset(poi, 0, sizeof *poi);
  poi->x = road.nearestX;
  poi->y = road.nearestY;
  poi->field4 = road.distance;
  poi->field8 = road.chinaRoadId;
  CopyName(poi->firstText, sizeof poi->firstText, road.name);
  return kDone;
} EXPORT_GUARD(kNoResult)

int QZMID_GetCarParallelRoads(tagQPARALLELROAD** roads, int* count, int first, int second) try {
  MidViewState* view = MidView_Current();
  if (roads == nullptr || count == nullptr) return kBadArgument;
  if (view == nullptr) return kNoResult;
  tagMEKPARALLELROAD found[kMidParallelRoads] = {};
  const int n = MEK_LOC_GetParallelRoad(found, kMidParallelRoads);
  if (n <= 0) return kNoResult;
  const int kept = n < kMidParallelRoads ? n : kMidParallelRoads;  // the engine's count, held to the list
  for (int i = 0; i < kept; ++i) {
    // The list lives in the view record and the host gets a pointer to it, so the next successful
    // call overwrites what an earlier one returned.
    view->host.parallelRoads[i].roadId = found[i].key;
    CopyName(view->host.parallelRoads[i].roadName, sizeof view->host.parallelRoads[i].roadName, found[i].name);
  }
  *roads = view->host.parallelRoads;
  *count = kept;
  MidJourney_ClearStartPoint();
  return kDone;
} EXPORT_GUARD(kNoResult)

int QZMID_GetCarLanes(char* destination, int length) try {
  if (destination == nullptr || length < 1) return kBadArgument;
  const MidViewState* view = MidView_Current();
  if (view == nullptr || view->zoomViewShown == 0 || view->zoomObject.signText == nullptr) return kNoResult;
  const char* lanes = view->zoomObject.signText;  // the junction view's lane codes, ASCII
  CopyBoundedText(destination, size_t(length), lanes, std::strlen(lanes) + 1);
  return kDone;
} EXPORT_GUARD(kNoResult)

void MidView_ResetCarInfoState(void) {
  // Needed as well as the image release: without it a name kept from before the reset could still
  // match by road id, area or place.
  g_cache = CarInfoCache{};
  MidView_ReleaseCarImages();
}

}  // extern "C"
