// The guide route list (kind 5) and the route choice (kind 6).
#include "guidemid/midframe_compose.h"
#include "guidemid/midframe_line_pass.h"
#include "guidemid/midoverlay_content.h"
#include "guidemid/midoverlay_core.h"
#include "guidemid/midoverlay_frame_layers.h"
#include "guidemid/midoverlay_safety.h"
#include "guidemid/midoverlay_user_marks.h"
#include "guidemid/midpaint_areas.h"
#include "guidemid/midpaint_points.h"
#include "guidemid/midpaint_road_style.h"
#include "guidemid/midview.h"
#include "compose_state.h"
#include "guidemid/midframe_overlay_steps.h"

namespace {

using namespace midcompose;

// Paints the guide route list and the route choice. The list works on the view's fetched arrays,
// in the plain or the world way, and then adds its overlays. The choice paints an overview object
// handed in by the caller, accepted only after the kind 6 pre-draw has set its flag, and adds
// event icons for one route or for all.
constexpr int32_t kCarModeList = 5;

void DrawRouteEvents(tagMEKMAPOBJECT* mapObject, MidBitmap* target, const tagMEKOVERVIEWDATA& object) {
  MidViewState* view = MidView_Current();
  const bool all = Param(kParamAllRoutes) == 1;
  const int32_t chosen = Param(kParamChosenRoute);
  for (int32_t i = 0; i < object.pathCount; ++i) {
    const tagMEKPATHOBJECT& path = object.paths[i];
    // Set before the path's icons are drawn, and for skipped paths too, so after the loop it holds
    // the last path's value. With plan kinds 1, 2, 3 and 2 chosen, only the middle path gets icons
    // unless all routes are asked for.
    view->frame.currentRouteId = path.planKind;
    if (all || path.planKind == chosen) DrawPathEvents(mapObject, target, path);
  }
}

}  // namespace

extern "C" {

void MidFrame_DrawRouteList(tagMEKMAPOBJECT* mapObject, MidBitmap* target) {
  MidViewState* view = MidView_Current();
  if (view == nullptr || target == nullptr) return;
  const bool world = MidView_IsFirstObjectMarked() == 1;
  // Stays set through the areas, lines, highlights and points, and is cleared before the overlays
  // start.
  view->frame.worldDrawing = world ? 1 : 0;
  if (world) {
    MidPaint_WorldAreas(view->areaObjects, view->areaCount);
    MidPaint_WorldLines(mapObject, view->lineObjects, view->lineCount);
  } else {
    MidPaint_Areas(target, view->areaObjects, view->areaCount);
    MidFrame_DrawLinePass(mapObject, target, 5, 0);
  }
  MidPaint_RoadHighlights(mapObject, target, view->lineObjects, view->lineCount);
  MidPaint_Points(target, view->pointObjects, view->pointCount);
  view->frame.worldDrawing = 0;
  const FetchedExtras& extras = Extras();
  MidFrame_DrawFavorites(mapObject, target, extras.favorites, extras.favoriteCount);
  MidView_DrawHostElements();
  MidFrame_DrawTracks(target, extras.tracks, extras.trackCount);
  MidFrame_DrawCursorLine(mapObject, target);
  MidFrame_DrawDestinationLine(mapObject, target);
  MidSafe_DrawAlert(mapObject);
  MidSafe_DrawUserPoints(mapObject);
  MidFrame_DrawJourneyPoints(mapObject);
  MidFrame_DrawCarMark(mapObject, target, kCarModeList, extras.car);
  MidFrame_DrawCenterMark(mapObject, target);
  // The sky comes last here, over the alert and the car mark, whereas the main map draws it before
  // them.
  MidFrame_DrawSky(mapObject, target);
}

int32_t MidFrame_DrawRouteChoice(tagMEKMAPOBJECT* mapObject, MidBitmap* target, const tagMEKOVERVIEWDATA* object) {
  MidViewState* view = MidView_Current();
  // The flag is needed besides the pointer, since an object may be passed although its last fetch
  // failed.
  if (view == nullptr || target == nullptr || object == nullptr || view->frame.routeOverview6Valid != 1) return 0;
  // Lives until the function returns, so the icons and the car mark are also drawn under the
  // object's mode and level.
  SavedView saved;
  saved.Take(object->mode, object->level);
  const tagMEKALLMAPOBJECTS& all = object->mapObjects;
  if (all.areaCount > 0) MidPaint_Areas(target, all.areas, all.areaCount);
  MidFrame_DrawLinePass(mapObject, target, 6, 0);
  if (all.pointCount > 0) MidPaint_Points(target, all.points, all.pointCount);
  // DrawRouteEvents indexes the paths without testing the array, so it is tested here.
  if (object->pathCount > 0 && object->paths != nullptr) DrawRouteEvents(mapObject, target, *object);
  MidFrame_DrawCarMark(mapObject, target, kCarModeList, CarOfOverview(*object));
  return 1;
}

}  // extern "C"
