// The junction zoom view over the GL ES main map of frame kind 0: see
// guidemid/midgl_zoom_view.h.
#include "guidemid/midgl_zoom_view.h"

#include <cstddef>
#include <memory>
#include <new>
#include <numeric>

#include "draw3d/qre.h"
#include "guidemid/midframe_overlay_steps.h"
#include "guidemid/midframe_zoom_steps.h"
#include "guidemid/midgl.h"
#include "guidemid/midgl_junction.h"
#include "guidemid/midgl_painters.h"
#include "guidemid/midicon.h"
#include "guidemid/midoverlay_frame_layers.h"
#include "guidemid/midview.h"
#include "guidemid/midview_palette_services.h"
#include "guidemid/midview_services.h"
#include "gl_compose_state.h"

// The zoom lines are handed to the drawing engine as its polylines.
static_assert(offsetof(tagMEKZOOMLINE, pointCount) == offsetof(MapPolyline, PointCount));
// The road painter casts the whole record array, so equal field offsets are not enough: the sizes
// must match too, or the second and later records would be read from the wrong place.
static_assert(offsetof(tagMEKZOOMLINE, points) == offsetof(MapPolyline, Points));
static_assert(sizeof(tagMEKZOOMLINE) == sizeof(MapPolyline));

namespace {

using namespace midglcompose;

constexpr MidParamId kParamBrowse = 0x417;
constexpr int32_t kSettingNoPicture = 42;
constexpr uint32_t kBackgroundIcon = 0x0C010007;
constexpr int32_t kBackgroundClass = 91;
constexpr int32_t kCarModeZoom = 1;
constexpr int32_t kPictureSlot = 1;

// The three strokes of the junction roads: theme class, slot, road texture.
struct Stroke {
  int32_t themeClass;
  int32_t slot;
  int32_t texture;
};
// Painted in this order, so a later stroke lies over an earlier one: class 92 slot 1 at the
// bottom, class 92 slot 0 on it, class 93 with texture 4 on top.
constexpr Stroke kRoadStrokes[] = {{92, 1, 0}, {92, 0, 0}, {93, 0, 4}};

bool HasPixels(const MidImage& image) { return image.pixels != nullptr && image.width > 0 && image.height > 0; }

// Falls back to a plain fill in the theme colour when the icon does not load or comes without
// pixels, so the layer gets a background either way.
void DrawBackground(int32_t width, int32_t height) {
  MidImage icon{};
  if (MidImg_LoadIcon(&icon, kBackgroundIcon) == 1 && HasPixels(icon)) {
    const ScreenRect target{0, 0, width, height};
    MidGL_DrawThroughSlot(&MidGL_Overlay()->junctionBackgroundSlot, &icon, &target);
    return;
  }
  const uint16_t colour = MidView_GetColor(kBackgroundClass, 0);
  QRE_DrawRectangle2D(0, 0, width, height, colour, colour, 0);
}

// Every line record with one index list, in each of the three strokes.
void DrawJunctionRoads(const tagMEKZOOMOBJECT& zoom) {
  // The caller has ruled out counts of zero or less; a negative one would turn into a huge size
  // here.
  const size_t count = size_t(zoom.lineCount);
  // A failed allocation gives null instead of throwing, which skips the roads while the caller
  // goes on with the route, labels and car.
  std::unique_ptr<int32_t[]> order(new (std::nothrow) int32_t[count]);
  if (order == nullptr) return;
  // The list names each record once in stored order: three lines give 0, 1, 2.
  std::iota(order.get(), order.get() + count, 0);
  const auto* lines = reinterpret_cast<const MapPolyline*>(zoom.buffer);
  // The stroke is the outer loop, so all roads get one stroke before the next begins. Where two
  // roads cross, the lower stroke of one cannot cut through the upper stroke of the other.
  for (const Stroke& stroke : kRoadStrokes) {
    QRE_DrawPolygonLines2D(lines, order.get(), zoom.lineCount, MidView_GetWidth(stroke.themeClass, stroke.slot),
                           MidView_GetColor(stroke.themeClass, stroke.slot), stroke.texture);
  }
}

void DrawDrawnJunction(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const tagMEKZOOMOBJECT& zoom, int32_t width,
                       int32_t height) {
  // With no line records the junction is left out whole, including background, car mark and
  // distance.
  if (zoom.buffer == nullptr || zoom.lineCount <= 0) return;
  DrawBackground(width, height);
  DrawJunctionRoads(zoom);
  const tagMEKPATHOBJECT& path = zoom.path;
  const int32_t routeDrawn = MidGL_DrawRoute2D(mapObject, frame, &path, 0, 1);
  // A result of 0 from the icon painter selects the drawn shapes, so the arrows are not painted by
  // both.
  if (MidGL_DrawRouteArrowIcons(frame, path.routeArrows, path.routeArrowCount) == 0) {
    MidGL_DrawRouteArrowShapes(frame, path.routeArrows, path.routeArrowCount);
  }
  // The turn arrow depends on the route drawn above it and is left out when that call reports 0.
  if (routeDrawn != 0) MidGL_DrawTurnArrow(&path.arrow, 1);
  MidGL_DrawZoomRoadNumbers(zoom.labels, zoom.labelCount);
  midcompose::DrawPathEvents(mapObject, frame, path);
  MidFrame_DrawCarMark(mapObject, frame, kCarModeZoom, midcompose::ZoomCar(zoom));
  MidGL_DrawJunctionDistance(frame, &zoom);
}

// The picture's key: parameter 0 and the day/night word in the overlay
// state (put back by its reset), the picture ids here.
midcompose::ZoomPictureKey& PictureKey() {
  // The reference is to the shared compose state, so picture ids last from frame to frame, while
  // the other two fields are overwritten from the overlay at each call.
  midcompose::ZoomPictureKey& key = State().zoomPicture;
  const MidGlOverlayState* overlay = MidGL_Overlay();
  key.screenZero = overlay->junctionParam0;
  key.night = overlay->junctionDayNight;
  return key;
}

void DrawPictureJunction(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, MidViewState* view, int32_t width,
                         int32_t height) {
  // A nonzero setting suppresses the car mark and distance as well as the picture.
  if (MidView_GetSetting(kSettingNoPicture) != 0) return;
  MidGlOverlayState* overlay = MidGL_Overlay();
  midcompose::ZoomPictureKey& key = PictureKey();
  if (midcompose::RefreshZoomPicture(&key, MidGL_State(), frame)) overlay->junctionPictureSlot = kPictureSlot;
  const tagMEKZOOMOBJECT& zoom = view->zoomObject;
  const MidImageSlot& picture = view->imageSlots[0];
  // Without a valid picture this part is passed over, but the car mark and distance are still
  // drawn.
  if (picture.valid == 1 && HasPixels(picture.image)) {
    const ScreenRect target{0, 0, width, height};
    MidGL_DrawThroughSlot(&overlay->junctionPictureSlot, &picture.image, &target);
    midcompose::ScaleZoomArrowPoint(view, width, height, picture.image);
  }
  MidFrame_DrawCarMark(mapObject, frame, kCarModeZoom, midcompose::ZoomCar(zoom));
  MidGL_DrawJunctionDistance(frame, &zoom);
  midcompose::KeepZoomPictureKey(&key);
  // Writes the two words back, since the next PictureKey call reloads them from the overlay and
  // would otherwise lose what was kept in the key.
  overlay->junctionParam0 = key.screenZero;
  overlay->junctionDayNight = key.night;
}

}  // namespace

extern "C" {

// Opens one 2D stage on the zoom layer's rectangle and paints either the drawn junction or the
// picture in it. A negative kind ends the call before any state is changed.
void MidGL_DrawZoomView(tagMEKMAPOBJECT* mapObject, MidBitmap* frame) {
  MidViewState* view = MidView_Current();
  if (view == nullptr || frame == nullptr) return;
  const int32_t zoomKind = midcompose::ShownZoomKind(mapObject);
  if (zoomKind < 0) return;
  const MidScopedWord drawing(&view->frame.zoomViewDrawing, 1, 0);
  // Must come before the origin and size are read, as the stage and both painters work with those
  // values.
  midcompose::SizeZoomLayer(zoomKind);
  int32_t left = 0, top = 0, width = 0, height = 0;
  MidView_GetLayerOrigin(zoomKind, &left, &top);
  MidView_GetLayerSize(zoomKind, &width, &height);
  QRE_BeginDraw2D(left, top, width, height);
  // When this parameter is 1 the stage is opened and closed empty, and frameDone keeps its value.
  if (Param(kParamBrowse) != 1) {
    GlComposeState& state = State();
    state.frameDone = 0;
    if (zoomKind == kMekZoomDrawn) {
      DrawDrawnJunction(mapObject, frame, view->zoomObject, width, height);
    } else {
      DrawPictureJunction(mapObject, frame, view, width, height);
    }
    // Reached even when a painter returned early, so the flag does not stay at 0 for a junction
    // that had nothing to draw.
    state.frameDone = 1;
  }
  QRE_EndDraw2D();
}

}  // extern "C"
