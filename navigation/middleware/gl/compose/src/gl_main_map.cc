// The GL ES frame's main map: in 2D (areas, the line pass, highlights, or the
// world objects in their own order; then the overlays, the car and marks),
// or the 3D map on the ground or as the 3D city scene.
#include "draw3d/qre.h"
#include "guidemid/midcfg.h"
#include "guidemid/midframe_compose.h"
#include "guidemid/midframe_overlay_steps.h"
#include "guidemid/midgl_compose.h"
#include "guidemid/midgl_frame_objects.h"
#include "guidemid/midgl_painters.h"
#include "guidemid/midgl_points.h"
#include "guidemid/midgl_scene.h"
#include "guidemid/midoverlay_bus.h"
#include "guidemid/midoverlay_content.h"
#include "guidemid/midoverlay_core.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midoverlay_frame_layers.h"
#include "guidemid/midoverlay_safety.h"
#include "guidemid/midview.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "gl_compose_state.h"
#include "gl_stages.h"

namespace {

using namespace midglcompose;

// Turns the objects fetched by the pre-draw into the main map's picture, painting back to front so
// that later calls cover earlier ones. The entry point picks 2D or 3D, the 2D map then picks flat
// or world layers, and the 3D map picks ground or city. Several helpers share the kept view
// matrix, the view's frame words and the engine's current stage. A helper that switches to a 3D
// stage has to open a 2D stage again before it returns, because the calls after it go on drawing
// in 2D.
constexpr int32_t kCarModeMain = 0;
constexpr MidParamId kParamArrowIcons = 0x409;
constexpr int32_t kOneWayIcons = 2;

bool WorldView() { return MEK_GetParam(kEngineWorldView) != 0; }

// Parameter 0x409 at 2 takes the one-way icons; otherwise the car-arrow icon
// stands at every one-way arrow. Shapes when the icon is given up.
void DrawOneWays(MidBitmap* frame, const MidViewFrameState& words) {
  const tagMEKARROWOBJECT* arrows = words.oneWayArrows;
  const int32_t count = words.oneWayArrowCount;
  // Only one icon painter runs per frame, and a result of 0 from it leads to the shapes below,
  // drawn from the same arrow list.
  const int32_t drawn = Param(kParamArrowIcons) == kOneWayIcons ? MidGL_DrawOneWayIcons(frame, arrows, count)
                                                                 : MidGL_DrawCarArrowIcons(frame, arrows, count);
  if (drawn == 0) MidGL_DrawOneWayShapes(frame, arrows, count);
}

void DrawFlatLayers(MidViewState* view, tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t noTraffic) {
  MidGL_DrawAreas2D(view->areaObjects, view->areaCount);
  // This one call takes the traffic switch; the world layers instead test the switch themselves
  // before a separate traffic call.
  MidGL_DrawLinePass(mapObject, frame, 0, noTraffic);
  MidGL_DrawRoadHighlights(mapObject, frame, view->lineObjects, view->lineCount);
  midcompose::DrawGuideLines(mapObject);
  MidGL_DrawPoints(frame, view->pointObjects, view->pointCount);
}

void DrawWorldLayers(MidViewState* view, tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t noTraffic) {
  MidViewFrameState& words = view->frame;
  // It has to stay a named local: a temporary would be destroyed at the end of this statement,
  // before the first layer is drawn.
  const MidScopedWord world(&words.worldDrawing, 1, 0);
  MidGL_DrawWorldAreas2D(view->areaObjects, view->areaCount);
  MidGL_DrawWorldLines2D(mapObject, view->lineObjects, view->lineCount);
  DrawOneWays(frame, words);
  // The path may be null, so the route, turn arrow and path events are each guarded. The turn
  // arrow also needs at least one path line.
  const tagMEKPATHOBJECT* path = words.mainPath;
  if (path != nullptr) MidGL_DrawRoute2D(mapObject, frame, path, 0, 0);
  if (noTraffic == 0) MidGL_DrawTraffic2D(0);
  MidGL_DrawRouteArrows(frame, path);
  if (path != nullptr && path->lineCount > 0) MidGL_DrawTurnArrow(&path->arrow, 0);
  MidGL_DrawRoadHighlights(mapObject, frame, view->lineObjects, view->lineCount);
  midcompose::DrawGuideLines(mapObject);
  MidGL_DrawPoints(frame, view->pointObjects, view->pointCount);
  if (path != nullptr) midcompose::DrawPathEvents(mapObject, frame, *path);
}

void DrawPositionMarks(tagMEKMAPOBJECT* mapObject) {
  tagMEKMAPOBJECTINFO info{};
  // A null map object stands for the main map in this query, while the end marks still get the
  // pointer as passed. If the query answers 0, no marks are drawn.
  if (MEK_GetMapObjectInfo(mapObject != nullptr ? mapObject : MEK_GetMainMapObject(), &info) != 0) {
    MidBus_DrawEndMarks(mapObject, info.kind == 0 ? 0 : 1);
  }
}

// The 2D, ground and city compositions all call this, so a change of order here shows in each of
// them.
void DrawSafetyLayers(tagMEKMAPOBJECT* mapObject) {
  MidSafe_DrawAlertSign(mapObject);
  MidSafe_DrawAlert(mapObject);
  MidSafe_DrawUserPoints(mapObject);
}

// The sign-board picture of the next guidance point; the sign flag the 3D
// city scene sets is cleared once it is drawn.
void DrawSignImage(MidViewState* view, tagMEKMAPOBJECT* mapObject, MidBitmap* frame) {
  MidFrame_DrawJunctionPicture(mapObject, frame);
  view->frame.signFlag = 0;
}

void DrawCarCircle() {
  const MidGlSceneWords& words = *MidGL_SceneWords();
  MidView_DrawCarCircle(words.circleColours[0], words.circleColours[1], words.circleRadius);
}

// The overlays every 2D main map ends with.
void DrawFlatOverlays(MidViewState* view, tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t noTmcIcons) {
  // Later calls lie over earlier ones, so the car circle ends up above the sign picture. The
  // traffic event icons depend on parameter 0xa00 only here; the ground and the city draw them
  // without that test.
  midcompose::DrawFavorites(mapObject, frame);
  MidView_DrawHostElements();
  MidFrame_DrawElementIcons(mapObject, frame);
  MidFrame_DrawJourneyPoints(mapObject);
  midcompose::DrawTracks(frame);
  MidFrame_DrawSky(mapObject, frame);
  DrawSafetyLayers(mapObject);
  if (noTmcIcons == 0) MidIcon_DrawTrafficEvents();
  DrawPositionMarks(mapObject);
  MidFrame_DrawCursorLine(mapObject, frame);
  MidFrame_DrawDestinationLine(mapObject, frame);
  MidFrame_DrawGuidePosts(mapObject, frame);
  DrawSignImage(view, mapObject, frame);
  DrawCarCircle();
}

// The car, the viewed POI's marker and the centre mark: flat, or the car and
// the cross mark on the ground while the engine shows its world view.
void DrawCarAndMarks(MidViewState* view, tagMEKMAPOBJECT* mapObject, MidBitmap* frame) {
  // Expects an open 2D stage and leaves one open on both paths, so the caller can close it with a
  // single end call.
  GlComposeState& state = State();
  MEK_GetMatrixInfo(&state.matrix, mapObject != nullptr ? mapObject : MEK_GetMainMapObject());
  const StageRect rect = RectOf(kParamMapRect);
  // Read once and kept, so the car and the closing mark follow the same choice within this call.
  const bool world = WorldView();
  if (!world) {
    MidFrame_DrawCarMark(mapObject, frame, kCarModeMain, *MidFrame_FetchedCar());
  } else {
    const MidCarDisplay& car = view->frame.car;
    QRE_BeginDraw3D(&state.matrix, rect.x, rect.y, rect.width, rect.height);
    MidIcon_DrawCar3D(mapObject, frame, kCarModeMain, car.heading, car.screen3D[0], car.screen3D[1]);
    QRE_EndDraw3D();
    // The marker is drawn in 2D, so the stage goes back to 2D between the car and the ground
    // cursor, which each need a 3D stage.
    QRE_BeginDraw2D(rect.x, rect.y, rect.width, rect.height);
  }
  midcompose::DrawMarker(mapObject, frame);
  if (!world) {
    MidFrame_DrawCenterMark(mapObject, frame);
    return;
  }
  const MidGlSceneWords& words = *MidGL_SceneWords();
  QRE_BeginDraw3D(&state.matrix, rect.x, rect.y, rect.width, rect.height);
  MidFrame_DrawCursor3D(mapObject, words.markX, words.markY);
  QRE_EndDraw3D();
  QRE_BeginDraw2D(rect.x, rect.y, rect.width, rect.height);
}

// The 2.5D ground: the world areas in class runs, then the line pass draws
// roads, route and traffic on it; the overlays over them.
void DrawGround(MidViewState* view, tagMEKMAPOBJECT* mapObject, MidBitmap* frame) {
  const StageRect rect = RectOf(kParamMapRect);
  const MidGlFrameObjects& world = *MidGL_FrameObjects();
  // The areas and the line pass come before this function opens its 2D stage; the points and
  // overlays after them rely on that stage.
  if (world.worldAreaCount > 0) {
    MidGL_DrawGroundAreas(static_cast<const tagMEKWORLDAREAOBJ*>(world.worldAreas), world.worldAreaCount);
  }
  MidGL_DrawLinePass(mapObject, frame, 0, 0);
  QRE_BeginDraw2D(rect.x, rect.y, rect.width, rect.height);
  // The points come from the world list because the world fetch leaves the view's own point list
  // empty. The highlights below can use the view's lines, which that fetch asks for again.
  MidGL_DrawPoints(frame, world.worldPoints, world.worldPointCount);
  MidGL_DrawRoadHighlights(mapObject, frame, view->lineObjects, view->lineCount);
  midcompose::DrawGuideLines(mapObject);
  midcompose::DrawFavorites(mapObject, frame);
  MidView_DrawHostElements();
  MidFrame_DrawJourneyPoints(mapObject);
  midcompose::DrawTracks(frame);
  MidIcon_DrawTrafficEvents();
  MidFrame_DrawSky(mapObject, frame);
  DrawSafetyLayers(mapObject);
  MidFrame_DrawCursorLine(mapObject, frame);
  MidFrame_DrawDestinationLine(mapObject, frame);
  DrawPositionMarks(mapObject);
  MidFrame_DrawGuidePosts(mapObject, frame);
  DrawSignImage(view, mapObject, frame);
  // The circle lies on the ground here, so it gets a 3D stage of its own with the kept matrix,
  // whereas the 2D map draws it on the flat stage.
  QRE_BeginDraw3D(&State().matrix, rect.x, rect.y, rect.width, rect.height);
  DrawCarCircle();
  QRE_EndDraw3D();
  QRE_BeginDraw2D(rect.x, rect.y, rect.width, rect.height);
  DrawCarAndMarks(view, mapObject, frame);
  QRE_EndDraw2D();
}

// The 3D city scene, then its overlays on a 2D stage.
void DrawCity(MidViewState* view, tagMEKMAPOBJECT* mapObject, MidBitmap* frame) {
  const StageRect rect = RectOf(kParamMapRect);
  const bool variant = MidCfg_IsProductVariant() == 1;
  MidGL_DrawScene3D(mapObject, frame);
  // Set before the overlays and not cleared here, since this path calls the junction picture
  // directly. The flag stays 1 until a 2D or ground frame draws its sign image.
  view->frame.signFlag = 1;
  QRE_BeginDraw2D(rect.x, rect.y, rect.width, rect.height);
  // The world points here and the sky further down are drawn for the product variant only.
  if (variant) {
    const MidGlFrameObjects& world = *MidGL_FrameObjects();
    MidGL_DrawPoints(frame, world.worldPoints, world.worldPointCount);
  }
  MidView_DrawHostElements();
  MidFrame_DrawJourneyPoints(mapObject);
  midcompose::DrawTracks(frame);
  MidIcon_DrawTrafficEvents();
  if (variant) MidFrame_DrawSky(mapObject, frame);
  DrawSafetyLayers(mapObject);
  DrawPositionMarks(mapObject);
  MidFrame_DrawCursorLine(mapObject, frame);
  MidFrame_DrawGuidePosts(mapObject, frame);
  MidFrame_DrawJunctionPicture(mapObject, frame);
  MidFrame_DrawDestinationLine(mapObject, frame);
  // The car and centre mark are drawn flat over the scene, so this path needs neither the kept
  // matrix nor another 3D stage.
  MidFrame_DrawCarMark(mapObject, frame, kCarModeMain, *MidFrame_FetchedCar());
  midcompose::DrawMarker(mapObject, frame);
  MidFrame_DrawCenterMark(mapObject, frame);
  QRE_EndDraw2D();
}

}  // namespace

extern "C" {

int32_t MidGL_DrawMainMap(tagMEKMAPOBJECT* mapObject, MidBitmap* frame) {
  MidViewState* view = MidView_Current();
  if (view == nullptr || frame == nullptr) return 0;
  const StageRect rect = RectOf(kParamMapRect);
  // With engine parameter 0x55 at 0, map mode 2 and level 8, the product variant goes to the 3D
  // map (8 > 7), while otherwise 8 > 8 fails and the 2D map is drawn. With 0x55 set, mode and
  // level do not matter.
  if (WorldView() || (Param(kParamMapMode) == kMapMode25D && ThreeDLevel(view->scaleLevel))) {
    MidGL_DrawMap3D(mapObject, frame);
    return 1;
  }
  // Reached in mode 2 only when the level is too low for 3D. The mode is reset before drawing, so
  // code that reads it during the 2D map finds 0.
  if (Param(kParamMapMode) == kMapMode25D) SetParam(kParamMapMode, 0);
  QRE_BeginDraw2D(rect.x, rect.y, rect.width, rect.height);
  MidGL_DrawMap2D(mapObject, frame, 0);
  QRE_EndDraw2D();
  return 1;
}

void MidGL_DrawMap2D(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t noTraffic) {
  MidViewState* view = MidView_Current();
  if (view == nullptr || frame == nullptr) return;
  const int32_t noTmcIcons = Param(kParamNoTmcIcons);
  // Only the base layers differ between the branches; the overlays, car and marks below follow
  // either one.
  if (MidView_IsFirstObjectMarked() != 1) {
    DrawFlatLayers(view, mapObject, frame, noTraffic);
  } else {
    DrawWorldLayers(view, mapObject, frame, noTraffic);
  }
  DrawFlatOverlays(view, mapObject, frame, noTmcIcons);
  DrawCarAndMarks(view, mapObject, frame);
}

int32_t MidGL_DrawMap3D(tagMEKMAPOBJECT* mapObject, MidBitmap* frame) {
  MidViewState* view = MidView_Current();
  // Answers 1 here too, so the result does not tell whether something was drawn.
  if (view == nullptr || frame == nullptr) return 1;
  // The choice was fixed at fetch time: the world fetch stores 1 when engine parameter 0x41 is 1,
  // and the flat fetch clears it. A change of that parameter shows only after the next fetch.
  if (MidGL_FrameObjects()->threeDData == 1) {
    DrawCity(view, mapObject, frame);
  } else {
    DrawGround(view, mapObject, frame);
  }
  return 1;
}

}  // extern "C"
