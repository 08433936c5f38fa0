// The 3D city scene of the GL ES frame: see guidemid/midgl_scene.h.
#include "guidemid/midgl_scene.h"

#include <cstddef>

#include "guidemid/midcfg.h"
#include "guidemid/midgl.h"
#include "guidemid/midgl_frame_objects.h"
#include "guidemid/midgl_painters.h"
#include "guidemid/midgl_services.h"
#include "guidemid/midicon.h"
#include "guidemid/midoverlay_canvas.h"
#include "guidemid/midoverlay_content.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midoverlay_frame_layers.h"
#include "guidemid/midtheme_state.h"
#include "guidemid/midview.h"
#include "guidemid/midview_frame_state.h"
#include "guidemid/midview_palette_services.h"
#include "guidemid/midview_services.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "midgl_draw.h"
#include "midgl_world_areas.h"

// World points are handed to the drawing engine as its display records.
static_assert(sizeof(tagMEKLABELOBJECT) == sizeof(DisplayRecord));
// MidGL_DrawWorldLabels casts the label array without copying it, so a field that moved would be
// read wrongly by the engine; these checks stop the build instead.
static_assert(offsetof(tagMEKLABELOBJECT, world) == offsetof(DisplayRecord, WorldX));
static_assert(offsetof(tagMEKLABELOBJECT, text) == offsetof(DisplayRecord, Text));
// World lines are read by the drawing engine as 3D lines.
static_assert(offsetof(tagMEKLINEOBJECT, pointCount) == offsetof(MapLine3D, PointCount));
static_assert(offsetof(tagMEKLINEOBJECT, points) == offsetof(MapLine3D, Points));
static_assert(sizeof(tagMEKLINEOBJECT) == sizeof(MapLine3D));

namespace {

using namespace midgl;

constexpr int32_t kSceneFromLevel = 8;
constexpr uint32_t kEngineCarShown = 0x55;
constexpr int32_t kGroundClass = 151;
constexpr int32_t kGroundSlot = 4;
constexpr int32_t kSettingArrowWidth = 52;
constexpr int32_t kSettingArrowOuterWidth = 53;
constexpr int32_t kLabelClass = 66;
constexpr int32_t kDrawDayParam = 0;
constexpr MidParamId kParamMapRect = 0x100;
constexpr MidParamId kParamBusDisplay = 0x1105;
constexpr int32_t kBusSchemeShown = 2;
constexpr int32_t kSkyPackLayout = 1;

struct Rect {
  int32_t x, y, width, height;
};

// The words start at zero, and the two edges of each axis become a start and a span, the form the
// stage calls take.
Rect MapRect() {
  int32_t words[4] = {};  // left, top, right, bottom
  QZMID_GetParam(kParamMapRect, words);
  return {words[0], words[1], MidView_SpanOf(words[0], words[2]), MidView_SpanOf(words[1], words[3])};
}

// The bus guide lines on a 2D stage, then the 3D stage again.
void DrawGuideLines(tagMEKMAPOBJECT* object, const ViewRecord& matrix, const Rect& rect) {
  // The stage is switched even when no bus scheme is drawn. The 3D stage comes back with the
  // caller's matrix and rectangle, so the painters that follow keep the same view.
  QRE_BeginDraw2D(rect.x, rect.y, rect.width, rect.height);
  if (Param(kParamBusDisplay) == kBusSchemeShown && Param(kParamRouteHidden) != 1) MidCanvas_DrawBusScheme(object);
  QRE_EndDraw2D();
  QRE_BeginDraw3D(&matrix, rect.x, rect.y, rect.width, rect.height);
}

// The drawing engine's sky for a pack of layout 1; otherwise the sky picture
// over the horizon the map object gives, on a 2D stage, then the 3D stage
// again with a fresh view matrix.
void DrawSkyOrMark(tagMEKMAPOBJECT* object, MidBitmap* frame, const Rect& rect) {
  if (ProductVariant()) return;
  if (MidImg_PackLayout() == kSkyPackLayout) {
    QRE_DrawSkyES();
    return;
  }
  tagMEKMAPOBJECTINFO info{};
  // Without map object info or a positive horizon word this leaves before any stage is touched, so
  // the 3D stage stays as it was.
  if (MEK_GetMapObjectInfo(object, &info) == 0 || info.horizonWord <= 0) return;
  QRE_BeginDraw2D(rect.x, rect.y, rect.width, rect.height);
  MidFrame_DrawSky(object, frame);
  QRE_EndDraw2D();
  ViewRecord matrix{};
  MEK_GetMatrixInfo(&matrix, object);
  QRE_BeginDraw3D(&matrix, rect.x, rect.y, rect.width, rect.height);
}

bool SceneShown() { return MidGL_SceneWords()->sceneFlag != 0; }

// Area, line and building styles again when the day/night half changed
// since the last scene (or a style change asked for them).
void SendStylesOnChange() {
  const MidViewState* view = MidView_Current();
  MidGlState* state = MidGL_State();
  // MidGL_ApplyStyles stores -1 here, which matches neither 0 nor 1, so the next scene sends all
  // the styles again even if day or night has not changed.
  if (view == nullptr || state->lastSentDayNight == view->nightMode) return;
  state->lastSentDayNight = view->nightMode;
  // The engine's parameter is the inverse of nightMode: 0 sends 1, and anything else sends 0.
  QRE_SetParam(kDrawDayParam, view->nightMode == 0 ? 1 : 0);
  MidGL_SendAreaStyles();
  MidGL_SendLineStyles();
  MidGL_SendBuildingStyles();
}

// The engine's own traffic lines are used only when the source parameter is 0, the traffic setting
// is on and there are lines. If one of these fails, the states of the route's links are drawn
// instead, so source 0 with an empty line list also ends there.
void DrawSceneTraffic(const tagMEKPATHOBJECT* path) {
  const MidViewFrameState* words = MidView_FrameState();
  if (Param(kParamTrafficSource) == 0 && MidView_GetSetting(kSettingTrafficShown) != 0 && words != nullptr &&
      words->trafficLineCount > 0) {
    MidGL_DrawTrafficInfo25D(words->trafficLines, words->trafficLineCount);
  } else if (path != nullptr) {
    MidGL_DrawTrafficLinks25D(path->lines3D, path->line3DCount);
  }
}

// The car and cursor depend on the engine's parameter, but the circle is drawn in either case,
// from the shared scene words.
void DrawCar(tagMEKMAPOBJECT* mapObject, MidBitmap* frame) {
  const MidViewState* view = MidView_Current();
  const MidGlSceneWords& words = *MidGL_SceneWords();
  if (view != nullptr && MEK_GetParam(kEngineCarShown) != 0) {
    const MidCarDisplay& car = view->frame.car;
    MidIcon_DrawCar3D(mapObject, frame, 0, car.heading, car.screen3D[0], car.screen3D[1]);
    MidFrame_DrawCursor3D(mapObject, words.markX, words.markY);
  }
  MidView_DrawCarCircle(words.circleColours[0], words.circleColours[1], words.circleRadius);
}

}  // namespace

extern "C" {

// One zeroed record for the whole process, handed out by pointer for callers to read and write.
// sceneFlag starts at 0, so the scene stays hidden until it is set.
MidGlSceneWords* MidGL_SceneWords(void) {
  static MidGlSceneWords words{};
  return &words;
}

// Paints from the ground up: areas, lines, route, traffic, labels, sky, arrow, models and finally
// the car. It opens no 3D stage before the ground, so one must already be open. The helpers that
// change to a 2D stage reopen the 3D one before they return.
void MidGL_DrawScene3D(tagMEKMAPOBJECT* mapObject, MidBitmap* frame) {
  const MidViewState* view = MidView_Current();
  if (view == nullptr || view->mapMode != kMapMode25D || ScaleLevel() < kSceneFromLevel || !SceneShown()) return;
  const Rect rect = MapRect();
  tagMEKMAPOBJECT* object = mapObject != nullptr ? mapObject : MEK_GetMainMapObject();
  ViewRecord matrix{};
  MEK_GetMatrixInfo(&matrix, object);
  // Styles go out before the first area or line is drawn; otherwise the first scene after a change
  // between day and night would still use the old colours.
  SendStylesOnChange();
  const MidGlFrameObjects& objects = *MidGL_FrameObjects();
  // The records live in a static buffer that the next WorldAreasOf call refills, so they must not
  // be kept beyond this frame. When there are no areas or no memory for them the count is 0, and
  // the ground, areas and green belt are left out.
  const WorldAreas areas = WorldAreasOf(objects);
  if (areas.count > 0) {
    QRE_DrawGroundES(Bgr(MidView_GetColor(kGroundClass, kGroundSlot)).data());
    QRE_DrawAreaES2(areas.records, areas.count);
  }
  const MapLine3D* lines = static_cast<const MapLine3D*>(objects.worldLines);
  if (lines != nullptr && objects.worldLineCount > 0) QRE_DrawLineES2(lines, objects.worldLineCount);
  if (areas.count > 0) QRE_DrawGreenBelt(areas.records, areas.count, float(MidTheme_GetScale()));
  const tagMEKPATHOBJECT* path = view->frame.mainPath;
  MidGL_DrawRoute3D(frame, path);
  // The matrix read at the start is used again here and for the models; the sky reads its own
  // copy.
  DrawGuideLines(object, matrix, rect);
  DrawSceneTraffic(path);
  MidGL_DrawWorldLabels(objects.worldPoints, objects.worldPointCount);
  if (lines != nullptr && objects.worldLineCount > 0) {
    QRE_IsolationFence();
    QRE_IsolationPier();
  }
  DrawSkyOrMark(object, frame, rect);
  MidGL_DrawGuideArrow3D(&matrix);
  if (!ProductVariant()) MidGL_DrawModels(areas.source, areas.count, &matrix);
  // The path count is 1 or 0 according to whether there is a main path, and the callee draws
  // nothing for 0.
  MidGL_DrawDestinationModel(object, path, path != nullptr ? 1 : 0);
  DrawCar(object, frame);
}

// Map mode and scene flag are checked again because this entry can be called outside
// MidGL_DrawScene3D. The matrix is only tested for null; the arrow is drawn on the current stage.
void MidGL_DrawGuideArrow3D(const ViewRecord* matrix) {
  if (matrix == nullptr || MapMode() != kMapMode25D) return;
  tagMEKGUIDEARROW* arrow = nullptr;
  const int32_t count = MEK_GetGuideArrow(&arrow, 1, 10, 10, MEK_GetMainMapObject());
  if (count <= 0 || arrow == nullptr || !SceneShown()) return;
  const GuideArrow3D record = Arrow3DOf(*arrow);
  // The two colours are kept in named locals because QRE_Arrow2 takes pointers into them, which
  // must stay valid until the call is made.
  const auto fill = Bgr(MidView_GetColor(kTurnArrowClass, kFillSlot));
  const auto edge = Bgr(MidView_GetColor(kTurnArrowClass, kOutlineSlot));
  QRE_Arrow2(&record, 1, float(MidView_GetSetting(kSettingArrowWidth)), float(MidView_GetSetting(kSettingArrowOuterWidth)),
             -1, fill.data(), edge.data());
}

void MidGL_DrawDestinationModel(tagMEKMAPOBJECT* /*mapObject*/, const tagMEKPATHOBJECT* path, int32_t pathCount) {
  if (Param(kParamRouteHidden) != 0 || pathCount <= 0 || path == nullptr || !SceneShown()) return;
  const DestinationRecord destination{};
  QRE_RendDestinationModelES(&destination, 0);
}

void MidGL_DrawWorldLabels(const tagMEKLABELOBJECT* points, int32_t count) {
  // Font size and colours are set before the check for an empty list, so a call without labels
  // still changes the engine's font.
  QRE_SetFontSize(MidView_GetWidth(kLabelClass, kFillSlot));
  QRE_SetFontColor(MidView_GetColor(kLabelClass, kFillSlot), MidView_GetColor(kLabelClass, kOutlineSlot));
  if (points == nullptr || count <= 0) return;
  QRE_DrawStringES(reinterpret_cast<const DisplayRecord*>(points), count);
}

}  // extern "C"
