// The junction zoom view of the main map frame: drawn junctions and junction
// pictures laid on the zoom layer, then copied into the main frame at the
// zoom rectangle's origin.
#include "guidemid/midcanvas.h"
#include "guidemid/midframe_compose.h"
#include "guidemid/midicon.h"
#include "guidemid/midimage.h"
#include "guidemid/midoverlay_frame_layers.h"
#include "guidemid/midoverlay_marks.h"
#include "guidemid/midpaint_points.h"
#include "guidemid/midpaint_route.h"
#include "guidemid/midraster_context.h"
#include "guidemid/midoverlay_canvas.h"
#include "guidemid/midview.h"
#include "guidemid/midview_camera.h"
#include "guidemid/midview_pixels.h"
#include "guidemid/midview_screen.h"
#include "guidemid/midview_services.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine.h"
#include "compose_state.h"
#include "guidemid/midframe_overlay_steps.h"

namespace {

using namespace midcompose;

// Draws the junction zoom view on the view's second bitmap and then copies it into the main frame.
// The exported function at the end picks the zoom kind, sizes the layer and turns the blit target,
// raster context and canvas to it, then hands over to the drawn junction or the picture junction.
// Those drawing targets are shared state that the paint calls rely on, so they are turned back to
// the main frame before it returns. Within a junction, later calls paint over earlier ones, which
// makes the call order the stacking order.
constexpr int32_t kSettingNoPicture = 42;
constexpr int32_t kBackgroundClass = 91;
constexpr uint32_t kBackgroundIcon = 0x0C010007;
constexpr int32_t kJunctionEdgeClass = 92;
constexpr int32_t kJunctionInnerClass = 93;
constexpr int32_t kCarModeZoom = 1;
constexpr size_t kZoomLineSize = 16;

// Class 21 is left out although its neighbours on both sides are drawn.
bool DrawnRoadClass(int32_t c) { return (c >= 10 && c <= 20) || c == 22 || c == 23; }

// The canvas is bound even when the view has no raster context. The null answer then tells the
// caller to skip work that needs the context, while canvas drawing can go on.
MidRasterContext* PointAt(MidViewState* view, MidBitmap* target) {
  auto* context = static_cast<MidRasterContext*>(view->rasterContext);
  if (context != nullptr) MidRaster_SetTargetParams(context, target, 0, 0, target->width, target->height);
  MidCanvas_Bind(target->width, target->height, target->stride, target->pixels);
  return context;
}

// The pixels are handed over as 16-bit values, so the target has to be a 16-bit bitmap.
bool BlitsAt(MidBitmap* target) {
  return MidImg_SetBlitTarget(target->width, target->height, reinterpret_cast<uint16_t*>(target->pixels)) == 1;
}

// The zoom lines as the engine laid them in its buffer (16 bytes each on the
// device; the host's record is read field by field through its type).
const tagMEKZOOMLINE* ZoomLines(const tagMEKZOOMOBJECT& zoom) {
  return reinterpret_cast<const tagMEKZOOMLINE*>(zoom.buffer);
}

uint32_t Bgra(uint16_t colour) {
  uint8_t bytes[4] = {};
  MidRaster_Rgb565ToBgra(colour, bytes);
  // The first byte lands in the lowest bits: bytes 1, 2, 3, 4 give 0x04030201. Each byte is
  // widened before its shift because a plain uint8_t would promote to signed int, where a high
  // byte moved by 24 does not fit.
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void DrawJunctionLines(MidBitmap* layer, const tagMEKZOOMOBJECT& zoom) {
  const tagMEKZOOMLINE* lines = ZoomLines(zoom);
  if (lines == nullptr) return;
  const int32_t* size = &layer->width;
  auto points = [](const tagMEKZOOMLINE& line) { return reinterpret_cast<const MidRasterPoint*>(line.points); };
  // All the blended edges go down before any road body. In a single pass, the edge of a later road
  // would cut across the body of an earlier one where they meet.
  for (int32_t i = 0; i < zoom.lineCount; ++i) {
    if (!DrawnRoadClass(lines[i].roadClass) || lines[i].points == nullptr || lines[i].pointCount < 2) continue;
    MidCanvas_DrawAAPolylineBlend(layer->pixels, size, layer->stride, points(lines[i]), uint32_t(lines[i].pointCount),
                                  MidView_GetWidth(kJunctionEdgeClass, 1), Bgra(MidView_GetColor(kJunctionEdgeClass, 0)),
                                  Bgra(MidView_GetColor(kJunctionEdgeClass, 1)), 0);
  }
  // The skip test matches the first pass, so a road gets both its edge and its body or neither.
  // Here the edge class is drawn solid first and the inner class over it.
  for (int32_t i = 0; i < zoom.lineCount; ++i) {
    if (!DrawnRoadClass(lines[i].roadClass) || lines[i].points == nullptr || lines[i].pointCount < 2) continue;
    MidCanvas_DrawWidePolyline(layer->pixels, size, layer->stride, points(lines[i]), uint32_t(lines[i].pointCount),
                               MidView_GetWidth(kJunctionEdgeClass, 0), Bgra(MidView_GetColor(kJunctionEdgeClass, 0)));
    MidCanvas_DrawThickPolyline(layer->pixels, size, layer->stride, points(lines[i]), uint32_t(lines[i].pointCount),
                                MidView_GetWidth(kJunctionInnerClass, 0), Bgra(MidView_GetColor(kJunctionInnerClass, 0)));
  }
}

// The background picture over the block of the main frame it stands on,
// scaled to the drawn junction's rectangle (parameter 0x102): false when the
// pack has no such picture.
bool DrawBackgroundPicture(MidBitmap* layer, const MidBitmap& main) {
  MidImage icon{};
  if (MidImg_LoadIcon(&icon, kBackgroundIcon) != 1) return false;
  int32_t rect[4] = {};
  MidParam_Get(kParamZoomRect, rect);
  // The rectangle's right and bottom are inclusive, hence the + 1: 10 to 209 is 200 pixels wide.
  const int32_t width = rect[2] + 1 - rect[0];
  const int32_t height = rect[3] + 1 - rect[1];
  // An empty rectangle still answers true, because the picture exists; the caller therefore does
  // no colour fill.
  if (width <= 0 || height <= 0) return true;
  // The main frame's block goes down first, so the map remains wherever the picture does not
  // paint, and over the whole block if no scaled copy can be made.
  MidView_CopyBlockClipped(layer->pixels, 0, 0, layer->width, layer->height, main.pixels, main.width, main.height,
                           rect[0], rect[1], width, height, main.bytesPerPixel);
  if (MidImage* scaled = MidImg_NewScaled(&icon, width, height)) {
    MidImg_BlitImage(scaled, 0, 0, width, height, 0, 0, kMidBlitModeDraw);
    MidImg_Free(scaled);
  }
  return true;
}

void DrawDrawnJunction(MidViewState* view, tagMEKMAPOBJECT* mapObject, MidBitmap* layer) {
  tagMEKZOOMOBJECT& zoom = view->zoomObject;
  MidRasterContext* context = PointAt(view, layer);
  // The picture is tried first, whether or not there is a context; the plain colour is only the
  // fallback when the pack lacks it.
  if (!DrawBackgroundPicture(layer, *view->frameBitmap) && context != nullptr) {
    MidRaster_FillBitmap16(context, MidView_GetColor(kBackgroundClass, 0));
  }
  DrawJunctionLines(layer, zoom);
  MidPaint_Route(layer, &zoom.path, 0, 0, 0, 0, 1);
  DrawRouteArrows(layer, zoom.path);
  MidPaint_TurnArrow(layer, &zoom.path.arrow, 0, 1);
  // The junction's road names, as the map's point labels are written.
  if (zoom.labels != nullptr && zoom.labelCount > 0) MidPaint_PointLabels(layer, zoom.labels, zoom.labelCount);
  DrawPathEvents(mapObject, layer, zoom.path);
  MidFrame_DrawCarMark(mapObject, layer, kCarModeZoom, ZoomCar(zoom));
  MidIcon_DrawJunctionGauge(1, &zoom);
}

void DrawPictureJunction(MidViewState* view, tagMEKMAPOBJECT* mapObject, MidBitmap* layer, int32_t zoomKind) {
  // This ends only the picture's drawing, before state.picture is touched; the caller still copies
  // the layer and marks the frame done.
  if (MidView_GetSetting(kSettingNoPicture) != 0) return;
  ComposeState& state = State();
  const tagMEKZOOMOBJECT& zoom = view->zoomObject;
  int32_t width = 0;
  int32_t height = 0;
  MidView_GetLayerSize(zoomKind, &width, &height);
  RefreshZoomPicture(&state.picture, view->rasterContext, layer);
  const MidImageSlot& picture = view->imageSlots[0];
  PointAt(view, layer);
  // Without a valid picture the car mark and gauge are still drawn.
  if (picture.valid == 1) {
    if (MidImage* scaled = MidImg_NewScaled(&picture.image, width, height)) {
      MidImg_BlitImage(scaled, 0, 0, width, height, 0, 0, kMidBlitModeDraw);
      MidImg_Free(scaled);
    }
    // Runs even when no scaled copy could be made, since it needs only the two sizes. It comes
    // before the car mark, which reads the same view's zoom object.
    ScaleZoomArrowPoint(view, width, height, picture.image);
  }
  MidFrame_DrawCarMark(mapObject, layer, kCarModeZoom, ZoomCar(zoom));
  MidIcon_DrawJunctionGauge(1, &zoom);
  KeepZoomPictureKey(&state.picture);
}

}  // namespace

extern "C" {

// Answers kDone also when there is no view, no layer or no zoom to show; kNotDrawn is kept for a
// main frame that cannot be made the blit target again.
int32_t MidFrame_DrawZoomView(tagMEKMAPOBJECT* mapObject) {
  MidViewState* view = MidView_Current();
  if (view == nullptr || view->secondBitmap == nullptr) return kDone;
  const int32_t zoomKind = ShownZoomKind(mapObject);
  if (zoomKind == kNone) return kDone;
  ComposeState& state = State();
  MidViewFrameState& frame = view->frame;
  frame.zoomViewDrawing = 1;
  SizeZoomLayer(zoomKind);
  MidBitmap* layer = view->secondBitmap;
  MidBitmap* main = view->frameBitmap;
  // A layer without pixels, or one refused as blit target, is not copied; drawBusy is lowered
  // instead and the main frame's targets are still restored below.
  if (layer->pixels != nullptr && BlitsAt(layer)) {
    if (zoomKind == kMekZoomDrawn) {
      DrawDrawnJunction(view, mapObject, layer);
    } else {
      DrawPictureJunction(view, mapObject, layer, zoomKind);
    }
    state.frameDone = 1;
    frame.zoomViewDrawing = 0;
    int32_t left = 0;
    int32_t top = 0;
    MidView_GetLayerOrigin(zoomKind, &left, &top);
    // The layer's top-left pixel lands on (left, top): with an origin of (100, 50), layer pixel
    // (5, 5) goes to (105, 55).
    MidView_CopyBlock(main->pixels, left, top, main->width, main->height, layer->pixels, 0, 0, layer->width,
                      layer->height, main->bytesPerPixel);
  } else {
    view->drawBusy = 0;
  }
  // Lowers the flag for the path that drew nothing as well.
  frame.zoomViewDrawing = 0;
  PointAt(view, main);
  // (The image module takes every blit target today, so this answer is not
  // reached; it stays for a target the module would refuse.)
  if (!BlitsAt(main)) {
    view->drawBusy = 0;
    return kNotDrawn;
  }
  return kDone;
}

}  // extern "C"
