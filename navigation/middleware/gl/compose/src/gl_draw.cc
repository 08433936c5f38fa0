// The GL ES frame's draw per frame kind: the engine's stages opened with the
// kind's clear colour, the kind's composition inside them, the busy flags
// and the words a map view's frame borrows put back.
#include <array>
#include <optional>

#include "draw3d/qre.h"
#include "clamp/clamp.h"
#include "guidemid/midframe_compose.h"
#include "guidemid/midframe_overlay_steps.h"
#include "guidemid/midframe_saved_view.h"
#include "guidemid/midframe_services.h"
#include "guidemid/midgl.h"
#include "guidemid/midgl_compose.h"
#include "guidemid/midgl_painters.h"
#include "guidemid/midgl_points.h"
#include "guidemid/midgl_services.h"
#include "guidemid/midgl_zoom_view.h"
#include "guidemid/midoverlay_bus.h"
#include "guidemid/midoverlay_content.h"
#include "guidemid/midoverlay_core.h"
#include "guidemid/midoverlay_frame_layers.h"
#include "guidemid/midoverlay_journey.h"
#include "guidemid/midview.h"
#include "guidemid/midview_journey_overview.h"
#include "guidemid/midview_overview.h"
#include "guidemid/midview_settings.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "gl_compose_state.h"
#include "gl_stages.h"

namespace {

using namespace midglcompose;
using midcompose::SavedView;
using midcompose::TakeFrameView;

constexpr int32_t kNotAKind = 1;
constexpr int32_t kDifferDrawn = -1;
constexpr int32_t kCarModeOverview = 2;
constexpr int32_t kCarModeStretch = 9;

// The journey overview's map by the GL painters (the areas go to the stage
// in force, not to the frame's pixels).
void DrawJourneyAreas(MidBitmap*, const tagMEKAREAOBJECT* areas, int32_t count) { MidGL_DrawAreas2D(areas, count); }
constexpr MidJourneyMapPainters kJourneyMapPainters{DrawJourneyAreas, MidGL_DrawLinePass, MidGL_DrawPoints};
constexpr uint32_t kDrawDayParam = 0;

std::array<uint8_t, 4> Bgra(uint16_t rgb565) {
  const uint8_t red = uint8_t((rgb565 >> 11 & 0x1F) << 3);
  const uint8_t green = uint8_t((rgb565 >> 5 & 0x3F) << 2);
  const uint8_t blue = uint8_t((rgb565 & 0x1F) << 3);
  return {blue, green, red, 0xFF};
}

// The day/night half the 2D styles carry: sent again when it changed.
void SendFlatStyles(const MidViewState& view) {
  GlComposeState& state = State();
  if (state.sentDayNight == view.nightMode) return;
  state.sentDayNight = view.nightMode;
  QRE_SetParam(kDrawDayParam, view.nightMode == 0 ? 1 : 0);
  MidGL_Send2DAreaStyles();
  MidGL_Send2DLineStyles();
}

// Kind 0: the main map, the junction zoom view, then the lanes on a 2D stage.
int32_t DrawMain(MidViewState* view, MidBitmap* frame, tagMEKMAPOBJECT* mapObject, const std::array<uint8_t, 4>& clear) {
  Stages stages(view, mapObject, clear, RectOf(kParamMapRect));
  SendFlatStyles(*view);
  MidGL_DrawMainMap(mapObject, frame);
  MidGL_DrawZoomView(mapObject, frame);
  // The main map has already set a map mode 2 below the 3D levels to 0
  // (engine parameter 0x55 at 0), and the zoom view leaves the mode as it
  // is: this second reset never finds a mode to change. Kept as the frame's
  // last word on the mode before the lanes.
  if (MEK_GetParam(kEngineWorldView) == 0 && Param(kParamMapMode) == kMapMode25D && !ThreeDLevel(view->scaleLevel)) {
    SetParam(kParamMapMode, 0);
  }
  stages.Begin2D();
  MidFrame_DrawLanes(mapObject, MidView_GetSetting(kSettingLanes));
  return kDone;
}

int32_t DrawSide(MidViewState* view, MidBitmap* frame, tagMEKMAPOBJECT* mapObject, const std::array<uint8_t, 4>& clear) {
  Stages stages(view, mapObject, clear, RectOf(kParamMapRect));
  return MidGL_DrawMainMap(mapObject, frame) == 1 ? kDone : kNotDrawn;
}

// The overview object's areas, the kind's line pass and its points.
void DrawObjectLayers(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t kind, const tagMEKOVERVIEWDATA& object) {
  const tagMEKALLMAPOBJECTS& all = object.mapObjects;
  if (all.areaCount > 0) MidGL_DrawAreas2D(all.areas, all.areaCount);
  MidGL_DrawLinePass(mapObject, frame, kind, 0);
  if (all.pointCount > 0) MidGL_DrawPoints(frame, all.points, all.pointCount);
}

void DrawFirstPathEvents(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const tagMEKOVERVIEWDATA& object) {
  if (object.pathCount > 0 && object.paths != nullptr) midcompose::DrawPathEvents(mapObject, frame, object.paths[0]);
}

const tagMEKOVERVIEWDATA* ObjectOf(const MidViewState& view, int32_t kind) {
  switch (kind) {
    case 2:
      return view.frame.routeOverviewValid == 1 ? view.routeOverview : nullptr;
    case 3:
      return view.host.crossIndex != kNoManeuver && view.frame.junctionOverviewValid == 1 ? view.junctionOverview
                                                                                         : nullptr;
    case 9:
      return view.trafficOverview;
    case 10:
      return view.overview10;
    default:
      return nullptr;  // not reached: DrawOverview serves kinds 2, 3, 9 and 10 only
  }
}

// The overview objects of kinds 2, 9 and 10 keep the points of the whole
// screen the engine framed them on, and the host's rectangle (0x107) shows
// the part of them that lies inside it, as the software frame's move of that
// block does. Their 2D stage is opened from the screen origin to the
// rectangle's far corner, which shifts the rectangle's own stage by -left,
// -top: each point lands where it lies on that screen, inside the host's
// rectangle. The drawing engine has no clip rectangle, so what fell left of
// or above the rectangle is covered again in the clear colour the frame
// began with.
class OverviewBlock {
 public:
  explicit OverviewBlock(StageRect rect) : rect_(rect) {}
  StageRect Stage() const {
    return StageRect{0, 0, clamp::Saturate<int32_t>(int64_t{rect_.x} + rect_.width),
                     clamp::Saturate<int32_t>(int64_t{rect_.y} + rect_.height)};
  }
  void CoverOutside(uint16_t clear565) const {
    const StageRect stage = Stage();
    if (rect_.x > 0) QRE_DrawRectangle2D(0, 0, rect_.x, stage.height, clear565, clear565, 0);
    if (rect_.y > 0) QRE_DrawRectangle2D(rect_.x, 0, rect_.width, rect_.y, clear565, clear565, 0);
  }

 private:
  StageRect rect_;
};

// Kinds 2, 3, 9 and 10: 0 drawn, 3 without the kind's object; kind 10
// answers -1 either way.
int32_t DrawOverview(MidViewState* view, MidBitmap* frame, int32_t kind, tagMEKMAPOBJECT* mapObject,
                     const std::array<uint8_t, 4>& clear, uint16_t clear565) {
  GlComposeState& state = State();
  const tagMEKOVERVIEWDATA* object = ObjectOf(*view, kind);
  {
    const StageRect rect = RectOf(kind == 3 ? kParamMapRect : kParamOverviewRect);
    const OverviewBlock block(rect);
    Stages stages(view, mapObject, clear, rect);
    if (kind == 3) {
      stages.Begin2D();
    } else {
      stages.Begin2D(block.Stage());
    }
    state.frameDone = 0;
    if (object != nullptr) {
      const MidCarPosition car = midcompose::CarOfOverview(*object);
      SavedView saved;
      saved.Take(object->mode, object->level);
      DrawObjectLayers(mapObject, frame, kind, *object);
      switch (kind) {
        case 2:
          MidFrame_DrawElementIcons(mapObject, frame);
          DrawFirstPathEvents(mapObject, frame, *object);
          MidFrame_DrawCarMark(mapObject, frame, kCarModeOverview, car);
          break;
        case 3:
          MidFrame_DrawJourneyPoints(mapObject);
          break;
        case 9:
          MidView_DrawFirstEventIcon(static_cast<MidRasterContext*>(view->rasterContext), frame, object);
          MidFrame_DrawCarMark(mapObject, frame, kCarModeStretch, car);
          break;
        default:
          MidFrame_DrawCarMark(mapObject, frame, kCarModeOverview, car);
          break;
      }
    }
    // The maneuver's events go on with the frame's own mode and level.
    if (kind == 3 && object != nullptr) DrawFirstPathEvents(mapObject, frame, *object);
    if (kind != 3) block.CoverOutside(clear565);
  }
  state.frameDone = 1;
  if (kind == 10) return kDifferDrawn;
  return object != nullptr ? kDone : kNotDrawn;
}

// Kind 8: the bus scheme's created map object, 0 whether or not it is there.
int32_t DrawBusScheme(MidViewState* view, MidBitmap* frame, tagMEKMAPOBJECT* mapObject,
                      const std::array<uint8_t, 4>& clear) {
  GlComposeState& state = State();
  {
    Stages stages(view, mapObject, clear, StageRect{0, 0, frame->width, frame->height});
    stages.Begin2D();
    state.frameDone = 0;
    MidViewFrameState& bus = view->frame;
    if (bus.busMapObject != nullptr && bus.busMapValid == 1) {
      SavedView saved;
      saved.Take(bus.busMapInfo.mapMode, bus.busMapInfo.scaleLevel);
      if (view->areaCount > 0) MidGL_DrawAreas2D(view->areaObjects, view->areaCount);
      MidGL_DrawLinePass(mapObject, frame, 8, 0);
      midcompose::DrawGuideLines(bus.busMapObject);
      if (view->pointCount > 0) MidGL_DrawPoints(frame, view->pointObjects, view->pointCount);
      MidBus_DrawEndMarks(bus.busMapObject, 1);
    }
  }
  state.frameDone = 1;
  return kDone;
}

// The journey overview's stage: the host's layer-9 rectangle
// (QZMID_ShowMapView), whose size its class-12 map object was made with.
StageRect JourneyRect(const MidViewState& view) {
  const MidViewHostState& host = view.host;
  return StageRect{host.overviewX, host.overviewY, host.overviewWidth, host.overviewHeight};
}

// Kinds 5 and 6 on the overview rectangle, kind 12 on the journey's own.
int32_t DrawListKind(MidViewState* view, MidBitmap* frame, int32_t kind, tagMEKMAPOBJECT* mapObject,
                     const std::array<uint8_t, 4>& clear) {
  GlComposeState& state = State();
  int32_t result = kDone;
  {
    const StageRect rect = kind == 12 ? JourneyRect(*view) : RectOf(kParamOverviewRect);
    Stages stages(view, mapObject, clear, rect);
    stages.Begin2D();
    state.frameDone = 0;
    if (kind == 5) {
      MidGL_DrawRouteList(mapObject, frame);
    } else if (kind == 6) {
      const tagMEKOVERVIEWDATA* object = view->frame.routeOverview6Valid == 1 ? view->routeOverview6 : nullptr;
      result = MidGL_DrawRouteChoice(mapObject, frame, object) == 1 ? kDone : kNotDrawn;
    } else {
      const MidJourneyOverview* overview = MidView_GetJourneyOverview();
      tagMEKMAPOBJECT* object = mapObject != nullptr ? mapObject : overview->mapObject;
      result = overview->valid == 1 && MidView_DrawJourneyOverview(view->rasterContext, frame, object, 0, &kJourneyMapPainters) == 1
                   ? kDone : kNotDrawn;
    }
  }
  state.frameDone = 1;
  return result;
}

int32_t DrawKind(MidViewState* view, MidBitmap* frame, int32_t kind, tagMEKMAPOBJECT* mapObject) {
  const uint16_t clear565 = MidFrame_ClearColour(kind);
  const std::array<uint8_t, 4> clear = Bgra(clear565);
  switch (kind) {
    case 0:
      return DrawMain(view, frame, mapObject, clear);
    case 7:
    case 11:
      return DrawSide(view, frame, mapObject, clear);
    case 2:
    case 3:
    case 9:
    case 10:
      return DrawOverview(view, frame, kind, mapObject, clear, clear565);
    case 8:
      return DrawBusScheme(view, frame, mapObject, clear);
    case 5:
    case 6:
    case 12:
      return DrawListKind(view, frame, kind, mapObject, clear);
    case 1:
      return kNotDrawn;
    default:
      return kNotAKind;
  }
}

}  // namespace

extern "C" {

int32_t MidGL_Draw(int32_t kind, tagMEKMAPOBJECT* mapObject) {
  State().matrix = ViewRecord{};
  MidViewState* view = MidView_Current();
  if (view == nullptr) return kNotDrawn;
  MidBitmap* frame = view->frameBitmap;
  if (frame == nullptr || MidGL_State()->engineReady != 1) return kNotDrawn;
  if (view->drawBusy != 0) return kBusy;
  if (Param(kParamSuspend) == 1) {
    view->preDrawBusy = 0;
    return kDone;
  }
  view->previousFrameClass = view->frameClass;
  view->frameClass = kind;
  MidView_ReleaseFramePictures(1);
  std::optional<SavedView> saved;
  TakeFrameView(&saved, mapObject);
  MidView_UpdateGreyMode(1);
  // Guidance's look at the frame's car record, once a frame.
  MidGuide_Hook(MidFrame_FetchedCar());
  return DrawKind(view, frame, kind, mapObject);
}

}  // extern "C"
