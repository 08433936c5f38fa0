// The junction zoom view steps both frame paths share: see
// guidemid/midframe_zoom_steps.h.
#include "guidemid/midframe_zoom_steps.h"

#include "clamp/clamp.h"
#include "guidemid/midview.h"
#include "guidemid/midview_camera.h"
#include "guidemid/midview_pixels.h"
#include "guidemid/midview_screen.h"
#include "guidemid/midview_services.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "compose_state.h"

namespace midcompose {

// Decides whether the junction zoom view is shown, sizes its layer, renews its picture and places
// the car on it. The pre-draw leaves kind and presence in the shared state, and this method turns
// them into a kind or kNone. FetchZoomObject must come before ScaleZoomArrowPoint, which scales
// the point once per fetch, and ZoomCar then reads that point. RefreshZoomPicture and
// KeepZoomPictureKey each fill a part of the same key.
int32_t ShownZoomKind(tagMEKMAPOBJECT* mapObject) {
  const ComposeState& state = State();
  const bool shown = MEK_GetParam(kEngineZoomAllowed) != 0 && MidView_GetObjectSlot(mapObject) != 1 &&
                     MidView_GetSetting(kSettingZoomMode) != 0 && state.zoomPresent == 1;
  return shown ? state.zoomKind : kNone;
}

void SizeZoomLayer(int32_t zoomKind) {
  ComposeState& state = State();
  const int32_t screenZero = Param(kParamScreenZero);
  // A view opened after the last sizing has a layer without pixels whatever
  // the cached pair says.
  const MidViewState* view = MidView_Current();
  const bool sized = view != nullptr && view->secondBitmap != nullptr && view->secondBitmap->pixels != nullptr;
  // Sizing is skipped only if the layer has pixels and both cached words still match.
  if (sized && zoomKind == state.cachedZoomKind && screenZero == state.cachedScreenZero) return;
  MidView_SizeSubLayer(zoomKind);
  state.cachedZoomKind = zoomKind;
  state.cachedScreenZero = screenZero;
}

bool RefreshZoomPicture(ZoomPictureKey* key, const void* frameContext, const void* frameTarget) {
  MidViewState* view = MidView_Current();
  if (key == nullptr || view == nullptr) return false;
  const tagMEKZOOMOBJECT& zoom = view->zoomObject;
  const bool changed = Param(kParamScreenZero) != key->screenZero || view->nightMode != key->night ||
                       zoom.pictures[0] != key->ids[0] || zoom.pictures[1] != key->ids[1] ||
                       zoom.pictures[2] != key->ids[2];
  if (!changed) return false;
  MidView_BuildZoomPicture(frameContext, frameTarget);
  // Only the picture ids are stored here. After a change of screen word or night mode, calls keep
  // rebuilding until KeepZoomPictureKey stores those two.
  for (int32_t i = 0; i < 3; ++i) key->ids[i] = zoom.pictures[i];
  return true;
}

void KeepZoomPictureKey(ZoomPictureKey* key) {
  const MidViewState* view = MidView_Current();
  if (key == nullptr || view == nullptr) return;
  key->screenZero = Param(kParamScreenZero);
  key->night = view->nightMode;
}

// The world position is the junction's and the heading the car's. The screen point is in picture
// or layer pixels, depending on whether ScaleZoomArrowPoint has run.
MidCarPosition ZoomCar(const tagMEKZOOMOBJECT& zoom) {
  MidCarPosition car{};
  car.screenX = uint16_t(zoom.screenX);
  car.screenY = uint16_t(zoom.screenY);
  car.x = zoom.junctionX;
  car.y = zoom.junctionY;
  car.heading = zoom.carAngle;
  return car;
}

int32_t FetchZoomObject(MidViewState* view) {
  // A new object brings an unscaled point, so the mark goes back to 0 before the fetch.
  view->frame.zoomCarPointScaled = 0;
  return MEK_GetZoomObject(&view->zoomObject);
}

void ScaleZoomArrowPoint(MidViewState* view, int32_t width, int32_t height, const MidImage& picture) {
  tagMEKZOOMOBJECT& zoom = view->zoomObject;
  // Guards against scaling twice: x 200 in a picture 800 wide becomes 100 on a width of 400, and a
  // second pass would make it 50.
  if (view->frame.zoomCarPointScaled != 0) return;
  // A negative point or an empty picture leaves the mark at 0, so a later call with a usable
  // picture can still scale.
  if (zoom.screenX < 0 || zoom.screenY < 0 || picture.width <= 0 || picture.height <= 0) return;
  zoom.screenX = clamp::Truncate<int16_t>(double(zoom.screenX) * width / picture.width);
  zoom.screenY = clamp::Truncate<int16_t>(double(zoom.screenY) * height / picture.height);
  view->frame.zoomCarPointScaled = 1;
}

}  // namespace midcompose
