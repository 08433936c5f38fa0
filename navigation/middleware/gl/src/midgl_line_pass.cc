// The line pass of the GL ES frame: see guidemid/midgl_painters.h.
#include <algorithm>
#include <array>

#include "guidemid/midgl_frame_objects.h"
#include "guidemid/midgl_painters.h"
#include "guidemid/midoverlay_content.h"
#include "guidemid/midview.h"
#include "guidemid/midview_frame_state.h"
#include "guidemid/midview_layers.h"
#include "guidemid/midview_line_sources.h"
#include "guidemid/midview_palette_services.h"
#include "guidemid/midview_services.h"
#include "mapengine/mapengine.h"
#include "midgl_draw.h"
#include "midgl_ground_roads.h"

namespace {

using namespace midgl;

constexpr int32_t kMaxLayers = kMidViewMaxLayers;
constexpr int32_t kSettingRouteIndex = 24;
constexpr MidParamId kParamMapRect = 0x100;
constexpr MidParamId kParamChosenRoute = 0xb01;
constexpr MidParamId kParamAllRoutes = 0x410;
constexpr uint32_t kEngineChosenRoute = 21;
constexpr int32_t kGuideRoutes = 4;
constexpr int32_t kBlockedClass = 405;
constexpr int32_t kGroundArrowFromLevel = 7;
constexpr float kGroundArrowWidth = 16.0f;

// The junction overview's event icons (kind 3, its path's icon list); the
// other kinds but 0 and 7 call with none.
void DrawEvents(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t kind, const MidViewLineSources& s) {
  if (kind == 7 || kind == 0) return;
  const bool junction = kind == 3 && s.path != nullptr;
  const tagMEKPATHICON* events = junction ? s.path->icons : nullptr;
  MidFrame_DrawGuidePointIcons(mapObject, frame, events, junction ? s.path->iconCount : 0, 0, 0);
}

void DrawRoads(tagMEKMAPOBJECT* mapObject, const tagMEKLINEOBJECT* lines, int32_t count) {
  if (MidView_GetSetting(kSettingAllClasses) == 0) {
    MidGL_DrawRoadsSimple(lines, count);
  } else {
    MidGL_DrawRoads(mapObject, lines, count);
  }
}

void DrawOneWays(MidBitmap* frame, const tagMEKARROWOBJECT* arrows, int32_t count) {
  if (MidGL_DrawOneWayIcons(frame, arrows, count) == 0) MidGL_DrawOneWayShapes(frame, arrows, count);
}

void DrawEventIcons(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const tagMEKPATHOBJECT* path) {
  if (path != nullptr) MidFrame_DrawGuidePointIcons(mapObject, frame, path->icons, path->iconCount, 0, 0);
}

bool ZoomViewDrawing() {
  const MidViewFrameState* frame = MidView_FrameState();
  return frame != nullptr && frame->zoomViewDrawing != 0;
}

// The turn arrow on the ground, from the path's 3D arrow parts.
void DrawGroundTurnArrow(const tagMEKPATHOBJECT& path) {
  const tagMEKGUIDEARROW& arrow = path.arrow;
  if (MidView_GetSetting(kSettingTurnArrow) == 0 || arrow.parts3D == nullptr || arrow.partCount3D < 1) return;
  if (ScaleLevel() < kGroundArrowFromLevel && !ZoomViewDrawing()) return;
  const GuideArrow3D record = Arrow3DOf(arrow);
  const auto fill = Bgr(MidView_GetColor(kTurnArrowClass, kFillSlot));
  const auto edge = Bgr(MidView_GetColor(kMarkClass, kFillSlot));
  QRE_Arrow2(&record, 1, kGroundArrowWidth, kGroundArrowWidth, 0, fill.data(), edge.data());
}

void BeginMapRect2D() {
  int32_t rect[4] = {};  // left, top, right, bottom
  QZMID_GetParam(kParamMapRect, rect);
  QRE_BeginDraw2D(rect[0], rect[1], rect[2] - rect[0] + 1, rect[3] - rect[1] + 1);
}

// Map mode 2 without 3D city data: one pass on the ground.
// The main map's roads on the ground are the world lines its pre-draw
// fetched (ground points); the engine's flat lines carry none in map mode 2.
MidViewLineSources GroundSources(MidViewLineSources sources, int32_t kind) {
  const MidGlFrameObjects& world = *MidGL_FrameObjects();
  if (kind == 0 && world.worldLines != nullptr && world.worldLineCount > 0) {
    sources.lines = static_cast<const tagMEKLINEOBJECT*>(world.worldLines);
    sources.lineCount = world.worldLineCount;
  }
  return sources;
}

void DrawGroundPass(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t kind, int32_t noTraffic,
                    const MidViewLineSources& s) {
  DrawGroundRoads(mapObject, s.lines, s.lineCount, kind);
  DrawOneWays(frame, s.oneWays, s.oneWayCount);
  MidGL_DrawRoute25D(frame, s.path);
  if (noTraffic == 0 && MidView_GetSetting(kSettingTrafficShown) != 0) {
    if (Param(kParamTrafficSource) == 0) {
      const MidViewFrameState* words = MidView_FrameState();
      if (words != nullptr) MidGL_DrawTrafficInfo25D(words->trafficLines, words->trafficLineCount);
    } else if (Param(kParamRouteTraffic) == 1 && s.path != nullptr) {
      MidGL_DrawTrafficLinks25D(s.path->lines3D, s.path->line3DCount);
    }
  }
  if (s.path != nullptr) DrawGroundTurnArrow(*s.path);
  BeginMapRect2D();
  DrawEvents(mapObject, frame, kind, s);
  QRE_EndDraw2D();
}

// Kind 9: the first stretch of the traffic overview's path as an arrow in
// its state's colour.
void DrawStretchArrow(MidBitmap* frame, const tagMEKPATHOBJECT* path) {
  GreyModeOff grey;
  if (frame == nullptr || path == nullptr || path->lines == nullptr || path->lineCount < 1) return;
  const int32_t state = path->lines[0].trafficState;
  if (state < 3 || state > 5) return;
  GuideArrow2D record{};
  record.HeadX = path->arrow.tipX;
  record.HeadY = path->arrow.tipY;
  record.HeadAngle = path->arrow.tipAngle;
  record.PartCount = path->lineCount;
  record.Parts = reinterpret_cast<const ArrowPart*>(path->lines);
  const uint16_t fill = MidView_GetColor(state == 3 ? kTurnArrowClass : kBlockedClass, kFillSlot);
  QRE_DrawGuideArrow2D(&record, 1, Param(kParamLargeArrows) == 1 ? 16 : 8, 1, fill,
                       MidView_GetColor(kTurnArrowClass, kOutlineSlot));
}

void DrawLayers(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t kind, int32_t noTraffic,
                const MidViewLineSources& s, int32_t layerCount, const std::array<int32_t, kMaxLayers>& layers) {
  for (int32_t i = 0; i < layerCount; ++i) {
    DrawRoads(mapObject, s.lines, s.lineCount);
    DrawOneWays(frame, s.oneWays, s.oneWayCount);
    if (kind == 9) {
      DrawStretchArrow(frame, s.path);
      continue;
    }
    MidGL_DrawRoute2D(mapObject, frame, s.path, layers[size_t(i)], 0);
    if (noTraffic == 0) MidGL_DrawTraffic2D(kind);
    if (i == layerCount - 1 && s.path != nullptr) {
      MidGL_DrawRouteArrows(frame, s.path);
      MidGL_DrawTurnArrow(&s.path->arrow, 0);
    }
  }
  DrawEvents(mapObject, frame, kind, s);
}

void SetRouteWords(int32_t multiRoute, int32_t routeId) {
  if (MidViewFrameState* words = MidView_FrameState()) {
    words->multiRoute = multiRoute;
    words->currentRouteId = routeId;
  }
}

// Kinds 5 and 6: the routes of the route choice object, each with its route
// arrows, the chosen one last with its traffic; with all routes shown the
// others first.
void DrawRouteChoice(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t kind, int32_t noTraffic,
                     const MidViewState& view) {
  const tagMEKOVERVIEWDATA* choice = view.frame.routeOverview6Valid != 0 ? view.routeOverview6 : nullptr;
  if (choice == nullptr) return;
  const bool all = kind == 5 || Param(kParamAllRoutes) == 1;
  int32_t chosen = 0;
  if (kind == 5) {
    chosen = Param(kParamChosenRoute);
    const int32_t index = MidView_GetSetting(kSettingRouteIndex);
    const MidViewFrameState& words = view.frame;
    if (index >= 0 && index < kGuideRoutes && index < words.routePathCount && words.routePaths != nullptr) {
      SetRouteWords(1, words.routePaths[index].planKind);
    }
  } else {
    chosen = int32_t(MEK_GetParam(kEngineChosenRoute));
  }
  const tagMEKLINEOBJECT* lines = kind == 5 ? view.lineObjects : choice->mapObjects.lines;
  const int32_t lineCount = kind == 5 ? view.lineCount : choice->mapObjects.lineCount;
  const int32_t trafficKind = kind == 5 ? 5 : 6;
  DrawRoads(mapObject, lines, lineCount);
  DrawOneWays(frame, nullptr, 0);
  for (int32_t i = 0; all && choice->paths != nullptr && i < choice->pathCount; ++i) {
    if (choice->paths[i].planKind == chosen) continue;
    SetRouteWords(1, choice->paths[i].planKind);
    MidGL_DrawRoute2D(mapObject, frame, &choice->paths[i], 0, 0);
    MidGL_DrawRouteArrows(frame, &choice->paths[i]);
  }
  for (int32_t i = 0; choice->paths != nullptr && i < choice->pathCount; ++i) {
    if (choice->paths[i].planKind != chosen) continue;
    SetRouteWords(1, chosen);
    const int32_t drawn = MidGL_DrawRoute2D(mapObject, frame, &choice->paths[i], 0, 0);
    MidView_SetSelectedIndex(i);
    if (noTraffic == 0) MidGL_DrawTraffic2D(trafficKind);
    MidGL_DrawRouteArrows(frame, &choice->paths[i]);
    if (!all && drawn == 1) DrawEventIcons(mapObject, frame, &choice->paths[i]);
    break;
  }
  for (int32_t i = 0; all && choice->paths != nullptr && i < choice->pathCount; ++i) {
    DrawEventIcons(mapObject, frame, &choice->paths[i]);
  }
}

// Kind 10: the overview's routes, each with its route arrows, the one at the
// view's selected index last and with the route id 1, the others (not for the
// product variant) with 0.
void DrawRouteOverview(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t noTraffic, const MidViewState& view) {
  const tagMEKOVERVIEWDATA* overview = view.overview10;
  if (overview == nullptr) return;
  DrawRoads(mapObject, overview->mapObjects.lines, overview->mapObjects.lineCount);
  DrawOneWays(frame, nullptr, 0);
  const int32_t selected = view.selectedIndex;
  for (int32_t i = 0; !ProductVariant() && overview->paths != nullptr && i < overview->pathCount; ++i) {
    if (i == selected) continue;
    SetRouteWords(1, 0);
    const int32_t drawn = MidGL_DrawRoute2D(mapObject, frame, &overview->paths[i], 0, 0);
    MidGL_DrawRouteArrows(frame, &overview->paths[i]);
    if (drawn == 1) DrawEventIcons(mapObject, frame, &overview->paths[i]);
  }
  if (overview->paths == nullptr || selected < 0 || selected >= overview->pathCount) return;
  SetRouteWords(1, 1);
  if (MidGL_DrawRoute2D(mapObject, frame, &overview->paths[selected], 0, 0) == 1) {
    DrawEventIcons(mapObject, frame, &overview->paths[selected]);
  }
  MidView_SetSelectedIndex(selected);
  if (noTraffic == 0) MidGL_DrawTraffic2D(10);
  MidGL_DrawRouteArrows(frame, &overview->paths[selected]);
}

}  // namespace

extern "C" void MidGL_DrawLinePass(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t kind, int32_t noTraffic) {
  const MidViewState* view = MidView_Current();
  if (view == nullptr) return;
  if (kind == 5 || kind == 6 || kind == 10) {
    if (kind == 10) {
      DrawRouteOverview(mapObject, frame, noTraffic, *view);
    } else {
      DrawRouteChoice(mapObject, frame, kind, noTraffic, *view);
    }
    SetRouteWords(0, view->frame.currentRouteId);
    return;
  }
  const MidViewLineSources sources = MidView_LineSources(*view, kind);
  const bool ground = view->mapMode == kMapMode25D && MidGL_FrameObjects()->threeDData == 0 &&
                      (kind == 0 || kind == 2 || kind == 3 || kind == 8 || kind == 9 || kind == 12);
  if (ground) return DrawGroundPass(mapObject, frame, kind, noTraffic, GroundSources(sources, kind));
  std::array<int32_t, kMaxLayers> layers;
  const int32_t layerCount =
      std::max(MidView_CollectLayers(sources.lines, sources.lineCount, sources.path, layers.data(), kMaxLayers, 0), 1);
  DrawLayers(mapObject, frame, kind, noTraffic, sources, layerCount, layers);
}
