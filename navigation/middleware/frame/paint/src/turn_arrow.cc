// The turn arrow of the next maneuver: see guidemid/midpaint_route.h.
#include "guidemid/midpaint_route.h"
#include "guidemid/midraster_round.h"
#include "guidemid/midview.h"
#include "guidemid/midview_services.h"
#include "paint_common.h"

namespace {

using namespace midpaint;

// Draws the turn arrow as a shaft made of line parts and a head at its tip. MidPaint_TurnArrow
// first settles whether the arrow is shown and whether it is in the zoom view, in 3D or large, and
// from that ShaftWidth and HeadOf pick fixed sizes. In 3D the parts get rounded joints, otherwise
// plain wide lines. The head comes last, over the end of the shaft.
constexpr int32_t kFirstLevel = 9;   // the map shows the arrow from this level on
constexpr int32_t kSecondLevel = 10;

using HeadSize = ArrowHeadSize;

constexpr HeadSize kLargeHead{20, 30, 10};
constexpr HeadSize kHead{15, 23, 6};

// The zoom view ignores the level. On the map, level 9 has a narrower shaft than the levels above
// it: 9 instead of 14 when large, 5 instead of 8 otherwise.
int32_t ShaftWidth(bool zoomView, bool large, int32_t level) {
  if (zoomView) return large ? 14 : 8;
  if (large) return level == kFirstLevel ? 9 : 14;
  return level == kFirstLevel ? 5 : 8;
}

// The elevation is parameter 0x402, the engine's camera pitch, which the
// engine keeps at 15 or more: the sizes of 1 to 9 and of 10 are kept as the
// table gives them, though no frame reaches them.
HeadSize HeadByElevation(int32_t elevation, bool large) {
  switch (elevation) {
    case 1: case 10: return {11, 16, 5};
    case 2: case 20: return {13, 18, 7};
    case 3: case 30: return {13, 20, 8};
    case 4: case 40: return {16, 24, 9};
    case 8: case 9: case 80: case 90: return {22, 32, 14};
    // Only exact values match. An elevation of 25 is not rounded to 20 or 30 but lands here, as do
    // 50, 60 and 70. The large flag matters only in this branch.
    default: return large ? kLargeHead : kHead;
  }
}

// The order of the tests decides: the zoom view wins over 3D, and 3D over the level. The smaller
// heads for level 9 are therefore used on the flat map only.
HeadSize HeadOf(bool zoomView, bool threeD, bool large, int32_t level, int32_t elevation) {
  if (zoomView) return large ? kLargeHead : kHead;
  if (threeD) return HeadByElevation(elevation, large);
  if (level == kFirstLevel) return large ? HeadSize{14, 20, 7} : HeadSize{10, 15, 4};
  return large ? kLargeHead : kHead;
}

}  // namespace

extern "C" {

void MidPaint_TurnArrow(MidBitmap* target, const tagMEKGUIDEARROW* arrow, int32_t /*layer*/, int32_t zoomView) {
  if (Param(kParamRouteHidden) == 1) return;
  const bool zoom = zoomView != 0;
  const int32_t level = Param(kParamLevel);
  // The zoom view skips both the setting and the level limit, which hold for the map alone.
  if (!zoom && (MidView_GetSetting(kSettingTurnArrow) == 0 || level < kFirstLevel)) return;
  if (target == nullptr || arrow == nullptr || arrow->parts == nullptr || arrow->partCount < 1) return;
  const bool large = Param(kParamLargeArrows) == 1;
  const bool threeD = !zoom && Param(kParamMapMode) == kMapModeThreeD;
  const int32_t elevation = threeD ? Param(kParamElevation) : 0;
  const int32_t width = ShaftWidth(zoom, large, level);
  const uint16_t fill = MidView_GetColor(kClassTurnArrow, kSlotInner);
  const uint16_t edge = MidView_GetColor(kClassTurnArrow, kSlotOuter);
  const tagMEKPATHLINE* end = arrow->parts + arrow->partCount;
  if (threeD) {
    MidRasterState* state = RoundStateOn(target);
    // Without a raster state the loop body never runs, so the shaft is left out, while the head
    // below is still drawn.
    for (const tagMEKPATHLINE* part = arrow->parts; state != nullptr && part != end; ++part) {
      if (part->points == nullptr || part->pointCount < 2) continue;
      MidRaster_DrawRoundPolyline(state, target->pixels, AsPoints(part->points), part->pointCount, edge, width,
                                  target->width, target->height, elevation);
      MidRaster_DrawRoundPolylineFilled(state, target->pixels, AsPoints(part->points), part->pointCount, fill, width,
                                        target->width, target->height, elevation);
    }
  } else {
    // Every part's edge goes down before any fill, so no edge crosses the fill of a neighbouring
    // part.
    for (const tagMEKPATHLINE* part = arrow->parts; part != end; ++part) {
      AALineBlend(target, part->points, part->pointCount, width, edge, 0);
    }
    for (const tagMEKPATHLINE* part = arrow->parts; part != end; ++part) {
      WideLine(target, part->points, part->pointCount, width, fill);
    }
  }
  DrawArrowHead(target, arrow->tipX, arrow->tipY, arrow->tipAngle, HeadOf(zoom, threeD, large, level, elevation), fill,
                edge);
}

}  // extern "C"
