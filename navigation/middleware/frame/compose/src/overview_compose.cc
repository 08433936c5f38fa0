// The overview compositions: the object's areas, the line pass of the kind,
// its points and overlays, then the overview's rectangle moved to the frame
// origin.
#include "overview_compose.h"

#include "guidemid/midframe_line_pass.h"
#include "guidemid/midoverlay_bus.h"
#include "guidemid/midoverlay_content.h"
#include "guidemid/midoverlay_core.h"
#include "guidemid/midoverlay_frame_layers.h"
#include "guidemid/midoverlay_icons.h"
#include "guidemid/midpaint_points.h"
#include "guidemid/midpaint_road_style.h"
#include "guidemid/midview_pixels.h"
#include "guidemid/midview_services.h"
#include "compose_state.h"
#include "guidemid/midframe_overlay_steps.h"

namespace midcompose {
namespace {

// Paints overview kinds 2, 3, 8, 9 and 10 into the frame bitmap. DrawOverview looks up what the
// pre-draw left for the kind and gives up when there is nothing; otherwise it paints under the
// object's own mode and level. Afterwards kinds 2, 9 and 10 move the overview rectangle to the
// origin, kind 8 moves the whole frame and kind 3 stays where it was painted. The shared frameDone
// word is 0 during painting and 1 once it ends or is refused.
constexpr int32_t kSettingTurnLine = 33;
constexpr int32_t kCarModeOverview = 2;

// The object a kind draws, or null when it is missing.
const tagMEKOVERVIEWDATA* ObjectOf(const MidViewState& view, int32_t kind) {
  // Kinds 2 and 3 need the pre-draw's valid flag besides the pointer. For kind 3 the pre-draw may
  // clear the flag and leave the old object in place, so the pointer alone would not do.
  switch (kind) {
    case 2:
      return view.frame.routeOverviewValid == 1 ? view.routeOverview : nullptr;
    case 3:
      return view.host.crossIndex != kNone && view.frame.junctionOverviewValid == 1 ? view.junctionOverview : nullptr;
    case 9:
      return view.trafficOverview;
    case 10:
      return view.overview10;
    default:
      return nullptr;  // not reached: the overview composition is drawn for kinds 2, 3, 9 and 10 only
  }
}

int32_t MoveRectangleToOrigin(MidBitmap* frame) {
  int32_t rect[4] = {};
  MidParam_Get(kParamOverviewRect, rect);
  // The rectangle's right and bottom edges are inclusive, hence the added 1: left 10 and right 109
  // give a width of 100.
  return MidView_MoveBlock(frame->pixels, 0, 0, frame->width, frame->height, rect[0], rect[1], rect[2] + 1 - rect[0],
                           rect[3] + 1 - rect[1], frame->bytesPerPixel) == 1 ? kDone : kNotDrawn;
}

int32_t MoveWhole(MidBitmap* frame) {
  return MidView_MoveBlock(frame->pixels, 0, 0, frame->width, frame->height, 0, 0, frame->width, frame->height,
                           frame->bytesPerPixel) == 1 ? kDone : kNotDrawn;
}

void DrawObject(MidViewState* view, MidBitmap* frame, int32_t kind, tagMEKMAPOBJECT* mapObject,
                const tagMEKOVERVIEWDATA& object) {
  const tagMEKALLMAPOBJECTS& all = object.mapObjects;
  if (all.areaCount > 0) MidPaint_Areas(frame, all.areas, all.areaCount);
  if (kind == 3) {
    // The turn line setting is shared, so its value is kept, set to 0 for this one pass and put
    // back right after; otherwise later frames would go without it. Kind 3 also passes no map
    // object.
    const int32_t turnLine = MidView_GetSetting(kSettingTurnLine);
    MidView_SetSetting(kSettingTurnLine, 0);
    MidFrame_DrawLinePass(nullptr, frame, kind, 0);
    MidView_SetSetting(kSettingTurnLine, turnLine);
  } else {
    MidFrame_DrawLinePass(mapObject, frame, kind, 0);
  }
  if (all.pointCount > 0) MidPaint_Points(frame, all.points, all.pointCount);
  if (kind == 2 || kind == 3 || kind == 9) MidFrame_DrawElementIcons(mapObject, frame);
  if (kind == 9) MidView_DrawFirstEventIcon(static_cast<MidRasterContext*>(view->rasterContext), frame, &object);
  // Kind 3 gets no car mark. Kind 9 has its own car mode, 9, and kinds 2 and 10 share mode 2.
  if (kind != 3) MidFrame_DrawCarMark(mapObject, frame, kind == 9 ? 9 : kCarModeOverview, CarOfOverview(object));
  // Only the first path's icons are drawn, and the count is tested before that element is touched.
  if ((kind == 2 || kind == 3) && object.pathCount > 0 && object.paths != nullptr) {
    DrawPathEvents(mapObject, frame, object.paths[0]);
  }
}

// Works on the view's own arrays rather than on an overview object. The scheme itself still
// depends on the parameters tested in DrawGuideLines.
void DrawBusScheme(MidViewState* view, MidBitmap* frame) {
  const MidViewFrameState& bus = view->frame;
  if (view->areaCount > 0) MidPaint_Areas(frame, view->areaObjects, view->areaCount);
  MidFrame_DrawLinePass(nullptr, frame, 8, 0);
  DrawGuideLines(bus.busMapObject);
  if (view->pointCount > 0) MidPaint_Points(frame, view->pointObjects, view->pointCount);
  MidBus_DrawEndMarks(bus.busMapObject, 1);
}

}  // namespace

int32_t DrawOverview(MidViewState* view, MidBitmap* frame, int32_t kind, tagMEKMAPOBJECT* mapObject) {
  ComposeState& state = State();
  const tagMEKOVERVIEWDATA* object = kind == 8 ? nullptr : ObjectOf(*view, kind);
  // Kind 8 has no overview object, so its flag from the pre-draw decides instead.
  const bool present = kind == 8 ? view->frame.busMapValid == 1 : object != nullptr;
  if (!present) {
    // MidFrame_PreDraw answers busy as long as this word is set, so a refused draw must release
    // it.
    view->drawBusy = 0;
    state.frameDone = 1;
    return kNotDrawn;
  }
  state.frameDone = 0;
  {
    // The inner braces end this object's life before frameDone is raised and before the pixels are
    // moved.
    SavedView saved;
    if (kind == 8) {
      saved.Take(view->frame.busMapInfo.mapMode, view->frame.busMapInfo.scaleLevel);
      DrawBusScheme(view, frame);
    } else {
      saved.Take(object->mode, object->level);
      DrawObject(view, frame, kind, mapObject, *object);
    }
  }
  state.frameDone = 1;
  if (kind == 3) return kDone;
  if (kind == 8) return MoveWhole(frame);
  return MoveRectangleToOrigin(frame);
}

}  // namespace midcompose
