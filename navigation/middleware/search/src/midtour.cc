// The travel guide service.
#include "exportguard/export_guard.h"
#include "guidemid/midtour.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "guidemid/midtext_bounded.h"
#include "guidemid/midsys.h"
#include "guidemid/midview_services.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_tur.h"
#include "search_results.h"

using namespace midsearch;

namespace {

// Answers the bridge's travel guide calls from the engine's tour functions. List, search and
// description requests copy what the engine returns into one shared TourState and hand out a
// pointer to that copy, good until the same request runs again or MidTour_Cleanup is called. For
// sights and routes a search must come first: the ids it gives out are positions in the kept
// copies, and the description and picture calls look them up there. A picture is the exception: it
// belongs to the caller and goes back through QZMID_FreePicture.
constexpr int32_t kLastResolution = 2;
// The top byte of an id says which kept list it points into: 0 the sight search, 1 a route, 2 a
// sight on a route.
constexpr int32_t kSearchList = 0;
constexpr int32_t kRouteTag = 1;
constexpr int32_t kRouteSightTag = 2;
constexpr uint32_t kIndexMask = 0xfff;
constexpr int32_t kClassesTaken = 20;
constexpr int32_t kIntroArea = 0;
constexpr int32_t kIntroSight = 1;
constexpr int32_t kIntroRoute = 2;
constexpr int32_t kSightDetail = 0;
constexpr int32_t kRouteDetail = 1;
constexpr int32_t kIntroSlots = 10;
constexpr int32_t kWholeProvince = 10000;

// The engine's sights and routes of the last search, copied: the engine's
// own lists change with its next request.
struct TourRouteCopy {
  tagMEKTOURROUTE route;
  std::vector<tagMEKTOURSIGHT> sights;
};

// The areas, levels, classes and intro texts own MidSys memory and must go through the Free
// functions below. poiList and routeList own nothing: they point into pois and routeEntries, and
// the route entries point on into routePois, so whoever clears a vector must reset its list too.
struct TourState {
  tagQADAREALIST areas{0, nullptr};
  tagQPOICATEGORYLIST levels{0, nullptr};
  tagQPOICATEGORYLIST classes{0, nullptr};
  std::vector<tagMEKTOURSIGHT> sights;
  std::vector<tagQTOURPOI> pois;
  tagQTOURPOILIST poiList{0, nullptr};
  std::vector<TourRouteCopy> routes;
  std::vector<std::vector<tagQTOURPOI>> routePois;
  std::vector<tagQTOURROUTE> routeEntries;
  tagQTOURROUTELIST routeList{0, nullptr};
  tagQTOURINTRO intro{};
};
TourState& Tour() {
  static TourState state;
  return state;
}

void FreeTourAreas(tagQADAREALIST* list) {
  for (int32_t i = 0; i < list->count; ++i) MidSys_Free(list->items[i].subs);
  MidSys_Free(list->items);
  *list = {0, nullptr};
}

void FreeTourCategories(tagQPOICATEGORYLIST* list) {
  for (int32_t i = 0; i < list->count; ++i) MidSys_Free(list->items[i].subs);
  MidSys_Free(list->items);
  *list = {0, nullptr};
}

void FreeIntro() {
  for (char*& text : Tour().intro.texts) {
    MidSys_Free(text);
    text = nullptr;
  }
}

// The areas below code into a new array (*out null when none); false when
// memory ran out, so that a list is never handed out with a level missing.
bool AreasBelow(int32_t code, tagQADAREA** out, int32_t* count) {
  tagMEKTOURADMIN* admins = nullptr;
  const int n = MEK_TUR_GetSubAdmin(code, &admins);
  *out = nullptr;
  *count = 0;
  if (n < 0) return false;  // the engine ran out: not an area without parts
  if (n == 0 || admins == nullptr) return true;
  std::vector<tagMEKTOURADMIN> copied(admins, admins + n);  // the next request reuses the engine's list
  auto* areas = static_cast<tagQADAREA*>(MidSys_Calloc(n, sizeof(tagQADAREA)));
  if (areas == nullptr) return false;
  for (int i = 0; i < n; ++i) {
    areas[i].code = copied[static_cast<size_t>(i)].code;
    CopyBoundedGbkText(areas[i].name, copied[static_cast<size_t>(i)].name);
    CopyBoundedText(areas[i].secondText, copied[static_cast<size_t>(i)].initials);
  }
  *out = areas;
  *count = n;
  return true;
}

tagQPOICATEGORY* TourCategories(const tagMEKTOURCLASS* classes, int n) {
  auto* items = static_cast<tagQPOICATEGORY*>(MidSys_Calloc(n, sizeof(tagQPOICATEGORY)));
  if (items == nullptr) return nullptr;
  for (int i = 0; i < n; ++i) {
    items[i].code = classes[i].code;
    CopyBoundedGbkText(items[i].name, sizeof items[i].name, classes[i].name, sizeof classes[i].name);
  }
  return items;
}

// Splits the bridge's combined class codes into the engine's group and class numbers. The keyword
// buffer is the caller's because the result points into it, so it has to outlive the engine call.
tagMEKTOURSEARCH EngineCondition(const tagQTOURCONDITION& from, char (&keyword)[kKeywordLimit + 1]) {
  tagMEKTOURSEARCH to{};
  // Only the first code picks the group: 305 gives 305 / 100 * 100 = 300. A first code below 100
  // gives 0, and then no class or level filter is set.
  const int32_t cls = from.classCodes[0] / 100 * 100;
  if (cls >= 1) {
    to.code = static_cast<int16_t>(cls);
    for (int32_t i = 0; i < kClassesTaken; ++i) {
      // The remainder is the class inside the group: 305 adds 5, a bare 300 adds nothing. The
      // counts grow only for entries taken, so both arrays stay packed.
      if (from.classCodes[i] % 100 > 0) to.classes[to.classCount++] = static_cast<uint8_t>(from.classCodes[i] % 100);
      if (from.levels[i] >= 1 && from.levels[i] <= 127) to.subClasses[to.subClassCount++] = from.levels[i];
    }
  }
  to.areaCode = from.values[0];
  to.radius = from.values[1];
  to.x = from.values[2];
  to.y = from.values[3];
  CopyBoundedGbkText(keyword, from.keyword);
  to.keyword = keyword[0] != '\0' ? keyword : nullptr;
  return to;
}

// Turns an end coordinate into its distance from the start. An end of 0 counts as not given: 5300
// with a start of 5000 gives 300, but 0 gives 0 and not -5000.
int16_t Extent(uint32_t end, int32_t start) {
  return end == 0 ? 0 : static_cast<int16_t>(static_cast<int32_t>(end) - start);
}

tagQTOURPOI PoiEntry(const tagMEKTOURSIGHT& sight, int32_t id, int32_t carX, int32_t carY) {
  tagQTOURPOI poi{};
  poi.id = id;
  // Joins what EngineCondition splits: class 3 with sub-class 5 becomes 305.
  poi.classCode = static_cast<int16_t>(sight.cls * 100 + sight.subClass);
  poi.level = sight.level;
  poi.areaCode = sight.areaCode;
  poi.x = sight.x;
  poi.y = sight.y;
  poi.extentX = Extent(sight.third, sight.x);
  poi.extentY = Extent(sight.fourth, sight.y);
  CopyBoundedGbkText(poi.name, sizeof poi.name, sight.name, sizeof sight.name);
  poi.distance = MEK_CalcDistance(carX, carY, sight.x, sight.y);
  return poi;
}

void CarPosition(int32_t* x, int32_t* y) {
  int32_t heading = 0, extra = 0;
  MidView_GetSavedCar(x, y, &heading, &extra);
}

// The engine sight an id names: in the last search (top byte 0) or in a
// tour route (2); null for another top byte or an index outside the list.
const tagMEKTOURSIGHT* SightOf(int32_t id) {
  const TourState& s = Tour();
  const auto index = static_cast<size_t>(static_cast<uint32_t>(id) & kIndexMask);
  const int32_t tag = static_cast<int32_t>(static_cast<uint32_t>(id) >> 24);
  if (tag == kSearchList) return index < s.sights.size() ? &s.sights[index] : nullptr;
  if (tag != kRouteSightTag) return nullptr;
  // For 0x02003005 the tag is 2, the route is 3 and the index is 5.
  const auto route = static_cast<size_t>((static_cast<uint32_t>(id) >> 12) & 0xff);
  if (route >= s.routes.size() || index >= s.routes[route].sights.size()) return nullptr;
  return &s.routes[route].sights[index];
}

// Lets a caller tell an id of another kind, such as a route's own (tag 1), from a sight id whose
// index is outside the list; SightOf gives null for both.
bool KnownTag(int32_t id) {
  const int32_t tag = static_cast<int32_t>(static_cast<uint32_t>(id) >> 24);
  return tag == kSearchList || tag == kRouteSightTag;
}

// The slot each piece of a description goes to, by what is introduced.
const std::vector<int32_t>& SlotsOf(int32_t kind, int32_t id) {
  // Entry i of a table is the slot for piece i of the text. With kSight the second piece goes to
  // slot 6, and pieces beyond the table's end are dropped.
  static const std::vector<int32_t> kProvince = {0};
  static const std::vector<int32_t> kArea = {1, 2, 3, 4, 5, 0};
  static const std::vector<int32_t> kSight = {1, 6, 5, 7, 8, 9, 0};
  static const std::vector<int32_t> kRoute = {0, 4};
  // A multiple of 10000 takes one piece only: 440000 uses kProvince, while 440300 (remainder 300)
  // uses kArea.
  if (kind == kIntroArea) return id % kWholeProvince == 0 ? kProvince : kArea;
  return kind == kIntroSight ? kSight : kRoute;
}

}  // namespace

int QZMID_GetTDataVersion(int, tagMEKVERSION* version) try {
  if (version == nullptr) return kBadArgument;
  return MEK_TUR_GetTDataVer(nullptr, 0, version) == 1 ? kOk : kNothing;
} EXPORT_GUARD(kNoMemory)

int QZMID_SetTDataPath(const char* path, int kind, int value1, int value2) try {
  if (path != nullptr && kind > kLastResolution) return kBadArgument;
  return MEK_TUR_SetDataPath(path, kind, value1, value2) == 1 ? kOk : kEngineFailed;
} EXPORT_GUARD(kNoMemory)

int QZMID_GetTAdareaList(int code, tagQADAREALIST** list) try {
  if (list == nullptr) return kBadArgument;
  TourState& s = Tour();
  // The list from the previous call ends here, before the engine is asked, so the host must not go
  // on using it even when this call fails.
  FreeTourAreas(&s.areas);
  int32_t count = 0;
  tagQADAREA* areas = nullptr;
  if (!AreasBelow(code, &areas, &count)) return kNoMemory;
  if (areas == nullptr) return kNothing;
  // The state takes the array before the sub-lists are filled, so FreeTourAreas can release
  // whatever was built when a later area fails.
  s.areas = {count, areas};
  for (int32_t i = 0; i < count; ++i) {
    // If the answer holds the asked area itself, asking below it again would only repeat this same
    // list inside itself.
    if (areas[i].code == code) continue;
    if (!AreasBelow(areas[i].code, &areas[i].subs, &areas[i].subCount)) {
      FreeTourAreas(&s.areas);
      return kNoMemory;
    }
  }
  *list = &s.areas;
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_GetTPOILevelList(int kind, tagQPOICATEGORYLIST** list) try {
  if (list == nullptr || (kind != 100 && kind != 300)) return kBadArgument;
  TourState& s = Tour();
  FreeTourCategories(&s.levels);
  tagMEKTOURCLASS* levels = nullptr;
  const int n = MEK_TUR_GetLevelInfo(kind, &levels);
  if (n < 0) return kNoMemory;
  if (n == 0 || levels == nullptr) return kNothing;
  tagQPOICATEGORY* items = TourCategories(levels, n);
  if (items == nullptr) return kNoMemory;
  s.levels = {n, items};
  *list = &s.levels;
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_GetTPOICategoryList(int code, tagQPOICATEGORYLIST** list) try {
  if (list == nullptr) return kBadArgument;
  TourState& s = Tour();
  FreeTourCategories(&s.classes);
  tagMEKTOURCLASS* groups = nullptr;
  const int n = MEK_TUR_GetClassInfo(code, &groups);
  if (n < 0) return kNoMemory;
  if (n == 0 || groups == nullptr) return kNothing;
  // The loop below asks the engine again for each group, and that changes the list groups points
  // to.
  std::vector<tagMEKTOURCLASS> copied(groups, groups + n);
  tagQPOICATEGORY* items = TourCategories(copied.data(), n);
  if (items == nullptr) return kNoMemory;
  s.classes = {n, items};
  for (int i = 0; i < n; ++i) {
    if (copied[static_cast<size_t>(i)].code < 100) continue;  // sub-classes have none
    tagMEKTOURCLASS* subs = nullptr;
    const int k = MEK_TUR_GetClassInfo(copied[static_cast<size_t>(i)].code, &subs);
    if (k == 0 || subs == nullptr) continue;
    if (k > 0) items[i].subs = TourCategories(subs, k);
    if (items[i].subs == nullptr) {  // never a list with this group's classes missing
      FreeTourCategories(&s.classes);
      return kNoMemory;
    }
    items[i].subCount = static_cast<int16_t>(k);
  }
  *list = &s.classes;
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_SearchTPOI(const tagQTOURCONDITION* condition, tagQTOURPOILIST** list) try {
  if (condition == nullptr || list == nullptr) return kBadArgument;
  TourState& s = Tour();
  // Emptying the copies also ends the ids of the previous sight search, even if this one finds
  // nothing. poiList is reset with them because it would otherwise point at removed entries.
  s.sights.clear();
  s.pois.clear();
  s.poiList = {0, nullptr};
  char keyword[kKeywordLimit + 1];
  tagMEKTOURSEARCH engine = EngineCondition(*condition, keyword);
  tagMEKTOURSIGHT* found = nullptr;
  engine.out = &found;
  const int n = MEK_TUR_SearchPOI(engine);
  if (n <= 0 || found == nullptr) return kNothing;
  s.sights.assign(found, found + n);
  int32_t carX = 0, carY = 0;
  CarPosition(&carX, &carY);
  // The id is the place in s.sights, which is never sorted. If sights 0 and 1 lie 500 and 200
  // away, the sort below puts id 1 first, and SightOf(1) still finds the right sight.
  for (int i = 0; i < n; ++i) s.pois.push_back(PoiEntry(s.sights[static_cast<size_t>(i)], i, carX, carY));
  for (size_t i = 0; i < s.pois.size(); ++i) {  // selection sort, the first of equal distances kept first
    size_t nearest = i;
    for (size_t j = i + 1; j < s.pois.size(); ++j) {
      if (s.pois[j].distance < s.pois[nearest].distance) nearest = j;
    }
    std::swap(s.pois[i], s.pois[nearest]);
  }
  s.poiList = {static_cast<int32_t>(s.pois.size()), s.pois.data()};
  *list = &s.poiList;
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_SearchTRoute(const tagQTOURCONDITION* condition, tagQTOURROUTELIST** list) try {
  if (condition == nullptr || list == nullptr) return kBadArgument;
  TourState& s = Tour();
  // Only the route part of the state is replaced, so ids from the last sight search stay valid.
  s.routes.clear();
  s.routePois.clear();
  s.routeEntries.clear();
  s.routeList = {0, nullptr};
  char keyword[kKeywordLimit + 1];
  tagMEKTOURSEARCH engine = EngineCondition(*condition, keyword);
  tagMEKTOURROUTE* found = nullptr;
  engine.out = &found;
  const int n = MEK_TUR_GetTRPoi(engine);
  if (n <= 0 || found == nullptr) return kNothing;
  int32_t carX = 0, carY = 0;
  CarPosition(&carX, &carY);
  s.routes.resize(static_cast<size_t>(n));
  s.routePois.resize(static_cast<size_t>(n));
  for (int r = 0; r < n; ++r) {
    TourRouteCopy& copy = s.routes[static_cast<size_t>(r)];
    copy.route = found[r];
    const int32_t sightCount = found[r].sights != nullptr && found[r].sightCount > 0 ? found[r].sightCount : 0;
    copy.sights.assign(found[r].sights, found[r].sights + sightCount);
    // The copied pointer still leads into the engine's list, which its next request changes;
    // copy.sights holds the sights from here on.
    copy.route.sights = nullptr;
    for (int32_t k = 0; k < sightCount; ++k) {
      // Route 3, sight 5 gives 2 << 24 | 3 << 12 | 5 = 0x02003005, which SightOf takes apart: the
      // low 12 bits are the sight, the next 8 the route.
      const int32_t id = kRouteSightTag << 24 | r << 12 | k;
      s.routePois[static_cast<size_t>(r)].push_back(PoiEntry(copy.sights[static_cast<size_t>(k)], id, carX, carY));
    }
    tagQTOURROUTE entry{};
    entry.id = kRouteTag << 24 | r;
    entry.value = static_cast<int32_t>(found[r].value);
    CopyBoundedGbkText(entry.name, sizeof entry.name, found[r].name, sizeof found[r].name);
    entry.poiCount = found[r].sightCount;
    // Taken only once all sights of this route are added, since growth could move the array.
    entry.pois = s.routePois[static_cast<size_t>(r)].empty() ? nullptr : s.routePois[static_cast<size_t>(r)].data();
    s.routeEntries.push_back(entry);
  }
  s.routeList = {n, s.routeEntries.data()};
  *list = &s.routeList;
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_GetTIntroduction(const tagQTOURREQUEST* request, tagQTOURINTRO** intro) try {
  if (request == nullptr || intro == nullptr) return kBadArgument;
  FreeIntro();
  const TourState& s = Tour();
  char* text = nullptr;
  int answer = 0;
  if (request->kind == kIntroArea) {
    // The last two digits are cleared, so 440305 asks for 440300.
    answer = MEK_TUR_GetAdminDetail(request->id / 100 * 100, &text);
  } else if (request->kind == kIntroSight) {
    // An id of another kind is answered as nothing found, while a sight id outside the kept lists
    // is a bad argument.
    if (!KnownTag(request->id)) return kNothing;
    const tagMEKTOURSIGHT* sight = SightOf(request->id);
    if (sight == nullptr) return kBadArgument;
    answer = MEK_TUR_GetTourDetail(sight->areaCode, static_cast<int32_t>(sight->first), &text, kSightDetail);
  } else if (request->kind == kIntroRoute) {
    const auto index = static_cast<size_t>(static_cast<uint32_t>(request->id) & kIndexMask);
    if (index >= s.routes.size()) return kBadArgument;
    const tagMEKTOURROUTE& route = s.routes[index].route;
    answer = MEK_TUR_GetTourDetail(route.areaCode, static_cast<int32_t>(route.value), &text, kRouteDetail);
  }
  // A kind that matched no branch leaves answer at 0 and ends here too.
  if (answer < 1 || text == nullptr) return kNothing;
  tagMEKTOURSPLIT* split = nullptr;
  const int pieces = MEK_TUR_GetStrSplitFlg(text, &split);
  const size_t length = strlen(text);
  const std::vector<int32_t>& slots = SlotsOf(request->kind, request->id);
  for (int i = 0; i < pieces && split != nullptr && i < kIntroSlots && static_cast<size_t>(i) < slots.size(); ++i) {
    // The end is excluded: start 4 and end 10 copy 6 bytes into a buffer of 7, the last for the
    // closing zero.
    const size_t start = split->pieces[i][0];
    const size_t end = split->pieces[i][1];
    if (start > end || end > length) continue;  // a piece outside the text
    char* piece = static_cast<char*>(MidSys_Malloc(static_cast<int32_t>(end - start + 1)));
    if (piece == nullptr) {
      FreeIntro();
      return kNoMemory;
    }
    std::memcpy(piece, text + start, end - start);
    piece[end - start] = '\0';
    char*& slot = Tour().intro.texts[slots[static_cast<size_t>(i)]];
    MidSys_Free(slot);
    slot = piece;
  }
  *intro = &Tour().intro;
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_GetTPicture(int id, tagQTOURPICTURE** picture) try {
  if (picture == nullptr || !KnownTag(id)) return kBadArgument;
  const tagMEKTOURSIGHT* sight = SightOf(id);
  if (sight == nullptr) return kBadArgument;
  tagMEKTOURPICPART* parts = nullptr;
  const int n = MEK_TUR_GetPicData(static_cast<int32_t>(sight->second), sight->areaCode, &parts);
  if (n <= 0 || parts == nullptr) return kNothing;
  std::vector<uint8_t> bytes;
  for (int i = 0; i < n; ++i) {
    if (parts[i].data != nullptr && parts[i].size > 0) bytes.insert(bytes.end(), parts[i].data, parts[i].data + parts[i].size);
  }
  if (bytes.empty()) return kNothing;
  // Both blocks are asked for before either is checked, so the failure branch frees the one that
  // did succeed. They go to the caller, not into TourState.
  auto* record = static_cast<tagQTOURPICTURE*>(MidSys_Calloc(1, sizeof(tagQTOURPICTURE)));
  auto* data = static_cast<uint8_t*>(MidSys_Malloc(static_cast<int32_t>(bytes.size())));
  if (record == nullptr || data == nullptr) {
    MidSys_Free(record);
    MidSys_Free(data);
    return kNoMemory;
  }
  std::memcpy(data, bytes.data(), bytes.size());
  *record = {static_cast<int32_t>(bytes.size()), data};
  *picture = record;
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_FreePicture(tagQTOURPICTURE** picture) try {
  // A null pointer counts as already freed. The host's pointer is set to null at the end, so a
  // second call with it does nothing.
  if (picture == nullptr || *picture == nullptr) return kOk;
  MidSys_Free((*picture)->data);
  (*picture)->size = 0;
  MidSys_Free(*picture);
  *picture = nullptr;
  return kOk;
} EXPORT_GUARD(kNoMemory)

void MidTour_Cleanup(void) {
  // Ends the lists, texts and ids handed out so far, but not pictures, which are not recorded in
  // the state. The state object itself stays, empty, and the next request can fill it again.
  TourState& s = Tour();
  FreeTourAreas(&s.areas);
  FreeTourCategories(&s.levels);
  FreeTourCategories(&s.classes);
  FreeIntro();
  s.sights.clear();
  s.pois.clear();
  s.poiList = {0, nullptr};
  s.routes.clear();
  s.routePois.clear();
  s.routeEntries.clear();
  s.routeList = {0, nullptr};
}
