// The centre mark and car mark layers: where on the frame the marks go.
#include "guidemid/midoverlay_frame_layers.h"
#include "guidemid/midoverlay_marks.h"
#include "guidemid/midview.h"
#include "guidemid/midview_services.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_view.h"
#include "frame_layer_words.h"

namespace {

using namespace midoverlay;

constexpr int32_t kSettingCarMark = 11;
constexpr int32_t kNoCarMark = 9;
constexpr int32_t kCarKind = 0;

// A failed lookup counts as not 3D, which leaves the car at the screen position it came with.
bool Is3D(tagMEKMAPOBJECT* object) {
  tagMEKMAPOBJECTINFO info{};
  return MEK_GetMapObjectInfo(object, &info) != 0 && info.mapMode == kMekView3D;
}

}  // namespace

extern "C" {

void MidFrame_DrawCenterMark(tagMEKMAPOBJECT* mapObject, MidBitmap* frame) {
  if (frame == nullptr) return;
  // Without a map object the main map's own screen point is used as it stands; with one, the
  // object's centre has to be converted to the screen first.
  if (mapObject == nullptr) {
    tagMEKMAPINFO info{};
    MEK_GetMapInfo(&info, MEK_GetMainMapObject());
    MidIcon_DrawCenterMark(mapObject, frame, info.screenX, info.screenY);
    return;
  }
  tagMEKMAPOBJECTINFO info{};
  if (MEK_GetMapObjectInfo(mapObject, &info) == 0) return;
  int32_t x = 0;
  int32_t y = 0;
  if (MEK_ConvertCoord(1, &x, &y, &info.centerX, &info.centerY, mapObject) == 0) return;
  MidIcon_DrawCenterMark(mapObject, frame, x, y);
}

void MidFrame_DrawCarMark(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t kind, MidCarPosition car) {
  MidViewState* view = MidView_Current();
  if (view == nullptr || frame == nullptr || kind == kNoCarMark || MidView_GetSetting(kSettingCarMark) != 1) return;
  // The view's map mode is refreshed from the parameter before the mark is drawn; the drawing call
  // below gets no mode of its own.
  view->mapMode = MidView_ParamWord(kParamMapMode);
  int32_t x = car.screenX;
  int32_t y = car.screenY;
  // The main map's frames name no map object; the car is placed on the main one.
  tagMEKMAPOBJECT* object = mapObject != nullptr ? mapObject : MEK_GetMainMapObject();
  // Only kind 0 on a 3D map is projected again from its map point. Other kinds and flat maps keep
  // car.screenX and car.screenY.
  if (kind == kCarKind && Is3D(object)) {
    int32_t mapX = car.x;
    int32_t mapY = car.y;
    // When the point does not convert, no mark is drawn, rather than one at the old screen
    // position.
    if (MEK_ConvertCoord(1, &x, &y, &mapX, &mapY, object) == 0) return;
  }
  // The caller's mapObject is passed on, still null for the main map; the replacement above serves
  // only the lookup and the conversion.
  MidIcon_DrawCarMarks(mapObject, frame, kind, car.carPicture, x, y);
}

}  // extern "C"
