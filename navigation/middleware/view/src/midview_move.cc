// Moving the map by a screen offset or to a point, back to the car, and to a
// shown POI, special point or junction picture. Moving a map away from the
// car marks it browsed (guidemid/midview_browse.h); going back to the car
// clears the mark.
#include <cstdint>
#include <cstring>

#include "clamp/clamp.h"
#include "exportguard/export_guard.h"
#include "guidemid/midguide_services.h"
#include "guidemid/midtext_bounded.h"
#include "guidemid/midview_browse.h"
#include "guidemid/midview.h"
#include "guidemid/midview_modes.h"
#include "guidemid/midview_overview.h"
#include "guidemid/midview_services.h"
#include "guidemid/midview_zoom.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_view.h"
#include "view_params.h"

using namespace viewparams;

namespace {

// Resolves a map object, records in its object slot whether it is browsed or follows the car, and
// sends the engine the matching move. Calls without a view argument act on the main map; the
// others reach their object through a view handle. The slot is also read back, because the first
// move of a heading-up view is counted differently from later ones. The show calls may also write
// the map mode and scale parameters and fill the shown-point fields of the host state, which
// QZMID_SetShowPOIName clears.
constexpr int32_t kHostMovedSetting = 0x12;
constexpr int32_t kMoveToScreenPoint = 0;
constexpr int32_t kMoveToMapPoint = 1;
constexpr int32_t kFollowCar = 2;
constexpr int32_t kMoveKindMapPoint = 4;
constexpr int32_t kToScreen = 1;
constexpr int32_t kShownPointLevel = 10;
constexpr int32_t kCentreNameSize = 260;


// The engine names the road at the new centre; the host does not read it.
void AskRoadNameAtCentre() {
  char name[kCentreNameSize];
  MEK_GetCurRoadName(name, sizeof name, -1);
}

// A screen point plus a host offset, held to 32 bits.
int32_t Offset(int64_t point, int64_t offset) { return clamp::Saturate<int32_t>(point + offset); }

// The car as positioning last placed it, for the map and guidance calls.
tagMEKLOCINFO CarLocation() {
  // Only position and heading are copied; the other fields stay zero, and the whole record does
  // while there is no car slot.
  tagMEKLOCINFO location{};
  if (const tagMEKLOCINFO* slot = MidView_CarSlot()) {
    location.x = slot->x;
    location.y = slot->y;
    location.heading = slot->heading;
  }
  return location;
}

// The car as the frame class of a map view places it (an overview keeps its
// own car); the live car when the class has none yet.
tagMEKLOCINFO CarOfClass(int32_t frameClass, tagMEKMAPOBJECT* object) {
  MidCarPosition position{};
  // An answer other than 1 means that the class has no record to read, as with a route overview
  // that has not been fetched.
  if (MidView_GetPositionOf(object, frameClass, &position) != 1) return CarLocation();
  tagMEKLOCINFO location{};
  location.x = position.x;
  location.y = position.y;
  location.heading = position.heading;
  return location;
}

// Centres the map on the given car first, then sends the follow request, which carries no
// coordinates of its own. The slot must end as kMidViewFollowsCar: QZMID_MoveMapView reads it to
// tell a first move from a later one.
void BackToCar(tagMEKMAPOBJECT* object, const tagMEKLOCINFO& car) {
  MEK_MoveMap(object, kMoveToMapPoint, car.x, car.y);
  MEK_MoveMap(object, kFollowCar, 0, 0);
  MidView_SetObjectSlot(object, kMidViewFollowsCar);
  MidView_SetSetting(kHostMovedSetting, 0);
}

// Records the point for the host only; moving the map, its mode and its scale are left to the
// caller. Outside the variant viewedPoiKind keeps its earlier value.
void ShowPoint(MidViewHostState& host, const tagQPOI& poi) {
  if (IsVariant()) host.viewedPoiKind = poi.field3;
  host.poiShown = 1;
  CopyBoundedGbkText(host.poiName, poi.firstText);
  host.poiX = poi.x;
  host.poiY = poi.y;
}

// Goes from view kind to handle to object, and gives null if either step fails. The handle request
// has a side effect: it marks this kind as asked for and clears the mark of the other one. Asking
// for the POI view twice passes 1 and then 0 to the engine, but a special point request in between
// makes the second pass 1 again.
tagMEKMAPOBJECT* ViewObject(int32_t kind) {
  int handle = 0;
  return QZMID_GetMapViewHandle(kind, &handle) == kDone ? MidView_MapObjectOf(handle) : nullptr;
}

}  // namespace

extern "C" {

int QZMID_MoveMap(const tagQMOVEMAP* move) try {
  // Checked before anything is written, so a refused call leaves the setting and the browsed mark
  // as they were.
  if (move == nullptr || MidView_Current() == nullptr) return kNoResult;
  tagMEKMAPOBJECT* main = MEK_GetMainMapObject();
  MidView_SetSetting(kHostMovedSetting, 0);
  MidView_SetObjectSlot(main, kMidViewBrowsed);
  // The kind decides what dx and dy mean: map coordinates here, a screen offset from the current
  // centre for every other kind.
  if (move->kind == kMoveKindMapPoint) {
    MEK_MoveMap(main, kMoveToMapPoint, move->dx, move->dy);
    return kDone;
  }
  tagMEKMAPINFO centre{};
  MEK_GetMapInfo(&centre, main);
  // With the centre at screen x 400, a dx of -50 asks for screen point 350. The sum is taken in 64
  // bits, so a dx of INT32_MAX is held at that limit instead of wrapping to a negative point.
  MEK_MoveMap(main, kMoveToScreenPoint, Offset(centre.screenX, move->dx), Offset(centre.screenY, move->dy));
  AskRoadNameAtCentre();
  return kDone;
} EXPORT_GUARD(kNoResult)

int QZMID_MoveMapView(tagQMOVEMAP* move, int view) try {
  // Handle 0 stands for the main map; a handle outside the table, or one whose slot is empty,
  // gives null and is refused below.
  tagMEKMAPOBJECT* object = MidView_MapObjectOf(view);
  if (move == nullptr || object == nullptr) return kBadArgument;
  MidView_SetSetting(kHostMovedSetting, 0);
  // Must be read before the next line sets the mark; afterwards every move would look like a later
  // one and the heading-up correction would never run.
  const bool wasBrowsed = MidView_GetObjectSlot(object) == kMidViewBrowsed;
  MidView_SetObjectSlot(object, kMidViewBrowsed);
  if (move->kind == kMoveKindMapPoint) {
    MEK_MoveMap(object, kMoveToMapPoint, move->dx, move->dy);
    return kDone;
  }
  tagMEKMAPOBJECTINFO info{};
  MEK_GetMapObjectInfo(object, &info);
  int32_t screenX = 0;
  int32_t screenY = 0;
  // The engine gives the centre in map coordinates, so it is turned into a screen point before the
  // host's offset can be added.
  MEK_ConvertCoord(kToScreen, &screenX, &screenY, &info.centerX, &info.centerY, object);
  int64_t offsetY = move->dy;
  if (!wasBrowsed && info.mapMode == kHeadingUp) {
    // A heading-up map starts from the car point below the centre: the first
    // move is counted from the screen's middle, and the host keeps the
    // offset it came to.
    int32_t screen[4] = {};
    QZMID_GetParam(kMainScreen, screen);
    // With a screen from 0 to 480, the centre at screen y 360 and a dy of 20, this gives 20 + 240
    // - 360 = -100. The move below then asks for 360 - 100 = 260, which is 20 below the middle.
    offsetY = clamp::Saturate<int32_t>(int64_t(move->dy) + (int64_t(screen[3]) - screen[1]) / 2 - screenY);
    // The caller's record is changed here, to -100 in that example. Only this branch writes to it,
    // so the map point path and later moves leave dy alone.
    move->dy = static_cast<int32_t>(offsetY);
  }
  MEK_MoveMap(object, kMoveToScreenPoint, Offset(screenX, move->dx), Offset(screenY, offsetY));
  AskRoadNameAtCentre();
  return kDone;
} EXPORT_GUARD(kEngineFailed)

int QZMID_MoveMapByGeoCoord(int x, int y) try {
  // Moves as the map point kind of QZMID_MoveMap does, but also asks for the road name afterwards.
  if (MidView_Current() == nullptr) return kNoResult;
  tagMEKMAPOBJECT* main = MEK_GetMainMapObject();
  MidView_SetSetting(kHostMovedSetting, 0);
  MidView_SetObjectSlot(main, kMidViewBrowsed);
  MEK_MoveMap(main, kMoveToMapPoint, x, y);
  AskRoadNameAtCentre();
  return kDone;
} EXPORT_GUARD(kNoResult)

int QZMID_GoToCCP(void) try {
  if (MidView_Current() == nullptr) return kNoResult;
  tagMEKMAPOBJECT* main = MEK_GetMainMapObject();
  // Taken once, so the location given to the engine and the point the map moves to are the same.
  const tagMEKLOCINFO car = CarLocation();
  MEK_MAP_SetLocInfo(&car, main);
  BackToCar(main, car);
  return kDone;
} EXPORT_GUARD(kNoResult)

int QZMID_GoToCCPMapView(int view) try {
  tagMEKMAPOBJECT* object = MidView_MapObjectOf(view);
  if (object == nullptr || MidView_Current() == nullptr) return kBadArgument;
  tagMEKMAPOBJECTINFO info{};
  MEK_GetMapObjectInfo(object, &info);
  // The engine's kind picks the frame class, so an overview returns to the car in its own record
  // and not to the live one.
  const tagMEKLOCINFO car = CarOfClass(MidView_KindToFrameClass(info.kind), object);
  // Kinds 1 and 3 belong to the route overview classes; their map object is moved without being
  // given a new car location.
  if (info.kind != 1 && info.kind != 3) MEK_MAP_SetLocInfo(&car, object);
  const tagMEKGPSPOINT noGps{};
  // Guidance gets the car for every kind, the two overviews included, together with an all-zero
  // GPS point.
  MEK_GUIDE_SetLocInfo(&car, &noGps);
  BackToCar(object, car);
  return kDone;
} EXPORT_GUARD(kEngineFailed)

int QZMID_ViewPOI(const tagQPOI* poi, int show) try {
  if (poi == nullptr) return kBadArgument;
  MidViewState* view = MidView_Current();
  if (view == nullptr) return kNoResult;
  // Any other value of show only moves the map: the recorded point, the mode and the scale stay as
  // they are.
  if (show == 1) {
    ShowPoint(view->host, *poi);
    Write(kMapMode, kNorthUp);
    Write(kScaleLevel, kShownPointLevel);
  }
  tagMEKMAPOBJECT* main = MEK_GetMainMapObject();
  MidView_SetObjectSlot(main, kMidViewBrowsed);
  MEK_MoveMap(main, kMoveToMapPoint, poi->x, poi->y);
  return kDone;
} EXPORT_GUARD(kNoResult)

int QZMID_MapViewPOI(const tagQPOI* poi, int show) try {
  // Unlike QZMID_ViewPOI, a coordinate of zero or less is refused. This comes before ViewObject,
  // so a refused point does not disturb the asked-for marks of the view objects.
  if (poi == nullptr || poi->x <= 0 || poi->y <= 0) return kBadArgument;
  MidViewState* view = MidView_Current();
  tagMEKMAPOBJECT* object = ViewObject(kPoiViewKind);
  if (view == nullptr || object == nullptr) return kNoResult;
  if (show == 1) {
    ShowPoint(view->host, *poi);
    // Mode and scale are set on this view's own object and also written as parameters;
    // QZMID_ViewPOI does only the latter.
    MEK_SetMapMode(object, kHeadingUp);
    Write(kMapMode, kHeadingUp);
    MEK_ZoomMap(object, kShownPointLevel);
    Write(kScaleLevel, kShownPointLevel);
  }
  MidView_SetObjectSlot(object, kMidViewBrowsed);
  MEK_MoveMap(object, kMoveToMapPoint, poi->x, poi->y);
  return kDone;
} EXPORT_GUARD(kNoResult)

int QZMID_ViewSP(const char* code, int show) try {
  MidViewState* view = MidView_Current();
  int32_t x = 0;
  int32_t y = 0;
  // The order of the tests matters: the code is converted only once it is known not to be null,
  // and x and y are used only after the engine answers 1.
  if (view == nullptr || code == nullptr || MEK_SPCodeToWorld(&x, &y, code) != 1) return kNoResult;
  if (show == 1) {
    Write(kScaleLevel, kShownPointLevel);
    Write(kMapMode, kNorthUp);
  }
  view->host.poiShown = 1;
  tagMEKMAPOBJECT* main = MEK_GetMainMapObject();
  MidView_SetObjectSlot(main, kMidViewBrowsed);
  MEK_MoveMap(main, kMoveToMapPoint, x, y);
  return kDone;
} EXPORT_GUARD(kNoResult)

int QZMID_MapViewSP(const char* code, int show) try {
  MidViewState* view = MidView_Current();
  tagMEKMAPOBJECT* object = ViewObject(kSpViewKind);
  int32_t x = 0;
  int32_t y = 0;
  if (view == nullptr || object == nullptr || code == nullptr || MEK_SPCodeToWorld(&x, &y, code) != 1) {
    return kNoResult;
  }
  int32_t result = kEngineFailed;
  if (show == 1) {
    MEK_ZoomMap(object, kShownPointLevel);
    Write(kScaleLevel, kShownPointLevel);
    MEK_SetMapMode(object, kHeadingUp);
    result = Write(kMapMode, kHeadingUp);
  }
  view->host.poiShown = 1;
  MidView_SetObjectSlot(object, kMidViewBrowsed);
  MEK_MoveMap(object, kMoveToMapPoint, x, y);
  return result;
} EXPORT_GUARD(kNoResult)

int QZMID_SetShowPOIName(int flag) try {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return kNoResult;
  // Only 0 has an effect; any other flag is accepted and changes nothing.
  if (flag == 0) {
    view->host.poiShown = 0;
    std::memset(view->host.poiName, 0, sizeof view->host.poiName);
    view->host.poiX = view->host.poiY = 0;
  }
  return kDone;
} EXPORT_GUARD(kNoResult)

int QZMID_ViewCross(int index) try {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return kNoResult;
  const bool shown = MidGuide_HasCrossView(index) == 1;
  // A junction without a picture stores kNone, so the index of an earlier one does not stay
  // selected.
  view->host.crossIndex = shown ? index : kNone;
  return shown ? kDone : kNoResult;
} EXPORT_GUARD(kNoResult)

}  // extern "C"
