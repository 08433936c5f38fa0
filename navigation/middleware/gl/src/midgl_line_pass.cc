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
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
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
constexpr int32_t kGuideRoutes = 4;  // route colours of their own
constexpr int32_t kMostGuideRoutes = 260;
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
  QRE_BeginDraw2D(rect[0], rect[1], MidView_SpanOf(rect[0], rect[2]), MidView_SpanOf(rect[1], rect[3]));
}

// Map mode 2 without 3D city data: one pass on the ground.
// The main map's roads on the ground are the world lines its pre-draw
// fetched (ground points). Flat line records hold screen points, which the
// ground's calls would read as ground points past their end: other kinds
// and a main map without world lines draw no roads there.
MidViewLineSources GroundSources(MidViewLineSources sources, int32_t kind) {
  const MidGlFrameObjects& world = *MidGL_FrameObjects();
  const bool worldLines = kind == 0 && world.worldLines != nullptr && world.worldLineCount > 0;
  sources.lines = worldLines ? static_cast<const tagMEKLINEOBJECT*>(world.worldLines) : nullptr;
  sources.lineCount = worldLines ? world.worldLineCount : 0;
  return sources;
}

void DrawGroundPass(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t kind, int32_t noTraffic,
                    const MidViewLineSources& s, int32_t layerCount) {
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
  if (layerCount == 1) MidGL_DrawRouteArrows(frame, s.path);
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
  record.HeadAngle = HeadAngleOnScreen(path->arrow.tipAngle);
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
      DrawEventIcons(mapObject, frame, s.path);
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

const tagMEKOVERVIEWDATA* RouteChoiceOf(const MidViewState& view) {
  const tagMEKOVERVIEWDATA* choice = view.frame.routeOverview6Valid != 0 ? view.routeOverview6 : nullptr;
  return choice != nullptr && choice->paths != nullptr && choice->pathCount > 0 ? choice : nullptr;
}

// The chosen route of a route list on top of the others: its traffic, route
// arrows and events.
void DrawChosenRoute(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t trafficKind, int32_t noTraffic,
                     const tagMEKPATHOBJECT& path, int32_t index, bool eventsWhenDrawn) {
  const int32_t drawn = MidGL_DrawRoute2D(mapObject, frame, &path, 0, 0);
  if (eventsWhenDrawn && drawn == 1) DrawEventIcons(mapObject, frame, &path);
  MidView_SetSelectedIndex(index);
  if (noTraffic == 0) MidGL_DrawTraffic2D(trafficKind);
  MidGL_DrawRouteArrows(frame, &path);
  DrawEventIcons(mapObject, frame, &path);
}

// Kind 5 (and kind 6 with all routes shown): the roads, the routes of the
// route-choice object whose id is not the chosen one, the chosen one on top,
// then every route's events. Kind 5 shows the roads also without a
// route-choice object.
void DrawAllRoutes(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t kind, int32_t noTraffic, int32_t chosen,
                   const tagMEKOVERVIEWDATA* choice) {
  for (int32_t i = 0; choice != nullptr && i < choice->pathCount; ++i) {
    if (choice->paths[i].planKind == chosen) continue;
    SetRouteWords(1, choice->paths[i].planKind);
    MidGL_DrawRoute2D(mapObject, frame, &choice->paths[i], 0, 0);
    MidGL_DrawRouteArrows(frame, &choice->paths[i]);
  }
  for (int32_t i = 0; choice != nullptr && i < choice->pathCount; ++i) {
    if (choice->paths[i].planKind != chosen) continue;
    SetRouteWords(1, chosen);
    DrawChosenRoute(mapObject, frame, kind, noTraffic, choice->paths[i], i, false);
    break;
  }
  for (int32_t i = 0; choice != nullptr && i < choice->pathCount; ++i) {
    DrawEventIcons(mapObject, frame, &choice->paths[i]);
  }
}

// Kind 5: the view's roads and one-way arrows; the listed guide route
// (setting 24) gives the current route id; the routes are the route-choice
// object's, the chosen one by parameter 0xb01.
void DrawRouteList(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t noTraffic, const MidViewState& view) {
  const int32_t index = MidView_GetSetting(kSettingRouteIndex);
  const MidViewFrameState& words = view.frame;
  const bool listed = index >= 0 && index < kGuideRoutes && index < words.routePathCount && words.routePaths != nullptr;
  SetRouteWords(1, listed ? words.routePaths[index].planKind : words.currentRouteId);
  DrawRoads(mapObject, view.lineObjects, view.lineCount);
  DrawOneWays(frame, words.oneWayArrows, words.oneWayArrowCount);
  DrawAllRoutes(mapObject, frame, 5, noTraffic, Param(kParamChosenRoute), RouteChoiceOf(view));
}

// Kind 6: the route-choice object's roads and the route the engine chose
// (its parameter 21); the other routes too while parameter 0x410 is 1.
void DrawRouteChoice(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t noTraffic, const MidViewState& view) {
  const tagMEKOVERVIEWDATA* choice = RouteChoiceOf(view);
  if (choice == nullptr) return;
  const int32_t chosen = int32_t(MEK_GetParam(kEngineChosenRoute));
  DrawRoads(mapObject, choice->mapObjects.lines, choice->mapObjects.lineCount);
  DrawOneWays(frame, nullptr, 0);
  if (Param(kParamAllRoutes) == 1) return DrawAllRoutes(mapObject, frame, 6, noTraffic, chosen, choice);
  for (int32_t i = 0; i < choice->pathCount; ++i) {
    if (choice->paths[i].planKind != chosen) continue;
    SetRouteWords(1, chosen);
    DrawChosenRoute(mapObject, frame, 6, noTraffic, choice->paths[i], i, true);
    break;
  }
}

// The last position among the engine's guide routes that holds the guided
// route; -1 when it is not among them.
int32_t GuidedRoutePosition() {
  std::array<tagMEKROUTE*, kMostGuideRoutes> routes{};
  const int32_t listed = std::clamp(MEK_GetGuideRouteList(routes.data(), kMostGuideRoutes), 0, kMostGuideRoutes);
  const auto guided = reinterpret_cast<const tagMEKROUTE*>(MEK_GetCurrentGuideRoute());
  if (guided == nullptr) return -1;
  const auto last = std::find(routes.rbegin() + (kMostGuideRoutes - listed), routes.rend(), guided);
  return last == routes.rend() ? -1 : int32_t(routes.rend() - last) - 1;
}

// Kind 10: the overview's routes, each as the route of its index (route
// colour class 45 + index, the guided one's index only below 4); the guided
// route last, on top, with its traffic. The product variant shows the guided
// route alone.
void DrawRouteOverview(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t noTraffic, const MidViewState& view) {
  const tagMEKOVERVIEWDATA* overview = view.overview10;
  if (overview == nullptr) return;
  DrawRoads(mapObject, overview->mapObjects.lines, overview->mapObjects.lineCount);
  DrawOneWays(frame, nullptr, 0);
  const int32_t routes = overview->paths != nullptr ? overview->pathCount : 0;
  const int32_t guided = GuidedRoutePosition();
  for (int32_t i = 0; !ProductVariant() && i < routes; ++i) {
    if (i == guided) continue;
    SetRouteWords(1, i);
    const int32_t drawn = MidGL_DrawRoute2D(mapObject, frame, &overview->paths[i], 0, 0);
    MidGL_DrawRouteArrows(frame, &overview->paths[i]);
    if (drawn == 1) DrawEventIcons(mapObject, frame, &overview->paths[i]);
  }
  if (guided < 0 || guided >= routes) return;
  SetRouteWords(1, guided < kGuideRoutes ? guided : 0);
  DrawChosenRoute(mapObject, frame, 10, noTraffic, overview->paths[guided], guided, true);
}

}  // namespace

extern "C" void MidGL_DrawLinePass(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t kind, int32_t noTraffic) {
  const MidViewState* view = MidView_Current();
  if (view == nullptr) return;
  if (kind == 5 || kind == 6 || kind == 10) {
    if (kind == 5) DrawRouteList(mapObject, frame, noTraffic, *view);
    if (kind == 6) DrawRouteChoice(mapObject, frame, noTraffic, *view);
    if (kind == 10) DrawRouteOverview(mapObject, frame, noTraffic, *view);
    SetRouteWords(0, view->frame.currentRouteId);
    return;
  }
  const MidViewLineSources sources = MidView_LineSources(*view, kind);
  std::array<int32_t, kMaxLayers> layers;
  const int32_t layerCount =
      std::max(MidView_CollectLayers(sources.lines, sources.lineCount, sources.path, layers.data(), kMaxLayers, 0), 1);
  const bool ground = view->mapMode == kMapMode25D && MidGL_FrameObjects()->threeDData == 0 &&
                      (kind == 0 || kind == 2 || kind == 3 || kind == 8 || kind == 9 || kind == 12);
  if (ground) return DrawGroundPass(mapObject, frame, kind, noTraffic, GroundSources(sources, kind), layerCount);
  DrawLayers(mapObject, frame, kind, noTraffic, sources, layerCount, layers);
}
