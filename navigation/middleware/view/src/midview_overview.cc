// Route overviews and the car records of the frame classes: see
// guidemid/midview_overview.h.
#include "guidemid/midview_overview.h"

#include <cstring>

#include "guidemid/midguide_services.h"
#include "guidemid/midparam.h"
#include "guidemid/midview.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine_guide.h"

namespace {

// Fetches route overviews from the engine into slots owned by the caller, and reads the car
// position that belongs to a frame class. A fetch builds a request from the host's parameters
// unless a map object is supplied, then replaces what the slot held. Position reads take the car
// from the zoom object or overviews stored in the view state, and turn it into one common record.
// Classes without such a source use the view's car position.
constexpr MidParamId kParamOverviewValue = 0xa0c;
constexpr MidParamId kParamMainRect = 0x101;
constexpr MidParamId kParamSecondRect = 0x107;
constexpr int32_t kGlesRequest = kMekOverviewRoute;
constexpr int32_t kSoftwareRequest = kMekOverviewSlots;

// The 20-byte car record an engine object carries, in the car position
// record's layout.
MidCarPosition FromEngineCar(int16_t screenX, int16_t screenY, int32_t x, int32_t y, int16_t angle, int16_t word,
                             int32_t last) {
  // The engine's 16-bit word is split over two bytes: 0x0102 gives slotByte 0x02 and zero 0x01.
  MidCarPosition record{};
  record.screenX = uint16_t(screenX);
  record.screenY = uint16_t(screenY);
  record.x = x;
  record.y = y;
  record.heading = angle;
  record.slotByte = uint8_t(word);
  record.zero = uint8_t(uint16_t(word) >> 8);
  record.carPicture = last;
  return record;
}

// Leaves the record untouched when there is no overview. The false answer becomes 0 in
// MidView_GetPositionOf, which lets a caller fall back to another car.
bool CopyOverviewCar(const tagMEKOVERVIEWDATA* overview, MidCarPosition* record) {
  if (overview == nullptr) return false;
  const tagMEKOVERVIEWCAR& car = overview->car;
  *record = FromEngineCar(car.screenX, car.screenY, car.worldX, car.worldY, car.angle, car.widthClass, car.sector);
  return true;
}

// requestKind matters only when mapObject is null; with an object supplied, neither the parameters
// nor the rectangles are read.
int32_t FetchOverview(int32_t requestKind, tagMEKOVERVIEWDATA** slot, tagMEKMAPOBJECT* mapObject) {
  if (slot == nullptr) return 0;
  if (mapObject == nullptr) {
    tagMEKOVERVIEWREQUEST request{};
    request.kind = requestKind;
    MidParam_Get(kParamOverviewValue, &request.value);
    request.flag = 1;
    MidParam_Get(kParamMainRect, request.screen);
    MidParam_Get(kParamSecondRect, request.screen2);
    // The engine fits the overview in these rectangles: held to the frame,
    // which shows no more.
    MidView_ClipRectToFrame(request.screen);
    MidView_ClipRectToFrame(request.screen2);
    mapObject = MEK_GetOverviewMapObject(&request);
  }
  // The old overview is released before the slot is filled again, so pointers into it must not be
  // kept across a fetch.
  MEK_FreeMapViewObject(slot);
  return MEK_GetOverview(slot, 1, 1, mapObject);
}

// The view's guidance hook: nothing to draw.
void GuidanceHook(const void*) {}

}  // namespace

extern "C" {

int32_t MidView_GetPositionOf(tagMEKMAPOBJECT* mapObject, int32_t kind, MidCarPosition* record) {
  const MidViewState* view = MidView_Current();
  if (record == nullptr || view == nullptr) return 0;
  switch (kind) {
    // The zoom object is part of the view state, not a pointer, so this case has no absent state
    // and answers 1 even before it is filled.
    case 1: {
      const tagMEKZOOMOBJECT& zoom = view->zoomObject;
      *record = FromEngineCar(zoom.screenX, zoom.screenY, zoom.junctionX, zoom.junctionY, zoom.carAngle, 0, zoom.sector);
      return 1;
    }
    case 2: return CopyOverviewCar(view->routeOverview, record) ? 1 : 0;
    case 3: return CopyOverviewCar(view->junctionOverview, record) ? 1 : 0;
    case 6: return CopyOverviewCar(view->routeOverview6, record) ? 1 : 0;
    default: MidView_GetCarPosition(mapObject, record); return 1;
  }
}

int32_t MidView_GetOverview(tagMEKOVERVIEWDATA** slot, tagMEKMAPOBJECT* mapObject) {
  return FetchOverview(kSoftwareRequest, slot, mapObject);
}

int32_t MidView_GetOverviewGles(tagMEKOVERVIEWDATA** slot, tagMEKMAPOBJECT* mapObject) {
  return FetchOverview(kGlesRequest, slot, mapObject);
}

void MidGuide_Hook(const void* point) {
  if (point != nullptr && MidGuide_HasCurrentManeuver() == 1) GuidanceHook(point);
}

}  // extern "C"
