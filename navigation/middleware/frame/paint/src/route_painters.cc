// The route painters: see guidemid/midpaint_route.h.
#include <algorithm>
#include <new>
#include <vector>

#include "guidemid/midcanvas.h"
#include "guidemid/midcanvas_dash.h"
#include "guidemid/midpaint_route.h"
#include "guidemid/midraster_draw.h"
#include "guidemid/midraster_round.h"
#include "guidemid/midview.h"
#include "guidemid/midview_grey_mode.h"
#include "guidemid/midview_services.h"
#include "paint_common.h"

namespace {

using namespace midpaint;

// Paints a route from its pieces in one of three ways: flat raster lines, rounded-joint lines for
// 3D, or dashed canvas strokes. MidPaint_Route serves the flat and canvas ways and
// MidPaint_Route3D the rounded one; the canvas setting makes the first hand over to
// MidPaint_RouteCanvas and the second draw nothing. A flag tells primary pieces from secondary
// ones, and PaintedPiece picks those that belong to the current layer and filter. The flat way
// paints the underlay, the primary outlines, the primary fills and then the secondary pieces,
// while the canvas way strokes the secondary pieces first.
constexpr uint8_t kMarksFlag = 0x10;
constexpr int32_t kMarkDash = 30;
constexpr int32_t kMarkGap = 8;
constexpr int32_t kMarkFloor = 5;
constexpr int32_t kMarkShrink = 4;
constexpr int32_t kJoinReach = 2;  // joining points closer than this in x and y are one line
constexpr double kCanvasDashOn = 30;
constexpr double kCanvasDashOff = 10;

bool Primary(const tagMEKPATHLINE& piece) { return (piece.flags & kMekPathAhead) != 0; }
bool Marks(const tagMEKPATHLINE& piece) { return (piece.flags & kMarksFlag) != 0; }
// The marks, rounded and canvas calls get a piece's points with no further check, so each loop
// must pass this test first. It guarantees non-null points and at least two of them.
bool PaintedPiece(const tagMEKPATHLINE& piece, int32_t layer, int32_t filter) {
  return piece.points != nullptr && piece.pointCount >= 2 && Painted(piece.widthClass, layer, filter);
}

// Selects widths only. The zoom view changes how wide the route is, while the colours come from
// other classes.
int32_t WidthClass() { return ZoomViewDrawing() != 0 ? kClassZoomRoute : kClassRoute; }

struct RouteColours {
  uint16_t main;
  uint16_t outline;
  uint16_t secondary;
};

RouteColours ColoursOfRoute() {
  // With several routes on offer, the current route id is added to the first choice class, so id 2
  // takes the class two after it. The secondary colour comes from its own class in both cases.
  const int32_t routeClass = MultiRoute() != 0 ? kClassFirstRouteChoice + CurrentRouteId() : kClassRoute;
  return {MidView_GetColor(routeClass, kSlotInner), MidView_GetColor(routeClass, kSlotOuter),
          MidView_GetColor(kClassSecondaryRoute, kSlotInner)};
}

void DrawMarks(MidBitmap* target, const tagMEKPATHLINE& piece, int32_t width, uint16_t colour) {
  if (MidRasterContext* context = ContextOn(target)) {
    MidRaster_DrawPolylineMarks(context, nullptr, AsPoints(piece.points), piece.pointCount, kMarkDash, kMarkGap, width,
                                colour);
  }
}

// Compares the last point of one piece with the first of the next. Points are x, y pairs, so the
// last of 3 points sits at index 4 and 5. Both pieces must have at least one point, which
// DrawUnderlay checks before it calls.
bool Touching(const tagMEKPATHLINE& before, const tagMEKPATHLINE& after) {
  const int32_t* last = before.points + 2 * (before.pointCount - 1);
  const int32_t* first = after.points;
  // Widening to 64 bits keeps the subtraction from overflowing for far apart coordinates. Points 1
  // apart in both x and y still touch; a distance of 2 in either does not.
  return std::abs(int64_t(last[0]) - first[0]) < kJoinReach && std::abs(int64_t(last[1]) - first[1]) < kJoinReach;
}

// The route list's underlay: runs of touching pieces as one polyline each.
bool DrawUnderlay(MidBitmap* target, const tagMEKPATHOBJECT& path, uint16_t colour) {
  const bool zoom = ZoomViewDrawing() != 0;
  const int32_t width = MidView_GetWidth(zoom ? kClassZoomRoute : kClassUnderlay, zoom ? kSlotOuter : kSlotInner);
  std::vector<int32_t> run;
  try {
    for (int32_t i = 0; i < path.lineCount; ++i) {
      const tagMEKPATHLINE& piece = path.lines[i];
      if (piece.points == nullptr || piece.pointCount < 1) continue;
      // The neighbour in the array is compared, not the last piece added to the run. A piece
      // without points therefore ends the run, even when the pieces on both sides of it would
      // meet.
      const bool joins = !run.empty() && i > 0 && path.lines[i - 1].points != nullptr &&
                         path.lines[i - 1].pointCount > 0 && Touching(path.lines[i - 1], piece);
      if (!joins && !run.empty()) {
        WideLine(target, run.data(), int32_t(run.size() / 2), width, colour);
        run.clear();
      }
      // Both points of a joint are kept, so touching pieces of 3 and 4 points make a run of 7.
      // Layer and filter play no part here: the underlay covers the whole path.
      run.insert(run.end(), piece.points, piece.points + 2 * piece.pointCount);
    }
  } catch (const std::bad_alloc&) {
    return false;  // no memory for the underlay: this painter ends, the frame goes on
  }
  // The loop draws a run only when the next one begins, so the last run is drawn here. If no piece
  // had points, this passes a count of 0.
  WideLine(target, run.data(), int32_t(run.size() / 2), width, colour);
  return true;
}

void DrawFlatRoute(MidBitmap* target, const tagMEKPATHOBJECT& path, int32_t layer, int32_t filter) {
  const RouteColours colours = ColoursOfRoute();
  const int32_t widthClass = WidthClass();
  const int32_t inner = MidView_GetWidth(widthClass, kSlotInner);
  const int32_t outer = MidView_GetWidth(widthClass, kSlotOuter);
  // Only a multi-route view gets the underlay, and a setting can turn it off. If memory runs out
  // there, the rest of the route is left out of this call too, though runs already drawn stay on
  // the bitmap.
  if (MultiRoute() != 0 && MidView_GetSetting(kSettingNoUnderlay) == 0 && !DrawUnderlay(target, path, colours.main)) {
    return;
  }
  const bool plainStyle = MidView_GetSetting(kSettingRouteStyle) == 0;
  // Marks are 4 narrower than the line they replace, but at least 5: an outer width of 14 gives
  // 10, and 7 gives 5.
  const int32_t outlineMarks = std::max(outer - kMarkShrink, kMarkFloor);
  // In the plain style all marks share the outline's mark width. Otherwise primary fill marks are
  // sized from the inner width, and secondary marks take the inner width without the reduction.
  const int32_t innerMarks = plainStyle ? outlineMarks : std::max(inner - kMarkShrink, kMarkFloor);
  const int32_t secondaryMarks = plainStyle ? outlineMarks : inner;
  // Connector pieces are drawn as marks only outside the plain style; pieces with the marks flag
  // are in both.
  auto asMarks = [plainStyle](const tagMEKPATHLINE& piece) {
    return Marks(piece) || (!plainStyle && (piece.flags & kMekPathConnector) != 0);
  };
  const tagMEKPATHLINE* end = path.lines + path.lineCount;
  // All outlines are drawn before any fill. With both in one loop, the outline of a later piece
  // would cut across the fill of the piece before it where they meet.
  for (const tagMEKPATHLINE* piece = path.lines; piece != end; ++piece) {
    if (!Primary(*piece) || !PaintedPiece(*piece, layer, filter)) continue;
    if (asMarks(*piece)) {
      DrawMarks(target, *piece, outlineMarks, colours.outline);
    } else if (plainStyle) {
      AALineBlend(target, piece->points, piece->pointCount, outer, colours.outline, layer);
    } else {
      WideLine(target, piece->points, piece->pointCount, outer, colours.outline);
    }
  }
  for (const tagMEKPATHLINE* piece = path.lines; piece != end; ++piece) {
    if (!Primary(*piece) || !PaintedPiece(*piece, layer, filter)) continue;
    if (asMarks(*piece)) {
      DrawMarks(target, *piece, innerMarks, colours.main);
    } else {
      WideLine(target, piece->points, piece->pointCount, inner, colours.main);
    }
  }
  if (MidView_GetSetting(kSettingSecondaryHidden) != 0) return;
  // Secondary pieces are filled in a single pass without an outline, and they come after the
  // primary ones, so they lie on top where the two cross.
  for (const tagMEKPATHLINE* piece = path.lines; piece != end; ++piece) {
    if (Primary(*piece) || !PaintedPiece(*piece, layer, filter)) continue;
    if (asMarks(*piece)) {
      DrawMarks(target, *piece, secondaryMarks, colours.secondary);
    } else {
      WideLine(target, piece->points, piece->pointCount, inner, colours.secondary);
    }
  }
}

// A rounded-joint outline and fill of one piece.
void DrawRound(MidRasterState* state, MidBitmap* target, const tagMEKPATHLINE& piece, uint16_t outline,
               uint16_t fill, int32_t width, int32_t elevation) {
  // Outline and fill get the same width, unlike the flat route with its outer and inner widths.
  // The fill must come second, since it goes over the same points.
  MidRaster_DrawRoundPolyline(state, target->pixels, AsPoints(piece.points), piece.pointCount, outline, width,
                              target->width, target->height, elevation);
  MidRaster_DrawRoundPolylineFilled(state, target->pixels, AsPoints(piece.points), piece.pointCount, fill, width,
                                    target->width, target->height, elevation);
}

void StrokeCanvasPieces(const tagMEKPATHLINE* segments, int32_t count, bool primary, int32_t layer, int32_t filter) {
  const int32_t widthClass = WidthClass();
  float outline[4];  // red, green, blue, alpha
  float inner[4];
  MidView_GetClassColorF(kClassRoute, kSlotOuter, outline);
  MidView_GetClassColorF(primary ? kClassRoute : kClassSecondaryRoute, kSlotInner, inner);
  for (int32_t i = 0; i < count; ++i) {
    const tagMEKPATHLINE& piece = segments[i];
    if (Primary(piece) != primary || !PaintedPiece(piece, layer, filter)) continue;
    // Width and colour are canvas state that changes twice per piece, so they are set again before
    // each stroke. Both strokes use the same points and dash lengths, which keeps the inner dashes
    // lined up with the outline's.
    MidCanvas_SetLineWidth(MidView_GetWidth(widthClass, kSlotOuter));
    MidCanvas_SetRgb(outline[0], outline[1], outline[2]);
    MidCanvas_StrokeDashed(AsPoints(piece.points), piece.pointCount, kCanvasDashOn, kCanvasDashOff);
    MidCanvas_SetLineWidth(MidView_GetWidth(widthClass, kSlotInner));
    MidCanvas_SetRgb(inner[0], inner[1], inner[2]);
    MidCanvas_StrokeDashed(AsPoints(piece.points), piece.pointCount, kCanvasDashOn, kCanvasDashOff);
  }
}

bool RouteShown(const tagMEKPATHOBJECT* path) { return path != nullptr && Param(kParamRouteHidden) != 1; }

}  // namespace

extern "C" {

// Returns 1 on every path, including a null or hidden route, so the result does not tell whether
// anything was painted.
int32_t MidPaint_Route(MidBitmap* target, const tagMEKPATHOBJECT* path, int32_t layer, int32_t /*reserved*/,
                       int32_t filter, int32_t /*passIndex*/, int32_t /*passCount*/) {
  if (!RouteShown(path)) return 1;
  // Never used by name: its constructor and destructor do the work. It has to stay a local of this
  // function, declared ahead of the colour lookups, so that it lasts through the drawing.
  MidViewGreyModeOff grey;
  // Checked before the target because the canvas way does not use the bitmap, and a null target
  // must not stop it.
  if (MidView_GetSetting(kSettingCanvasRoute) != 0) {
    MidPaint_RouteCanvas(target, path->lines, path->lineCount, layer, filter);
    return 1;
  }
  if (target == nullptr || path->lines == nullptr || path->lineCount < 1) return 1;
  DrawFlatRoute(target, *path, layer, filter);
  return 1;
}

int32_t MidPaint_Route3D(MidBitmap* target, const tagMEKPATHOBJECT* path, int32_t layer, int32_t /*reserved*/,
                         int32_t filter, int32_t /*passIndex*/, int32_t /*passCount*/) {
  if (!RouteShown(path) || MidView_GetSetting(kSettingCanvasRoute) != 0) return 1;
  MidViewGreyModeOff grey;
  MidRasterState* state = RoundStateOn(target);
  if (state == nullptr || path->lines == nullptr || path->lineCount < 1) return 1;
  const int32_t elevation = Param(kParamElevation);
  // Colours and widths come from the plain route classes here, whatever the multi-route or zoom
  // state, unlike in the flat route.
  const uint16_t main = MidView_GetColor(kClassRoute, kSlotInner);
  const uint16_t outline = MidView_GetColor(kClassRoute, kSlotOuter);
  const uint16_t secondary = MidView_GetColor(kClassSecondaryRoute, kSlotInner);
  const int32_t width = MidView_GetWidth(kClassRoute, kSlotInner);
  const int32_t wide = MidView_GetWidth(kClassRoute, kSlotOuter);
  const bool secondaryShown = MidView_GetSetting(kSettingSecondaryHidden) == 0;
  // No route arrows here: the engine gives 3D path objects none, and the
  // line pass paints a path's arrows after its route in every map mode.
  for (int32_t i = 0; i < path->lineCount; ++i) {
    const tagMEKPATHLINE& piece = path->lines[i];
    if (!PaintedPiece(piece, layer, filter)) continue;
    if (Primary(piece)) {
      DrawRound(state, target, piece, outline, main, width, elevation);
    } else if (secondaryShown) {
      // A marked secondary piece is drawn twice, first at the outer width and then at the inner
      // width on top. The marks flag changes nothing for primary pieces in this painter.
      if (Marks(piece)) DrawRound(state, target, piece, outline, secondary, wide, elevation);
      DrawRound(state, target, piece, outline, secondary, width, elevation);
    }
  }
  return 1;
}

void MidPaint_RouteCanvas(MidBitmap* /*target*/, const tagMEKPATHLINE* segments, int32_t count, int32_t layer,
                          int32_t filter) {
  if (segments == nullptr || count < 1) return;
  // The secondary pieces go first so that the primary route covers them where they cross.
  if (MidView_GetSetting(kSettingSecondaryHidden) == 0) StrokeCanvasPieces(segments, count, false, layer, filter);
  StrokeCanvasPieces(segments, count, true, layer, filter);
}

}  // extern "C"
