// The GL ES frame's pre-draw per frame kind and its object fetches: the
// software frame's steps, but kind 0 and kinds 7 and 11 fetch the world
// objects of the 3D city where the map shows them, kind 0 fetches the traffic
// events into the view, and a busy route list answers 5.
#include "draw3d/qre.h"
#include "guidemid/midcfg.h"
#include "guidemid/midframe_compose.h"
#include "guidemid/midframe_services.h"
#include "guidemid/midgl_compose.h"
#include "guidemid/midgl_frame_objects.h"
#include "guidemid/midview.h"
#include "guidemid/midview_carinfo.h"
#include "guidemid/midview_journey_overview.h"
#include "guidemid/midview_settings.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_rtic.h"
#include "gl_compose_state.h"

namespace {

using namespace midglcompose;

constexpr uint32_t kEngineThreeDData = 0x41;
constexpr int32_t kMapModeFlat = 1;
constexpr int32_t kWorldFromLevel = 9;

// Kind 0 in map mode 2: flat objects up to level 7 (product variant) or 10,
// the map mode then 1; world objects above, or whenever the engine shows its
// world view (parameter 0x55).
void FetchMain(MidViewState* view, tagMEKMAPOBJECT* mapObject) {
  constexpr int32_t kVariantTopFlatLevel = 7;
  constexpr int32_t kTopFlatLevel = 10;
  if (view->mapMode != kMapMode25D) {
    MidGL_FetchObjects(0, mapObject);
    return;
  }
  const int32_t topFlat = MidCfg_IsProductVariant() == 1 ? kVariantTopFlatLevel : kTopFlatLevel;
  if (MEK_GetParam(kEngineWorldView) == 0 && view->scaleLevel <= topFlat) {
    view->mapMode = kMapModeFlat;
    SetParam(kParamMapMode, kMapModeFlat);
    MidGL_FetchObjects(0, mapObject);
    return;
  }
  MidGL_FetchWorldObjects(mapObject);
}

void FetchEvents(MidViewState* view) {
  auto* events = static_cast<tagMEKTMCEVENT*>(nullptr);
  view->frame.trafficEventCount = 0;
  view->frame.trafficEventResult = MEK_GetEventInfo(&events, &view->frame.trafficEventCount);
  view->frame.trafficEvents = events;
}

// Kinds 7 and 11 with the lanes off while they fetch.
void FetchSide(MidViewState* view, int32_t kind, tagMEKMAPOBJECT* mapObject) {
  const bool lanesOn = MidView_GetSetting(kSettingLanes) == 1;
  if (lanesOn) MidView_SetSetting(kSettingLanes, 0);
  MidView_ApplyCarPoint(mapObject);
  tagMEKMAPOBJECTINFO info{};
  info.mapMode = view->mapMode;
  info.scaleLevel = view->scaleLevel;
  if (mapObject != nullptr) MEK_GetMapObjectInfo(mapObject, &info);
  if (MEK_GetParam(kEngineWorldView) != 0) {
    // The engine's world view holds the main map in mode 2: the flat fetch
    // below is for a map object of its own mode (a POI or special-point view
    // the engine copied from the main map before the world view came on).
    if (info.mapMode == kMapMode25D) {
      MidGL_FetchWorldObjects(mapObject);
    } else {
      MidGL_FetchObjects(kind, mapObject);
    }
  } else if (info.mapMode != kMapMode25D) {
    MidGL_FetchObjects(kind, mapObject);
  } else if (view->scaleLevel >= kWorldFromLevel || info.scaleLevel >= kWorldFromLevel) {
    MidGL_FetchWorldObjects(mapObject);
  }
  if (lanesOn) MidView_SetSetting(kSettingLanes, 1);
}

int32_t Flushed(int32_t result) {
  QRE_GLFlush();
  return result;
}

// Kinds that hold the pre-draw busy flag while they fetch.
int32_t PreDrawBusyKind(MidViewState* view, int32_t kind, tagMEKMAPOBJECT* mapObject, int32_t slot) {
  switch (kind) {
    case 0:
      MidFrame_PreDrawJunction(slot);
      MidView_ApplyCarPoint(mapObject);  // again, now that the guide posts are known
      FetchMain(view, mapObject);
      FetchEvents(view);
      return kDone;
    case 3:
      if (view->host.crossIndex == kNoManeuver) return Flushed(kDone);
      return MidFrame_PreDrawOverview(kind, mapObject);
    case 7:
    case 11:
      FetchSide(view, kind, mapObject);
      return kDone;
    default:
      return MidFrame_PreDrawOverview(kind, mapObject);
  }
}

void ClearWorldObjects() { *MidGL_FrameObjects() = MidGlFrameObjects{}; }

// The engine's area getters (flat and world) start its shared object buffer
// afresh and its line, point and arrow getters append to it, so the world
// areas overwrite the flat lists fetched before them. The ground's
// highlights and line layers read this map's roads, so the roads and one-way
// arrows are asked for again after the world objects. Flat areas cannot
// share the buffer with the world areas, and in map mode 2 the world points
// are the map's points: the view keeps neither flat list.
void FetchFlatListsAfterWorld(tagMEKMAPOBJECT* object) {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return;
  const void* lines = nullptr;
  view->lineCount = MEK_GetLineObject(&lines, object);
  view->lineObjects = static_cast<tagMEKLINEOBJECT*>(const_cast<void*>(lines));
  view->frame.oneWayArrows = nullptr;
  view->frame.oneWayArrowCount = MEK_GetArrowObject(&view->frame.oneWayArrows, object);
  view->areaObjects = nullptr;
  view->areaCount = 0;
  view->pointObjects = nullptr;
  view->pointCount = 0;
}

}  // namespace

extern "C" {

void MidGL_FetchObjects(int32_t kind, tagMEKMAPOBJECT* mapObject) {
  ClearWorldObjects();
  MidFrame_FetchMapObjects(kind, mapObject);
}

void MidGL_FetchWorldObjects(tagMEKMAPOBJECT* mapObject) {
  // The path, traffic, favourites, track, car and map information; the flat
  // lists it fetches too are replaced below.
  MidFrame_FetchMapObjects(0, mapObject);
  tagMEKMAPOBJECT* object = mapObject != nullptr ? mapObject : MEK_GetMainMapObject();
  MidGlFrameObjects& world = *MidGL_FrameObjects();
  world = MidGlFrameObjects{};
  world.worldAreaCount = MEK_GetWorldAreaObj(&world.worldAreas, object);
  world.worldLineCount = MEK_GetWorldLineObj(&world.worldLines, object);
  world.worldPointCount = MEK_GetWorldPointObj(&world.worldPoints, object);
  world.threeDData = MEK_GetParam(kEngineThreeDData) == 1 ? 1 : 0;
  FetchFlatListsAfterWorld(object);
}

int32_t MidGL_PreDraw(int32_t kind, tagMEKMAPOBJECT* mapObject) {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return kNotDrawn;
  if (Param(kParamSuspend) == 1) {
    view->preDrawBusy = 0;
    return kDone;
  }
  if (view->drawBusy != 0) return kBusy;
  const int32_t slot = MidFrame_PrepareFrame(kind, mapObject);
  if (kind == 5) {
    if (view->preDrawBusy != 0) return kBusy;
    MidGL_FetchObjects(5, mapObject);
    return kDone;
  }
  if (kind == 12) return Flushed(MidView_PreDrawJourneyOverview(mapObject));
  if (kind < 0 || kind > 12 || kind == 1 || kind == 4) return Flushed(kDone);
  if (view->preDrawBusy != 0) return kBusy;
  const MidScopedWord busy(&view->preDrawBusy, 1, 0);
  return PreDrawBusyKind(view, kind, mapObject, slot);
}

}  // extern "C"
