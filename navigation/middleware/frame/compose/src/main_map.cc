// The main map composition: areas, the line pass, highlights and points (or
// the world objects in their own order), then the overlays.
#include "guidemid/midframe_compose.h"
#include "guidemid/midframe_line_pass.h"
#include "guidemid/midoverlay_bus.h"
#include "guidemid/midoverlay_content.h"
#include "guidemid/midoverlay_core.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midoverlay_frame_layers.h"
#include "guidemid/midoverlay_safety.h"
#include "guidemid/midpaint_areas.h"
#include "guidemid/midpaint_points.h"
#include "guidemid/midpaint_road_style.h"
#include "guidemid/midpaint_route.h"
#include "guidemid/midview.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "compose_state.h"
#include "guidemid/midframe_overlay_steps.h"

namespace {

using namespace midcompose;

// Paints the main map into a bitmap from objects already held in the current view state.
// MidFrame_DrawMainMap tests the target and hands on to MidFrame_DrawMapLayers, which takes the
// plain or the world layers and then puts the same overlays over either. The area, line, point and
// path arrays and the fetched extras must be in place beforehand, since the layers only read them.
// What is painted later lies on top, so the order of the calls is the stacking order of the map.
constexpr int32_t kMapModeThreeD = 2;
constexpr int32_t kCarModeMain = 0;
constexpr int32_t kOneWayIconsOfWorld = 2;  // parameter 0x409's value that keeps the one-way icon

// Reads the view's arrays but not its main path: this order makes no route, traffic or arrow calls
// of its own. The third argument of the line pass is the frame kind, 0 for the main map.
void DrawPlainLayers(MidViewState* view, tagMEKMAPOBJECT* mapObject, MidBitmap* target) {
  MidPaint_Areas(target, view->areaObjects, view->areaCount);
  MidFrame_DrawLinePass(mapObject, target, 0, 0);
  MidPaint_RoadHighlights(mapObject, target, view->lineObjects, view->lineCount);
  DrawGuideLines(mapObject);
  MidPaint_Points(target, view->pointObjects, view->pointCount);
}

// The one-way icon while parameter 0x409 is 2, else the car-arrow icon;
// shapes when the icon cannot be loaded.
void DrawWorldOneWays(MidBitmap* target, const MidViewFrameState& frame) {
  // With the parameter at 2 the one-way painter runs, with 0 or 1 the car-arrow painter, both on
  // the same array and count.
  const int32_t drawn = Param(kParamEnginePreDraw) == kOneWayIconsOfWorld
                            ? MidPaint_OneWayIcons(target, frame.oneWayArrows, frame.oneWayArrowCount, 0, 0)
                            : MidPaint_CarArrowIcons(target, frame.oneWayArrows, frame.oneWayArrowCount);
  // A result of 0 from whichever icon painter ran is what brings in the shapes.
  if (drawn == 0) MidPaint_OneWayShapes(target, frame.oneWayArrows, frame.oneWayArrowCount, 0, 0);
}

void DrawWorldLayers(MidViewState* view, tagMEKMAPOBJECT* mapObject, MidBitmap* target) {
  MidViewFrameState& frame = view->frame;
  const MidScopedWord world(&frame.worldDrawing, 1, 0);  // the labels take the world's class meanwhile
  MidPaint_WorldAreas(view->areaObjects, view->areaCount);
  MidPaint_WorldLines(mapObject, view->lineObjects, view->lineCount);
  DrawWorldOneWays(target, frame);
  // Null when the last fetch found a route path without lines; the route, its arrows and its
  // events are then left out, while traffic, highlights and points are still drawn.
  const tagMEKPATHOBJECT* path = frame.mainPath;
  if (path != nullptr) {
    if (Param(kParamMapMode) == kMapModeThreeD) {
      MidPaint_Route3D(target, path, 0, 0, 0, 0, 1);
    } else {
      MidPaint_Route(target, path, 0, 0, 0, 0, 1);
    }
  }
  // Traffic goes between the route and its arrows, so that the arrows stay on top of it.
  MidPaint_Traffic(0);
  // A held main path is one of a positive path count: the fetch keeps it only then.
  if (path != nullptr) {
    DrawRouteArrows(target, *path);
    MidPaint_TurnArrow(target, &path->arrow, 0, 0);
  }
  MidPaint_RoadHighlights(mapObject, target, view->lineObjects, view->lineCount);
  DrawGuideLines(mapObject);
  MidPaint_Points(target, view->pointObjects, view->pointCount);
  if (path != nullptr) DrawPathEvents(mapObject, target, *path);
}

void DrawOverlays(tagMEKMAPOBJECT* mapObject, MidBitmap* target, int32_t noTmcIcons) {
  DrawFavorites(mapObject, target);
  MidView_DrawHostElements();
  MidFrame_DrawElementIcons(mapObject, target);
  MidFrame_DrawJourneyPoints(mapObject);
  DrawTracks(target);
  if (noTmcIcons == 0) MidIcon_DrawTrafficEvents();
  MidFrame_DrawSky(mapObject, target);
  MidSafe_DrawAlertSign(mapObject);
  MidSafe_DrawAlert(mapObject);
  MidSafe_DrawUserPoints(mapObject);
  tagMEKMAPOBJECTINFO info{};
  // The info is read from the main map object when none was given, but the painter gets the
  // caller's pointer as it came. Kind 0 passes 0 and other kinds pass 1; when the info cannot be
  // read, no end marks are drawn.
  if (MEK_GetMapObjectInfo(mapObject != nullptr ? mapObject : MEK_GetMainMapObject(), &info) != 0) {
    MidBus_DrawEndMarks(mapObject, info.kind == 0 ? 0 : 1);
  }
  MidFrame_DrawDestinationLine(mapObject, target);
  MidFrame_DrawCursorLine(mapObject, target);
  MidFrame_DrawGuidePosts(mapObject, target);
  MidFrame_DrawJunctionPicture(mapObject, target);
  // The car position is the one stored by the object fetch, so the mark belongs to the same moment
  // as the fetched map.
  MidFrame_DrawCarMark(mapObject, target, kCarModeMain, Extras().car);
  DrawMarker(mapObject, target);
  MidFrame_DrawCenterMark(mapObject, target);
}

}  // namespace

extern "C" {

void MidFrame_DrawMapLayers(tagMEKMAPOBJECT* mapObject, MidBitmap* target) {
  MidViewState* view = MidView_Current();
  if (view == nullptr || target == nullptr) return;
  // Read once before the layers, so a change made while they are painted does not reach this
  // frame's traffic icons.
  const int32_t noTmcIcons = Param(kParamNoTmcIcons);
  // Only the exact answer 1 selects the world order; other answers give the plain layers.
  if (MidView_IsFirstObjectMarked() != 1) {
    DrawPlainLayers(view, mapObject, target);
  } else {
    DrawWorldLayers(view, mapObject, target);
  }
  DrawOverlays(mapObject, target, noTmcIcons);
}

// The result tells only whether there was a target. Without a current view the layers return early
// and this still answers 1.
int32_t MidFrame_DrawMainMap(tagMEKMAPOBJECT* mapObject, MidBitmap* target) {
  tagMEKMAPOBJECTINFO info{};
  MEK_GetMapObjectInfo(mapObject != nullptr ? mapObject : MEK_GetMainMapObject(), &info);
  if (target == nullptr) return 0;
  MidFrame_DrawMapLayers(mapObject, target);
  return 1;
}

int32_t MidFrame_DrawTopOverlay(tagMEKMAPOBJECT* mapObject, MidBitmap* target) {
  if (target == nullptr) return 0;
  MidFrame_DrawLanes(mapObject, MidView_GetSetting(kSettingLanes));
  return 1;
}

}  // extern "C"
