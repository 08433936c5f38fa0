// The line pass of the software frame: see guidemid/midframe_line_pass.h.
#include "guidemid/midframe_line_pass.h"

#include "guidemid/midcfg.h"
#include "guidemid/midoverlay_content.h"
#include "guidemid/midpaint_road_style.h"
#include "guidemid/midpaint_roads.h"
#include "guidemid/midpaint_route.h"
#include "guidemid/midview.h"
#include "guidemid/midview_grey_mode.h"
#include "guidemid/midview_line_sources.h"
#include "guidemid/midview_frame_state.h"
#include "guidemid/midview_palette_services.h"
#include "guidemid/midview_services.h"
#include "mapengine/mapengine_guide.h"
#include "paint_common.h"

namespace {

using midpaint::AALineBlend;
using midpaint::CurrentRouteId;
using midpaint::kMapModeThreeD;
using midpaint::kParamLargeArrows;
using midpaint::kParamLevel;
using midpaint::kParamMapMode;
using midpaint::kSlotInner;
using midpaint::kSlotOuter;
using midpaint::Param;
using midpaint::WideLine;

// Paints the line work of one frame in layers: roads, one-way arrows, routes, traffic, route
// arrows and event icons, later steps covering earlier ones. Frame kinds 5, 6 and 10 show several
// routes and have their own painters, which leave the selected route for last; the other kinds
// share a painter for a single path. The list painters talk to the route and traffic painters
// through the view's state, so the multi-route flag, route id and selected index must be set
// before those calls, and the flag is cleared at the end.
constexpr int32_t kSettingFullRoads = 40;
constexpr int32_t kSettingListedRoute = 24;
constexpr int32_t kListedRoutes = 4;
constexpr int32_t kMostGuideRouteIds = 260;
constexpr MidParamId kParamChosenRoute = 0xb01;
constexpr MidParamId kParamAllRoutes = 0x410;
constexpr int32_t kStretchClass = 94;
constexpr int32_t kBlockedClass = 405;
constexpr int32_t kLevelNine = 9;

void PaintRoads(tagMEKMAPOBJECT* mapObject, const tagMEKLINEOBJECT* lines, int32_t count) {
  if (MidView_GetSetting(kSettingFullRoads) == 0) {
    MidPaint_RoadsSimple(lines, count, 0, 0);
  } else {
    MidPaint_Roads(mapObject, lines, count, 0, 0);
  }
}

void PaintOneWays(MidBitmap* target, const tagMEKARROWOBJECT* arrows, int32_t count) {
  // A result of 0 means that no icon was drawn, so the shapes can paint the whole list without
  // doubling any arrow.
  if (MidPaint_OneWayIcons(target, arrows, count, 0, 0) == 0) MidPaint_OneWayShapes(target, arrows, count, 0, 0);
}

// The overview of one traffic stretch: the route's first stretch in its
// state's colour with an arrow head at the path's arrow point.
struct StretchSizes {
  int32_t width, side, tip, neck;
};

StretchSizes SizesOfStretch() {
  // Level nine takes the smaller set of sizes and every other level the larger one: with large
  // arrows on, the line is 9 wide at level nine and 14 elsewhere.
  const int32_t level = Param(kParamLevel);
  if (Param(kParamLargeArrows) == 1) {
    return level == kLevelNine ? StretchSizes{9, 14, 20, 7} : StretchSizes{14, 20, 30, 10};
  }
  return level == kLevelNine ? StretchSizes{5, 10, 15, 4} : StretchSizes{8, 15, 23, 6};
}

void PaintStretch(MidBitmap* target, const tagMEKPATHOBJECT& path) {
  if (path.lineCount <= 0 || path.lines == nullptr) return;
  // The first line's state colours the whole stretch, even if later lines carry another one.
  // States outside 3 to 5 leave the stretch unpainted, arrow head included.
  const int32_t state = path.lines[0].trafficState;
  if (state < 3 || state > 5) return;
  // This object has to stay a named local declared above the colour look-ups: it lasts until the
  // function returns, whereas an unnamed temporary would be gone before the first look-up.
  const MidViewGreyModeOff colours;
  const StretchSizes sizes = SizesOfStretch();
  const uint16_t edge = MidView_GetColor(kStretchClass, kSlotOuter);
  // State 3 takes its inner colour from class 94, states 4 and 5 from class 405; the edge comes
  // from class 94 for all three.
  const uint16_t inner = MidView_GetColor(state == 3 ? kStretchClass : kBlockedClass, kSlotInner);
  // The edges of all lines are drawn before any inner line. In a single loop, the edge of a later
  // line would cut across the inner colour of the one before it where they meet.
  for (int32_t i = 0; i < path.lineCount; ++i) AALineBlend(target, path.lines[i].points, path.lines[i].pointCount,
                                                           sizes.width, edge, 0);
  for (int32_t i = 0; i < path.lineCount; ++i) WideLine(target, path.lines[i].points, path.lines[i].pointCount,
                                                        sizes.width, inner);
  const midpaint::ArrowHeadSize head{sizes.side, sizes.tip, sizes.neck};
  // The head comes last so that it covers the end of the line.
  midpaint::DrawArrowHead(target, path.arrow.tipX, path.arrow.tipY, path.arrow.tipAngle, head, inner, edge);
}

void PaintRouteArrows(MidBitmap* target, const tagMEKPATHOBJECT& path) {
  if (MidPaint_RouteArrowIcons(target, path.routeArrows, path.routeArrowCount, 0, 0) == 0) {
    MidPaint_RouteArrowShapes(target, path.routeArrows, path.routeArrowCount, 0, 0);
  }
}

// The event icons of a route (its path object's icon list), every layer.
void PaintEvents(tagMEKMAPOBJECT* mapObject, MidBitmap* target, const tagMEKPATHOBJECT& path) {
  MidFrame_DrawGuidePointIcons(mapObject, target, path.icons, path.iconCount, 0, 0);
}

void PaintSingle(tagMEKMAPOBJECT* mapObject, MidBitmap* target, int32_t kind, const MidViewLineSources& s) {
  PaintRoads(mapObject, s.lines, s.lineCount);
  PaintOneWays(target, s.oneWays, s.oneWayCount);
  if (s.path != nullptr) {
    // Map mode 2 is tested before the kind, so a kind 9 frame in that mode gets the rounded route
    // and not the stretch.
    if (Param(kParamMapMode) == kMapModeThreeD) {
      MidPaint_Route3D(target, s.path, 0, 0, 0, 0, 1);
    } else if (kind == 9) {
      PaintStretch(target, *s.path);
    } else {
      MidPaint_Route(target, s.path, 0, 0, 0, 0, 1);
    }
  }
  // Traffic is painted even without a path, since the view's fetched traffic list does not depend
  // on one. It must follow the route, which would otherwise cover it.
  MidPaint_Traffic(kind);
  if (s.path == nullptr) return;
  // Kind 9 has no route arrows; its stretch painter draws its own head.
  if (kind != 9) PaintRouteArrows(target, *s.path);
  const bool turnArrow = kind == 0 || kind == 3;
  // Only kinds 0 and 3 hand over the maneuver arrow, the others pass null.
  MidPaint_TurnArrow(target, turnArrow ? &s.path->arrow : nullptr, 0, 0);
  PaintEvents(mapObject, target, *s.path);
}

// The route painter's route-list words in the view record.
void SetRouteChoice(int32_t multiRoute, int32_t routeId) {
  MidViewFrameState* frame = MidView_FrameState();
  if (frame == nullptr) return;
  frame->multiRoute = multiRoute;
  frame->currentRouteId = routeId;
}

// The route at index i of a route list on top: its own id, selected, with
// the traffic of the list's frame kind, its arrows and its events.
void PaintChosenRoute(tagMEKMAPOBJECT* mapObject, MidBitmap* target, int32_t kind, const tagMEKPATHOBJECT& path,
                      int32_t i) {
  // The id must be in place before the route is painted, because the route painter reads it from
  // the view and not from an argument.
  SetRouteChoice(1, path.planKind);
  MidPaint_Route(target, &path, 0, 0, 0, 0, 1);
  // For the list kinds the traffic painter takes the route at the selected index, so the index has
  // to be set first or the traffic of another route would be drawn.
  MidView_SetSelectedIndex(i);
  MidPaint_Traffic(kind);
  PaintRouteArrows(target, path);
  PaintEvents(mapObject, target, path);
}

const tagMEKOVERVIEWDATA* RouteChoiceOf(const MidViewState& view) {
  // The valid flag is checked before the pointer is used, so an object still held but no longer
  // marked valid counts as absent.
  const tagMEKOVERVIEWDATA* choice = view.frame.routeOverview6Valid != 0 ? view.routeOverview6 : nullptr;
  return choice != nullptr && choice->paths != nullptr ? choice : nullptr;
}

// Kind 6: the route-choice object's routes, the chosen one on top.
void PaintRouteChoice(tagMEKMAPOBJECT* mapObject, MidBitmap* target, const MidViewState& view) {
  const tagMEKOVERVIEWDATA* choice = view.frame.routeOverview6Valid != 0 ? view.routeOverview6 : nullptr;
  const int32_t chosen = Param(kParamChosenRoute);
  SetRouteChoice(1, CurrentRouteId());
  if (choice != nullptr) {
    PaintRoads(mapObject, choice->mapObjects.lines, choice->mapObjects.lineCount);
    // The empty list draws no arrows; kind 6 shows none for the one-way roads.
    PaintOneWays(target, nullptr, 0);
    if (Param(kParamAllRoutes) == 1) {
      for (int32_t i = 0; i < choice->pathCount && choice->paths != nullptr; ++i) {
        // The chosen route is left out here and painted by the next loop, so that it ends up above
        // the others.
        if (choice->paths[i].planKind == chosen) continue;
        // Each route is painted under its own id, unlike in kind 5, where one id serves all the
        // routes that are not chosen.
        SetRouteChoice(1, choice->paths[i].planKind);
        MidPaint_Route(target, &choice->paths[i], 0, 0, 0, 0, 1);
      }
    }
    for (int32_t i = 0; i < choice->pathCount && choice->paths != nullptr; ++i) {
      if (choice->paths[i].planKind != chosen) continue;
      PaintChosenRoute(mapObject, target, 6, choice->paths[i], i);
      // Only the first route with the chosen id is painted on top. A second one with the same id
      // would appear in neither loop.
      break;
    }
  }
  // Every path has to reach this line. A return added above it would leave the multi-route flag at
  // 1 for whatever is painted next.
  SetRouteChoice(0, CurrentRouteId());
}

// Kind 5: the main map's roads under the route-choice object's routes, the
// listed route (setting 24) giving the current route id.
void PaintRouteList(tagMEKMAPOBJECT* mapObject, MidBitmap* target, const MidViewState& view) {
  const int32_t listed = MidView_GetSetting(kSettingListedRoute);
  int32_t routeId = CurrentRouteId();
  // The setting is used as an index only when it is 0 to 3 and also below the number of paths
  // held. With two paths, a setting of 3 keeps the current route id.
  if (listed >= 0 && listed < kListedRoutes && listed < view.frame.routePathCount && view.frame.routePaths != nullptr) {
    routeId = view.frame.routePaths[listed].planKind;
  }
  SetRouteChoice(1, routeId);
  const int32_t chosen = Param(kParamChosenRoute);
  PaintRoads(mapObject, view.lineObjects, view.lineCount);
  PaintOneWays(target, view.frame.oneWayArrows, view.frame.oneWayArrowCount);
  if (const tagMEKOVERVIEWDATA* choice = RouteChoiceOf(view)) {
    for (int32_t i = 0; i < choice->pathCount; ++i) {
      if (choice->paths[i].planKind == chosen) continue;
      MidPaint_Route(target, &choice->paths[i], 0, 0, 0, 0, 1);
      // The arrows go down with their own route, so a route painted later can cover them.
      PaintRouteArrows(target, choice->paths[i]);
    }
    for (int32_t i = 0; i < choice->pathCount; ++i) {
      if (choice->paths[i].planKind != chosen) continue;
      PaintChosenRoute(mapObject, target, 5, choice->paths[i], i);
      break;
    }
    // The events get a pass of their own after every route, so that no route line hides an icon,
    // whichever route it belongs to.
    for (int32_t i = 0; i < choice->pathCount; ++i) PaintEvents(mapObject, target, choice->paths[i]);
  }
  SetRouteChoice(0, CurrentRouteId());
}

// The last position of the guided route among the engine's guide routes,
// -1 when it is not among them.
int32_t GuidedRouteIndex() {
  tagMEKROUTE* routes[kMostGuideRouteIds] = {};
  const int found = MEK_GetGuideRouteList(routes, kMostGuideRouteIds);
  // The handle is cast only to compare addresses with the list; it is not read through.
  const auto guided = reinterpret_cast<tagMEKROUTE*>(MEK_GetCurrentGuideRoute());
  int32_t selected = -1;
  // The count is checked against the array size as well, so a larger reported count cannot lead
  // the loop past the array.
  for (int32_t i = 0; i < found && i < kMostGuideRouteIds; ++i) {
    if (routes[i] != nullptr && routes[i] == guided) selected = i;
  }
  return selected;
}

// Kind 10: the guide routes of the overview, the guided one on top in route
// colour 1 and the others in colour 0 (hidden in the product variant).
void PaintGuideRouteOverview(tagMEKMAPOBJECT* mapObject, MidBitmap* target, const MidViewState& view) {
  SetRouteChoice(1, CurrentRouteId());
  const int32_t selected = GuidedRouteIndex();
  const tagMEKOVERVIEWDATA* overview = view.overview10;
  if (overview != nullptr && overview->mapObjects.lines != nullptr) {
    PaintRoads(mapObject, overview->mapObjects.lines, overview->mapObjects.lineCount);
    const int32_t routes = overview->paths != nullptr ? overview->pathCount : 0;
    // In the product variant the loop ends before its first route, and only the guided one can be
    // painted.
    for (int32_t i = 0; i < routes && MidCfg_IsProductVariant() != 1; ++i) {
      if (i == selected) continue;
      SetRouteChoice(1, 0);
      MidPaint_Route(target, &overview->paths[i], 0, 0, 0, 0, 1);
      PaintRouteArrows(target, overview->paths[i]);
      PaintEvents(mapObject, target, overview->paths[i]);
    }
    // The position found in the engine's list is used directly in the overview's paths, so both
    // must be in the same order. At -1, or past the last path, no route is put on top and the
    // traffic is skipped too.
    if (selected >= 0 && selected < routes) {
      const tagMEKPATHOBJECT& path = overview->paths[selected];
      SetRouteChoice(1, 1);
      MidPaint_Route(target, &path, 0, 0, 0, 0, 1);
      PaintEvents(mapObject, target, path);
      // Set before the traffic call, which looks up the kind 10 route by this index.
      MidView_SetSelectedIndex(selected);
      MidPaint_Traffic(10);
      PaintRouteArrows(target, path);
      PaintEvents(mapObject, target, path);
    }
  }
  SetRouteChoice(0, CurrentRouteId());
}

}  // namespace

extern "C" {

void MidFrame_DrawLinePass(tagMEKMAPOBJECT* mapObject, MidBitmap* target, int32_t kind, int32_t /*byLayer*/) {
  const MidViewState* view = MidView_Current();
  if (view == nullptr) return;
  if (kind == 5) return PaintRouteList(mapObject, target, *view);
  if (kind == 6) return PaintRouteChoice(mapObject, target, *view);
  if (kind == 10) return PaintGuideRouteOverview(mapObject, target, *view);
  // The remaining kinds differ only in where their lists come from, so the source look-up by kind
  // feeds one common painter.
  PaintSingle(mapObject, target, kind, MidView_LineSources(*view, kind));
}

}  // extern "C"
