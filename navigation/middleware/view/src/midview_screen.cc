// Frame bitmap sizes and the screen layout: see guidemid/midview_screen.h.
#include "exportguard/export_guard.h"
#include "guidemid/midview_screen.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "clamp/clamp.h"
#include "draw3d/qre.h"
#include "guidemid/midcanvas.h"
#include "guidemid/midparam.h"
#include "guidemid/midraster_context.h"
#include "guidemid/midsys.h"
#include "guidemid/midview.h"
#include "guidemid/midview_settings.h"
#include "guidemid/midview_utils.h"

namespace {

// Sizes the view's frame and second bitmaps and lays the screen out from rectangles held in the
// parameter registry. Layout reads a set's view, main and sub rectangles, checks them before
// writing any back, then matches the frame's size fields and the engine's size to them. Two
// drawing paths share this code: on the GL path the frame gets no pixel buffer, otherwise blits,
// canvas and raster state are pointed at its pixels. Rectangle edges are inclusive, so sizes come
// from MidView_SpanOf.
constexpr int32_t kFrameLayer = 0;
constexpr int32_t kSecondLayer = 1;
constexpr int32_t kDefaultBytesPerPixel = 2;
constexpr MidParamId kParamFollowViewport = 0x1108;
constexpr MidParamId kParamGlFlag = 0x1109;
constexpr MidParamId kParamMapMode = 0x400;
constexpr MidParamId kParamFontSizeClass = 0x405;
constexpr int32_t kLayoutDone = 1;

// Parameter ids of one layout set's rectangles. The sub rectangle comes from one of the last
// three, depending on the zoom view being shown.
struct LayoutIds {
  MidParamId view, main, sub, zoomSub1, zoomSubOther;
};
constexpr LayoutIds kLayoutSet0 = {0x100, 0x101, 0x102, 0x103, 0x104};
constexpr LayoutIds kLayoutSet1 = {0x200, 0x201, 0x202, 0x203, 0x204};

bool GlPath() { return MidView_ParamWord(kParamGlFlag) != 0; }

// The blits and the canvas follow the frame's pixels (or unbind), and the
// rounded roads' raster state its size: a frame turned or grown keeps no
// clip rectangle of its old size.
void RetargetFrame(MidViewState* view) {
  MidBitmap& frame = *view->frameBitmap;
  auto* pixels = reinterpret_cast<uint16_t*>(frame.pixels);
  // Without pixels the blit target becomes 0 x 0, so no blit goes through a freed buffer.
  MidImg_SetBlitTarget(pixels != nullptr ? frame.width : 0, pixels != nullptr ? frame.height : 0, pixels);
  MidCanvas_Bind(frame.width, frame.height, frame.stride, frame.pixels);
  // The last two arguments are the last column and row, not the size: a frame of 800 x 480 gives
  // 799 and 479, an empty one -1 and -1.
  MidRaster_InitContext(static_cast<MidRasterState*>(view->rasterState), &frame,
                        static_cast<MidRasterContext*>(view->rasterContext), 0, 0, std::max(frame.width, 0) - 1,
                        std::max(frame.height, 0) - 1);
}

// Returns 1 when the bitmap has the new size. A refused size leaves the bitmap untouched, but a
// failed allocation leaves the new size with null pixels.
int32_t Resize(MidBitmap* bitmap, int32_t width, int32_t height, bool allocate) {
  const int32_t bytesPerPixel = bitmap->bytesPerPixel > 0 ? bitmap->bytesPerPixel : kDefaultBytesPerPixel;
  const int64_t bytes = int64_t(width) * height * bytesPerPixel;
  if (width < 1 || height < 1 || bytes > INT32_MAX) return 0;
  // Has to be worked out before the old size is overwritten. Turning 800 x 480 into 480 x 800
  // keeps the area and so the buffer, while at 2 bytes per pixel the stride goes from 1600 to 960.
  const bool sameArea = int64_t(bitmap->width) * bitmap->height == int64_t(width) * height;
  bitmap->width = width;
  bitmap->height = height;
  bitmap->bytesPerPixel = bytesPerPixel;
  bitmap->stride = bytesPerPixel * width;
  if (sameArea && (bitmap->pixels != nullptr || !allocate)) return 1;
  MidSys_Free(bitmap->pixels);
  bitmap->pixels = nullptr;
  // On the GL path a changed area drops the old buffer and leaves pixels null, which counts as
  // success.
  if (!allocate) return 1;
  bitmap->pixels = static_cast<uint8_t*>(MidSys_Calloc(1, int32_t(bytes)));
  return bitmap->pixels != nullptr ? 1 : 0;
}

bool Empty(const int32_t* rect, bool checkHeight, bool checkWidth) {
  return (checkWidth && MidView_SpanOf(rect[0], rect[2]) < 1) || (checkHeight && MidView_SpanOf(rect[1], rect[3]) < 1);
}

}  // namespace

extern "C" {

int32_t MidView_SetScreenSize(int32_t layer, int32_t width, int32_t height) {
  MidViewState* view = MidView_Current();
  const bool gl = GlPath();
  if (layer == kFrameLayer) {
    if (view == nullptr || view->frameBitmap == nullptr) return 0;
    const int32_t result = Resize(view->frameBitmap, width, height, !gl);
    // Runs even when Resize failed, because the old buffer may already be freed and the targets
    // would still point into it.
    if (!gl) RetargetFrame(view);
    if (result == 0) return 0;
    if (MidView_ParamWord(kParamFollowViewport) == 1 && gl) QRE_SetGLES_Size(width, height);
    return 1;
  }
  if (layer == kSecondLayer && !gl) {
    if (view == nullptr || view->secondBitmap == nullptr) return 0;
    return Resize(view->secondBitmap, width, height, true);
  }
  // The second layer on the GL path, and layer numbers not handled above, report success with
  // nothing done.
  return 1;
}

void MidView_SizeSubLayer(int32_t zoomKind) {
  int32_t rect[4] = {};
  MidView_GetLayerRect(zoomKind, rect);
  MidView_SetScreenSize(kSecondLayer, MidView_SpanOf(rect[0], rect[2]), MidView_SpanOf(rect[1], rect[3]));
}

// Returns 3 when no zoom view is shown, tested before the null check that returns 1. On success
// info holds the kind (0 drawn, 2 user picture, 1 otherwise), the maneuver and the distance.
int32_t QZMID_GetCurrentZoomViewInfo(int32_t* info) try {
  const MidViewState* view = MidView_Current();
  if (view == nullptr || view->zoomViewShown == 0) return 3;
  if (info == nullptr) return 1;
  const int32_t kind = view->zoomObject.kind;
  info[0] = kind == kMekZoomDrawn ? 0 : kind == kMekZoomUserPicture ? 2 : 1;
  info[1] = view->zoomObject.maneuver;
  info[2] = view->zoomObject.distance;
  return 0;
} EXPORT_GUARD(3)

int32_t MidView_LayoutScreen(int32_t layoutSet) {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return 0;
  view->subLayerZoomKind = -1;
  int32_t zoom[3] = {};
  // A drawn zoom view has kind 0 and so uses the plain sub rectangle, as if none were shown.
  const bool zoomShown = QZMID_GetCurrentZoomViewInfo(zoom) == 0 && zoom[0] != 0;
  const LayoutIds& ids = layoutSet == 1 ? kLayoutSet1 : kLayoutSet0;
  const MidParamId subId = !zoomShown ? ids.sub : zoom[0] == 1 ? ids.zoomSub1 : ids.zoomSubOther;
  int32_t viewRect[4] = {}, mainRect[4] = {}, subRect[4] = {};
  MidParam_Get(ids.view, viewRect);
  MidParam_Get(ids.main, mainRect);
  MidParam_Get(subId, subRect);
  // Nothing has been written to the registry yet, so a rejected layout leaves its rectangles as
  // they were. Only subLayerZoomKind has been reset by then.
  if (Empty(viewRect, true, false) || Empty(subRect, true, true) || Empty(mainRect, false, true) ||
      mainRect[3] < mainRect[1]) {
    return 0;
  }
  // Must come before the frame check below, which relies on the frame having been sized by this
  // write.
  QZMID_SetParam(ids.view, viewRect);
  if (view->frameBitmap != nullptr) {
    MidBitmap& frame = *view->frameBitmap;
    const int32_t width = MidView_SpanOf(viewRect[0], viewRect[2]);
    const int32_t height = MidView_SpanOf(viewRect[1], viewRect[3]);
    // The handler has sized the frame. A size it refused (more bytes than a
    // buffer may hold) left the old pixels, which must keep their own size.
    if (frame.pixels == nullptr || (frame.width == width && frame.height == height)) {
      frame.width = width;
      frame.height = height;
      const int64_t stride = int64_t(frame.bytesPerPixel > 0 ? frame.bytesPerPixel : kDefaultBytesPerPixel) * width;
      frame.stride = clamp::Saturate<int32_t>(stride);
    }
  }
  QZMID_SetParam(subId, subRect);
  // Uses the frame's fields rather than viewRect, so the engine gets the size the frame really
  // kept.
  if (GlPath() && view->frameBitmap != nullptr) QRE_SetGLES_Size(view->frameBitmap->width, view->frameBitmap->height);
  QZMID_SetParam(ids.main, mainRect);
  view->mapMode = MidView_ParamWord(kParamMapMode);
  view->fontSizeClass = MidView_ParamWord(kParamFontSizeClass);
  MidView_SetSlot74(1);
  return kLayoutDone;
}

int32_t MidView_ApplyScreenSize(int32_t layoutSet) { return MidView_LayoutScreen(layoutSet); }

}  // extern "C"
