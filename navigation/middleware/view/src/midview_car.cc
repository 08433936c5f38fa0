// The car position record, the main map view for the host and the car road
// change.
#include "exportguard/export_guard.h"
#include "guidemid/midview_car.h"

#include <cstring>

#include "guidemid/midjourney_services.h"
#include "guidemid/midparam.h"
#include "guidemid/midview.h"
#include "guidemid/midview_exports.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_loc.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_view.h"

namespace {

// Reports the car's stored position and the main map view to callers, and moves the car to another
// road. MidView_GetCarPosition combines the car slot with a screen conversion, and
// QZMID_ChangeCarRoad starts from its result. QZMID_GetMapView joins MidView_GetMainMapInfo with
// the frame bitmap and the scale parameter. The record-filling functions clear the record first,
// so a part that cannot be read stays zero.
constexpr int32_t kToScreen = 1;
constexpr int32_t kNoView = 3;
constexpr int32_t kRoadChanged = 0;
constexpr int32_t kRoadRefused = -1;
constexpr MidParamId kParamScaleLevel = 0x403;

// With a limit of 800, 0 to 799 are kept and 800 is off screen. A limit of 0, used when there is
// no frame, puts every value off screen.
uint16_t ScreenCoordinate(int32_t value, int32_t limit) {
  return value < 0 || value >= limit ? kMidOffScreen : uint16_t(value);
}

// The map object the view's car and map information are read on when none
// is given: the view's own main map object, else the engine's.
tagMEKMAPOBJECT* MainMapObject(const MidViewState& view) {
  return view.mainMapObject != nullptr ? view.mainMapObject : MEK_GetMainMapObject();
}

}  // namespace

extern "C" {

void MidView_GetCarPosition(tagMEKMAPOBJECT* mapObject, MidCarPosition* record) {
  const MidViewState* view = MidView_Current();
  // Without a view the record is not even cleared.
  if (record == nullptr || view == nullptr) return;
  const tagMEKLOCINFO& slot = *MidView_CarSlot();
  if (mapObject == nullptr) mapObject = MainMapObject(*view);
  std::memset(record, 0, sizeof *record);
  record->x = slot.x;
  record->y = slot.y;
  record->heading = int16_t(slot.heading);
  record->slotByte = uint8_t(slot.reserved8);
  int32_t screenX = -1;
  int32_t screenY = -1;
  if (mapObject != nullptr) {
    record->carPicture = MEK_GetCarId(record->heading, mapObject);
    // Copies, because the conversion takes pointers it may write through and the slot is read-only
    // here.
    int32_t x = slot.x;
    int32_t y = slot.y;
    if (MEK_ConvertCoord(kToScreen, &screenX, &screenY, &x, &y, mapObject) == 0) screenX = screenY = -1;
  }
  const MidBitmap* frame = view->frameBitmap;
  record->screenX = ScreenCoordinate(screenX, frame != nullptr ? frame->width : 0);
  record->screenY = ScreenCoordinate(screenY, frame != nullptr ? frame->height : 0);
}

int32_t MidView_GetMainMapInfo(tagMEKMAPINFO* record) {
  if (record == nullptr) return 0;
  std::memset(record, 0, sizeof *record);
  const MidViewState* view = MidView_Current();
  // Without a view the record stays zeroed and the call still returns 1.
  if (view != nullptr) MEK_GetMapInfo(record, MainMapObject(*view));
  return 1;
}

void MidView_GetSavedCar(int32_t* x, int32_t* y, int32_t* heading, int32_t* extra) {
  const tagMEKLOCINFO* slot = MidView_CarSlot();
  // Both coordinates must be 0 to count as missing; a single 0 is a real position.
  if (slot == nullptr || (slot->x == 0 && slot->y == 0)) return;  // no position yet: the caller's stay
  if (x != nullptr) *x = slot->x;
  if (y != nullptr) *y = slot->y;
  if (heading != nullptr) *heading = slot->heading;
  // A road key of 0 means none, so the previous road's key stands in.
  if (extra != nullptr) *extra = slot->roadKey != 0 ? slot->roadKey : slot->previousRoadKey;
}

int32_t MidView_GetRememberedScaleLevel(void) {
  const MidViewState* view = MidView_Current();
  // The -1 agrees with the camera code, which takes a negative saved level as nothing to return
  // to.
  return view != nullptr ? view->savedScaleLevel : -1;
}

int QZMID_GetMapView(tagQMAPVIEW* record) try {
  if (record == nullptr) return kNoView;
  std::memset(record, 0, sizeof *record);
  const MidViewState* view = MidView_Current();
  // The record is already cleared at this point, so a caller gets zeros along with this result.
  if (view == nullptr || view->frameBitmap == nullptr) return kNoView;
  tagMEKMAPINFO info{};
  MidView_GetMainMapInfo(&info);
  record->x = info.screenX;
  record->y = info.screenY;
  record->word = int16_t(info.angle);
  const MidBitmap& frame = *view->frameBitmap;
  record->frame[0] = frame.reserved0;
  record->frame[1] = frame.width;
  record->frame[2] = frame.height;
  record->frame[3] = frame.bytesPerPixel;
  record->frame[4] = frame.stride;
  record->frame[5] = frame.bitsPerPixel;
  record->frame[6] = frame.reserved1;
  // Only the pointer is handed over; the pixels still belong to the frame bitmap.
  record->pixels = frame.pixels;
  // The result is that of the scale read alone; the other fields are filled by then whatever it
  // says.
  return MidParam_Get(kParamScaleLevel, &record->scaleLevel);
} EXPORT_GUARD(kNoView)

int QZMID_ChangeCarRoad(int road) try {
  const MidViewState* view = MidView_Current();
  if (view == nullptr) return kRoadRefused;
  MidCarPosition car{};
  MidView_GetCarPosition(nullptr, &car);
  tagMEKBINDROAD binding{};
  // The binding is looked up at the car's present position and heading, and a result below 1 ends
  // the change before the engine is asked to move the car.
  if (MEK_GetBindRoadbyChinaId(&binding, car.x, car.y, car.heading, road) < 1) return kRoadRefused;
  const tagMEKCARPOS request = {0, 0, 0, road};
  if (MEK_LOC_SetCarPos(&request) != 1) return kRoadRefused;
  // Comes last, so the journey's start binding changes only after the engine has accepted the
  // road.
  MidJourney_SetStartBinding(&binding);
  return kRoadChanged;
} EXPORT_GUARD(kRoadRefused)

}  // extern "C"
