// The GL ES frame's guide route list (kind 5) and route choice (kind 6).
#include "guidemid/midcfg.h"
#include "guidemid/midframe_compose.h"
#include "guidemid/midframe_overlay_steps.h"
#include "guidemid/midframe_saved_view.h"
#include "guidemid/midgl_compose.h"
#include "guidemid/midgl_painters.h"
#include "guidemid/midgl_points.h"
#include "guidemid/midoverlay_content.h"
#include "guidemid/midoverlay_core.h"
#include "guidemid/midoverlay_frame_layers.h"
#include "guidemid/midoverlay_safety.h"
#include "guidemid/midview.h"
#include "mapengine/mapengine_guide.h"
#include "gl_compose_state.h"

namespace {

using namespace midglcompose;

constexpr int32_t kCarModeList = 5;
constexpr int32_t kCarModeChoice = 6;
constexpr int32_t kJunctionOverview = 3;
constexpr MidParamId kParamMapAngleShown = 0x402;

}  // namespace

extern "C" {

// Paints back to front, so each call may cover what the ones before it drew: map areas, lines,
// road highlights and points first, then favourites, tracks, guide lines, alerts, the car, the
// centre mark and the sky. Without a current view or a frame nothing is drawn; mapObject is passed
// on unchecked.
void MidGL_DrawRouteList(tagMEKMAPOBJECT* mapObject, MidBitmap* frame) {
  MidViewState* view = MidView_Current();
  if (view == nullptr || frame == nullptr) return;
  {
    // The labels take the world's classes while world objects are drawn.
    const bool world = MidView_IsFirstObjectMarked() == 1;
    // Holds 1 or 0 until the inner block closes, so it is back at 0 before the favourites and
    // later overlays are drawn.
    const MidScopedWord worldDrawing(&view->frame.worldDrawing, world ? 1 : 0, 0);
    // World objects are painted straight from the view's fetched lists, and the line pass for kind
    // 5 is left out. Highlights and points follow in both cases.
    if (world) {
      MidGL_DrawWorldAreas2D(view->areaObjects, view->areaCount);
      MidGL_DrawWorldLines2D(mapObject, view->lineObjects, view->lineCount);
    } else {
      MidGL_DrawAreas2D(view->areaObjects, view->areaCount);
      MidGL_DrawLinePass(mapObject, frame, 5, 0);
    }
    MidGL_DrawRoadHighlights(mapObject, frame, view->lineObjects, view->lineCount);
    MidGL_DrawPoints(frame, view->pointObjects, view->pointCount);
  }
  midcompose::DrawFavorites(mapObject, frame);
  MidView_DrawHostElements();
  midcompose::DrawTracks(frame);
  MidFrame_DrawCursorLine(mapObject, frame);
  MidFrame_DrawDestinationLine(mapObject, frame);
  MidSafe_DrawAlert(mapObject);
  MidSafe_DrawUserPoints(mapObject);
  MidFrame_DrawJourneyPoints(mapObject);
  MidFrame_DrawCarMark(mapObject, frame, kCarModeList, *MidFrame_FetchedCar());
  MidFrame_DrawCenterMark(mapObject, frame);
  MidFrame_DrawSky(mapObject, frame);
}

// Returns 1 once the choice is drawn, and 0 with nothing touched when the view, frame or object is
// null or the overview is not marked valid with 1.
int32_t MidGL_DrawRouteChoice(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const tagMEKOVERVIEWDATA* object) {
  MidViewState* view = MidView_Current();
  if (view == nullptr || frame == nullptr || object == nullptr || view->frame.routeOverview6Valid != 1) return 0;
  {
    // The inner block bounds this object's lifetime: it takes the choice's mode and level before
    // the first drawing call and is gone before the map mode is read below.
    midcompose::SavedView saved;
    saved.Take(object->mode, object->level);
    const tagMEKALLMAPOBJECTS& all = object->mapObjects;
    if (all.areaCount > 0) MidGL_DrawAreas2D(all.areas, all.areaCount);
    // The choice's routes and their events come with the line pass.
    MidGL_DrawLinePass(mapObject, frame, 6, 0);
    if (all.pointCount > 0) MidGL_DrawPoints(frame, all.points, all.pointCount);
    // Set after the lines and points but ahead of the journey points and the car mark, so those
    // two already run with the flag at 1.
    State().frameDone = 1;
    MEK_GetCurOverviewMapObject(kJunctionOverview);
    MidFrame_DrawJourneyPoints(mapObject);
    MidFrame_DrawCarMark(mapObject, frame, kCarModeChoice, midcompose::CarOfOverview(*object));
  }
  // Needs both conditions: another variant, or variant 1 in another map mode, leaves the shown
  // angle as it was.
  if (MidCfg_IsProductVariant() == 1 && Param(kParamMapMode) == kMapMode25D) SetParam(kParamMapAngleShown, 0);
  return 1;
}

}  // extern "C"
