// The software frame's draw per frame kind: the clear colour by level, the
// busy flags and the per-kind compositions.
#include <optional>

#include "guidemid/midcanvas.h"
#include "guidemid/midframe_compose.h"
#include "guidemid/midframe_line_pass.h"
#include "guidemid/midframe_services.h"
#include "guidemid/midimage.h"
#include "guidemid/midoverlay_core.h"
#include "guidemid/midoverlay_journey.h"
#include "guidemid/midpaint_points.h"
#include "guidemid/midpaint_road_style.h"
#include "guidemid/midraster_context.h"
#include "guidemid/midview.h"
#include "guidemid/midview_journey_overview.h"
#include "guidemid/midview_pixels.h"
#include "guidemid/midview_services.h"
#include "mapengine/mapengine_guide.h"
#include "compose_state.h"
#include "overview_compose.h"

namespace {

using namespace midcompose;

constexpr int32_t kFrameCounterCycle = 5;
constexpr int32_t kClearClassNear = 0;
constexpr int32_t kClearClassFar = 2;

// The journey overview's map on the software frame.
constexpr MidJourneyMapPainters kJourneyMapPainters{MidPaint_Areas, MidFrame_DrawLinePass, MidPaint_Points};

int32_t LevelOf(const tagMEKOVERVIEWDATA* object, int32_t level) { return object != nullptr ? object->level : level; }

// A bitmap without pixels counts as no frame, so callers need only one null check.
MidBitmap* MainFrame(MidViewState* view) {
  MidBitmap* frame = view->frameBitmap;
  return frame != nullptr && frame->pixels != nullptr ? frame : nullptr;
}

bool PointBlitsAt(MidBitmap* target) {
  return MidImg_SetBlitTarget(target->width, target->height, reinterpret_cast<uint16_t*>(target->pixels)) == 1;
}

// The colour is asked for even when there is no raster context to fill with, because for kinds 2
// and 6 that call also sets the view's level, which the drawing after it uses.
void Clear(MidViewState* view, MidBitmap* frame, int32_t kind) {
  auto* context = static_cast<MidRasterContext*>(view->rasterContext);
  const uint16_t colour = MidFrame_ClearColour(kind);
  if (context == nullptr) return;
  MidRaster_SetTargetParams(context, frame, 0, 0, frame->width, frame->height);
  MidRaster_FillBitmap16(context, colour);
}

// Source and destination are the same full rectangle. Only an answer of 1 counts as done.
int32_t MoveWholeFrame(MidBitmap* frame) {
  return MidView_MoveBlock(frame->pixels, 0, 0, frame->width, frame->height, 0, 0, frame->width, frame->height,
                           frame->bytesPerPixel) == 1 ? kDone : kNotDrawn;
}

int32_t DrawMain(MidBitmap* frame, int32_t kind, tagMEKMAPOBJECT* mapObject) {
  ComposeState& state = State();
  if (kind == 0) {
    // Wrapped before drawing, so the painters see 0 to 4: after the fifth frame the counter stands
    // at 5 and becomes 0 here. It advances even when the zoom view or the lanes fail.
    state.frameCounter %= kFrameCounterCycle;
    MidFrame_DrawMainMap(mapObject, frame);
    const int32_t zoom = MidFrame_DrawZoomView(mapObject);
    // The lanes come last to lie over the zoom view, and are drawn even if that failed; both
    // answers are judged only afterwards.
    const int32_t top = MidFrame_DrawTopOverlay(mapObject, frame);
    ++state.frameCounter;
    if (zoom != kDone) return kNotDrawn;
    return top == 1 ? kDone : kNotDrawn;
  }
  const bool lanesOn = MidView_GetSetting(kSettingLanes) == 1;
  // Kinds 7 and 11 draw with the lane setting off. It is switched back on only if it was 1 before,
  // so another value is left untouched.
  if (lanesOn) MidView_SetSetting(kSettingLanes, 0);
  MidFrame_DrawMainMap(mapObject, frame);
  const int32_t top = MidFrame_DrawTopOverlay(mapObject, frame);
  if (lanesOn) MidView_SetSetting(kSettingLanes, 1);
  return top == 1 ? kDone : kNotDrawn;
}

int32_t DrawKind(MidViewState* view, MidBitmap* frame, int32_t kind, tagMEKMAPOBJECT* mapObject) {
  switch (kind) {
    case 0:
    case 7:
    case 11:
      return DrawMain(frame, kind, mapObject);
    case 2:
    case 3:
    case 8:
    case 9:
    case 10:
      return midcompose::DrawOverview(view, frame, kind, mapObject);
    case 5:
      MidFrame_DrawRouteList(mapObject, frame);
      return kDone;
    case 6:
      // The overview object is passed on only while its valid word is exactly 1; otherwise the
      // route choice gets null.
      if (MidFrame_DrawRouteChoice(mapObject, frame, view->frame.routeOverview6Valid == 1 ? view->routeOverview6 : nullptr) != 1) {
        return kNotDrawn;
      }
      return MoveWholeFrame(frame);
    case 12: {
      // Only a valid pre-draw is drawn, and only a drawing with its flags
      // and car (the overview answers 1) is moved and answers done.
      const MidJourneyOverview* overview = MidView_GetJourneyOverview();
      if (overview->valid != 1) return kNotDrawn;
      tagMEKMAPOBJECT* object = mapObject != nullptr ? mapObject : overview->mapObject;
      if (MidView_DrawJourneyOverview(view->rasterContext, frame, object, 0, &kJourneyMapPainters) != 1) {
        return kNotDrawn;
      }
      return MoveWholeFrame(frame);
    }
    default:
      return kNotDrawn;  // kinds 1 and 4 show nothing
  }
}

int32_t DrawWithObject(MidViewState* view, MidBitmap* frame, int32_t kind, tagMEKMAPOBJECT* mapObject) {
  // Declared first so that it outlives the clear and the drawing: every return path below puts
  // mode, level and angle back.
  std::optional<SavedView> saved;
  TakeFrameView(&saved, mapObject);
  MidView_UpdateGreyMode(1);
  // The clear has to follow TakeFrameView, since the colour depends on the view's level. With
  // parameter 0x403 at 8 and an object at level 1, a kind-0 frame is cleared in the far colour.
  Clear(view, frame, kind);
  if (!PointBlitsAt(frame)) return kNotDrawn;
  // Raised only once the blits point at the frame, so the failed return above leaves the flag as
  // it was.
  const MidScopedWord busy(&view->drawBusy, 1, 0);
  return DrawKind(view, frame, kind, mapObject);
}

}  // namespace

extern "C" {

// More than a query: for kinds 2 and 6 the overview's level stays in the view afterwards. With
// routeOverview6 at level 1 and the view at 8, kind 6 leaves the view at 1 and answers the far
// colour.
uint16_t MidFrame_ClearColour(int32_t kind) {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return MidView_GetColor(kClearClassFar, 0);
  if (kind == 2) view->scaleLevel = LevelOf(view->routeOverview, view->scaleLevel);
  if (kind == 6) view->scaleLevel = LevelOf(view->routeOverview6, view->scaleLevel);
  switch (kind) {
    case 0: case 2: case 3: case 6: case 7: case 11: case 12:
      return MidView_GetColor(view->scaleLevel > 1 ? kClearClassNear : kClearClassFar, 0);
    case 8:
      // Kind 8 takes the near class whatever the level.
      return MidView_GetColor(kClearClassNear, 0);
    default:
      return MidView_GetColor(kClearClassFar, 0);
  }
}

int32_t MidFrame_Draw(int32_t kind, tagMEKMAPOBJECT* mapObject) {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return kNotDrawn;
  MidBitmap* frame = MainFrame(view);
  if (frame == nullptr || view->drawBusy != 0) return kNotDrawn;
  // A suspended frame answers done with its pixels untouched. This comes before the range check,
  // so even an unknown kind gets 0 here.
  if (Param(kParamSuspend) == 1) {
    view->drawBusy = 0;
    return kDone;
  }
  // An unknown kind is refused before the clear: the last frame stays shown.
  if (kind < 0 || kind > 12) return kBadKind;
  // The classes the overlays and QZMID_GetPreDrawMapStatus read.
  view->previousFrameClass = view->frameClass;
  view->frameClass = kind;
  MidView_ReleaseFramePictures(1);
  // Set before SavedView takes its copy, so after a frame for a map object the view returns to the
  // parameter's level: with 8 there and an object at 3, it draws at 3 and ends at 8.
  view->scaleLevel = Param(kParamLevel);
  MidCanvas_Bind(frame->width, frame->height, frame->stride, frame->pixels);
  return DrawWithObject(view, frame, kind, mapObject);
}

}  // extern "C"
