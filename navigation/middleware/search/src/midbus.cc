// The bus transfer scheme service.
#include "exportguard/export_guard.h"
#include "guidemid/midbus.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "guidemid/midtext_bounded.h"
#include "bus_display.h"
#include "bus_scheme_copy.h"
#include "guidemid/midarea.h"
#include "guidemid/midcfg.h"
#include "guidemid/midfavorite.h"
#include "guidemid/midicon.h"
#include "guidemid/midpoi_search.h"
#include "guidemid/midview.h"
#include "guidemid/midview_services.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_map.h"
#include "search_results.h"

using namespace midsearch;

namespace {

// Keeps the bus transfer schemes of the last import and drives the map view that draws them. An
// import copies the schemes and then builds a display record from each copy; the overview, view
// and tap calls pick a scheme by its place in that import. The request call stores the start and
// end points, which the tap handling and the endpoint getter read later. The start-up loads the
// icon sizes that the tap test needs.
constexpr uint32_t kStartIcon = 0x0f010001;
constexpr uint32_t kStationIcon = 0x0f010005;
constexpr int32_t kToScreen = 1;
constexpr int32_t kMoveToPoint = 1;
constexpr int32_t kHistoryGroup = 7;
constexpr int32_t kBusKind = 12;
constexpr int16_t kRequestNumber = 99;
constexpr int16_t kRequestBatch = 1;
constexpr size_t kCityDigits = 4;
constexpr uint8_t kPassedStop = 2;
constexpr uint8_t kTransferBoarding = 3;

// Half extents of an icon, used as the tap tolerance around a point. Zeros, as after a failed
// load, accept only an exact hit.
struct IconHalf {
  int32_t width = 0;
  int32_t height = 0;  // half the height + 1
};

struct BusState {
  // Held by pointer so that a copy keeps its address while the vector grows. After a complete
  // import, copies, displays and shown hold the same scheme at the same index.
  std::vector<std::unique_ptr<BusSchemeCopy>> copies;
  std::vector<std::unique_ptr<BusDisplay>> displays;
  std::vector<tagQBUSSCHEME> shown;
  int32_t selected = -1;
  int32_t lastViewed = -1;
  bool stationShown = false;
  tagQCOORD station{0, 0};
  tagQCOORD start{0, 0};
  tagQCOORD end{0, 0};
  IconHalf startIcon;
  IconHalf stationIcon;
};
BusState& Bus() {
  static BusState state;
  return state;
}

// Every path that frees the copies (an import, the start-up, the clean-up)
// comes here: the map view draws the shown scheme from them, so it lets go
// of it first.
void FreeSchemes() {
  BusState& s = Bus();
  if (!s.copies.empty()) {
    s.selected = -1;
    MidView_SetBusScheme(nullptr);
  }
  s.shown.clear();
  s.displays.clear();
  s.copies.clear();
}

// Integer division rounds down: an icon of 32 by 37 gives a width of 16 and a height of 18 + 1 =
// 19.
IconHalf IconSize(uint32_t id) {
  MidImage icon{};
  if (MidImg_LoadIcon(&icon, id) != 1) return {};
  return {icon.width / 2, icon.height / 2 + 1};
}

// Clears the view with a zeroed stop. Resetting stationShown matters as much: otherwise the next
// tap on the same point would hide the station again instead of showing it.
void HideStation() {
  BusState& s = Bus();
  s.stationShown = false;
  s.station = {0, 0};
  const tagQBUSSTOP empty{};
  MidView_SetBusStation(&empty);
}

// Shows the station at the point, or hides it when it is the one shown.
void ToggleStation(int32_t x, int32_t y, int32_t kind, const std::string& text) {
  BusState& s = Bus();
  // The exact map point alone decides whether it is the same station; kind and text are not
  // compared.
  if (s.stationShown && s.station.x == x && s.station.y == y) {
    HideStation();
    return;
  }
  tagQBUSSTOP station{};
  station.kind = kind;
  station.x = x;
  station.y = y;
  CopyBusText(text, station.text);
  s.stationShown = true;
  s.station = {x, y};
  MidView_SetBusStation(&station);
}

// False without a main map or when the engine does not convert; the screen values may be used only
// after true. x and y are copies, so the caller's point cannot change.
bool ToScreen(int32_t x, int32_t y, int32_t* screenX, int32_t* screenY) {
  tagMEKMAPOBJECT* map = MEK_GetMainMapObject();
  return map != nullptr && MEK_ConvertCoord(kToScreen, screenX, screenY, &x, &y, map) == 1;
}

// The borders count as hits: with half sizes 16 and 19, a tap 16 to the left and 19 above still
// matches.
bool Near(int32_t tapX, int32_t tapY, int32_t x, int32_t y, const IconHalf& half) {
  return std::abs(tapX - x) <= half.width && std::abs(tapY - y) <= half.height;
}

// The area's number of the start point, as the query's city: "0%d", four
// characters, terminated.
void FillCity(BusPlanRequest* out) {
  const BusState& s = Bus();
  tagQADAREAINFOEX area{};
  const int32_t code = MEK_GetAdmincode(s.start.x, s.start.y);
  // Without area information the city in the request is left as the caller passed it.
  if (QZMID_GetAdareaInfoEx(code, &area) != kOk) return;
  // An addedInfo of 755 gives "0755", while 10 gives only "010": the number is not padded to four
  // characters.
  const std::string city = "0" + std::to_string(area.addedInfo);
  CopyBoundedText(out->city, kCityDigits + 1, city.c_str(), city.size() + 1);
}

}  // namespace

int QZMID_IsSupportBus() try { return MidCfg_GetBusFlag(); } EXPORT_GUARD(0)

int QZMID_BusImportData(const BusTravelScheme* schemes, int count) try {
  // Runs before the arguments are checked, so a null or empty import also drops the earlier
  // schemes and takes them off the map.
  FreeSchemes();
  if (schemes == nullptr) return kBadArgument;
  if (count <= 0) return kNothing;
  BusState& s = Bus();
  // Memory that runs short stops the copy: what was copied so far stays.
  for (int i = 0; i < count; ++i) s.copies.push_back(std::make_unique<BusSchemeCopy>(schemes[i]));
  // Works from the copies held here and not from the caller's array; i tells each display record
  // which scheme it belongs to.
  for (size_t i = 0; i < s.copies.size(); ++i) {
    auto display = std::make_unique<BusDisplay>();
    BuildBusDisplay(s.copies[i]->scheme(), static_cast<int32_t>(i), display.get());
    s.shown.push_back(display->scheme);
    s.displays.push_back(std::move(display));
  }
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_GetByBusScheme(tagQBUSSCHEME** schemes, int* count) try {
  if (schemes == nullptr || count == nullptr) return kBadArgument;
  BusState& s = Bus();
  // The caller gets a pointer into the vector itself, valid until an import, the start-up or the
  // clean-up frees the schemes.
  if (s.shown.empty()) return kNothing;
  *schemes = s.shown.data();
  *count = static_cast<int>(s.shown.size());
  return kOk;
} EXPORT_GUARD(kNothing)

int QZMID_ByBusSchemeOverview(int index, int width, int height) try {
  BusState& s = Bus();
  // Changes neither the selected scheme nor the shown station.
  if (index < 0 || static_cast<size_t>(index) >= s.copies.size()) return kNothing;
  MidView_SetBusSchemeOverview(s.copies[static_cast<size_t>(index)]->scheme(), width, height);
  return kOk;
} EXPORT_GUARD(kNothing)

int QZMID_ViewByBusScheme(int index, int show) try {
  BusState& s = Bus();
  if (index < 0 || static_cast<size_t>(index) >= s.copies.size()) return kEngineFailed;
  // Hiding needs a valid index too, but it clears whatever scheme is shown, not just the one at
  // that index.
  if (show == 0) {
    HideStation();
    s.selected = -1;
    MidView_SetBusScheme(nullptr);
    return kOk;
  }
  // A shown station belongs to the scheme drawn so far, so a switch hides it; showing the same
  // scheme again keeps it.
  if (index != s.selected) HideStation();
  s.selected = index;
  s.lastViewed = index;
  MidView_SetBusScheme(s.copies[static_cast<size_t>(index)]->scheme());
  return kOk;
} EXPORT_GUARD(kEngineFailed)

int QZMID_ViewBusStation(const tagQBUSSTOP* station) try {
  // The view is asked first, so a station it refuses leaves the remembered one unchanged.
  if (station == nullptr || MidView_SetBusStation(station) != 1) return kBadArgument;
  BusState& s = Bus();
  s.stationShown = true;
  // Remembering the point lets a later tap on this station hide it.
  s.station = {station->x, station->y};
  tagMEKMAPOBJECT* map = MEK_GetMainMapObject();
  if (map != nullptr) MEK_MoveMap(map, kMoveToPoint, station->x, station->y);
  return kOk;
} EXPORT_GUARD(kBadArgument)

int QZMID_ViewNearBusStation(int x, int y) try {
  BusState& s = Bus();
  // Taps count only while a scheme is selected; otherwise the answer is kBadArgument, whereas a
  // tap that hits nothing gives kEngineFailed.
  if (x <= 0 || y <= 0 || s.selected < 0 || s.copies.empty()) return kBadArgument;
  const BusTravelScheme& scheme = s.copies[static_cast<size_t>(s.selected)]->get();
  const tagQBUSSCHEME& shown = s.shown[static_cast<size_t>(s.selected)];
  int32_t screenX = 0, screenY = 0;
  // The hit box of the start icon lies to the right of and above the start point. With half sizes
  // 16 and 19 and the point at (100, 200), its centre is (116, 181), so it spans 100 to 132 across
  // and 162 to 200 down. It is tested before the stops and wins where they overlap.
  if (ToScreen(s.start.x, s.start.y, &screenX, &screenY) &&
      Near(x, y, screenX + s.startIcon.width, screenY - s.startIcon.height, s.startIcon)) {
    // The length is bounded because the name may fill its field without a terminator. A scheme
    // without segments gets an empty name.
    const std::string firstStop = scheme.segmentCount > 0 ? std::string(scheme.segments[0].startStop,
                                                                         strnlen(scheme.segments[0].startStop, 64))
                                                          : std::string();
    ToggleStation(s.start.x, s.start.y, 0,
                  BusPhrase(3) + std::to_string(shown.firstWalk) + BusPhrase(4) + firstStop + BusPhrase(5));
    return kOk;
  }
  for (int32_t i = 0; i < scheme.segmentCount; ++i) {
    const BusSegment& segment = scheme.segments[i];
    for (int32_t k = 0; k < segment.stopCount; ++k) {
      const BusStop& stop = segment.stops[k];
      // Stops of these two kinds take no taps. Among the others the first one within reach wins,
      // in segment order, even if a later one is closer.
      if (stop.kind == kPassedStop || stop.kind == kTransferBoarding) continue;
      if (!ToScreen(stop.x, stop.y, &screenX, &screenY) || !Near(x, y, screenX, screenY, s.stationIcon)) continue;
      ToggleStation(stop.x, stop.y, stop.kind, std::string(stop.name, strnlen(stop.name, sizeof stop.name)));
      return kOk;
    }
  }
  return kEngineFailed;
} EXPORT_GUARD(kEngineFailed)

int QZMID_ByBusRequestNet(const tagQBUSREQUEST* request, BusPlanRequest* out) try {
  if (request == nullptr || out == nullptr) return kBadArgument;
  BusState& s = Bus();
  // Kept beyond this call: the start is needed again for the city below and for taps on the start
  // icon.
  s.start = {request->startX, request->startY};
  s.end = {request->endX, request->endY};
  // A start with either coordinate at zero or below is replaced by the saved car position. The
  // call also returns two more values, which are not used here.
  if (s.start.x <= 0 || s.start.y <= 0) {
    int32_t heading = 0, extra = 0;
    MidView_GetSavedCar(&s.start.x, &s.start.y, &heading, &extra);
  }
  out->startLongitude = s.start.x;
  out->startLatitude = s.start.y;
  out->endLongitude = s.end.x;
  out->endLatitude = s.end.y;
  out->mode = static_cast<int16_t>(request->mode);
  tagQPOI nearest{};
  // Adds the POI nearest to the destination to the history. This is a side effect only: neither a
  // missing POI nor a refused entry changes the result of the request.
  if (QZMID_RequestNearestPOI(s.end.x, s.end.y) == kOk && QZMID_GetNearestPOI(&nearest) == kOk) {
    QZMID_AddFavorite(kHistoryGroup, kBusKind, &nearest);
  }
  // Reads the start from the shared state, so it has to follow the fallback to the car position.
  FillCity(out);
  out->number = kRequestNumber;
  out->batch = kRequestBatch;
  return kOk;
} EXPORT_GUARD(kEngineFailed)

int32_t MidBus_GetEndpoints(tagQCOORD* start, tagQCOORD* end) {
  // Either pointer may be null. The points are those of the last request, with the car position
  // where it stood in for the start, and zeros before the first request.
  if (start != nullptr) *start = Bus().start;
  if (end != nullptr) *end = Bus().end;
  return 1;
}

void MidBus_Startup(void) {
  if (MidCfg_GetBusFlag() == 0) return;
  BusState& s = Bus();
  s.startIcon = IconSize(kStartIcon);
  s.stationIcon = IconSize(kStationIcon);
  s.selected = -1;
  FreeSchemes();
}

void MidBus_Cleanup(void) {
  if (MidCfg_GetBusFlag() != 0) FreeSchemes();
}
