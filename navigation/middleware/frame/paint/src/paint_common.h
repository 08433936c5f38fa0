// What the guidance painters share: the registry parameters and view
// settings they read, palette colours in the raster wrappers' colour word,
// the raster context and rounded-line state pointed at a draw target, the
// draw-layer filter and points at an angle.
#pragma once

#include <stdint.h>

#include "guidemid/midbitmap.h"
#include "guidemid/midparam.h"
#include "guidemid/midraster_context.h"
#include "guidemid/midraster_types.h"

namespace midpaint {

inline constexpr MidParamId kParamRouteHidden = 0x417;
inline constexpr MidParamId kParamMapMode = 0x400;
inline constexpr MidParamId kParamElevation = 0x402;
inline constexpr MidParamId kParamLevel = 0x403;
inline constexpr MidParamId kParamLargeArrows = 0x40f;
inline constexpr MidParamId kParamTrafficShown = 0x600;
inline constexpr MidParamId kParamTrafficSource = 0x601;
inline constexpr MidParamId kParamRouteTraffic = 0x1113;
inline constexpr MidParamId kParamCityPoints = 0x419;
inline constexpr MidParamId kParamOtherPoints = 0x420;
inline constexpr int32_t kShieldsShown = 2;  // parameter 0x419
inline constexpr int32_t kMapModeThreeD = 2;

// The frame bitmap's rows are stored top-down, RGB565 red-high.
inline constexpr int32_t kRowFlip = 0;
inline constexpr int32_t kChannelOrder = 1;

// View setting ids.
inline constexpr int32_t kSettingOneWayStyle = 5;
inline constexpr int32_t kSettingTrafficColours = 16;
inline constexpr int32_t kSettingSecondaryHidden = 33;
inline constexpr int32_t kSettingTrafficShown = 35;
inline constexpr int32_t kSettingCanvasRoute = 36;
inline constexpr int32_t kSettingRouteStyle = 37;
inline constexpr int32_t kSettingTurnArrow = 41;
inline constexpr int32_t kSettingRouteArrowStyle = 57;
inline constexpr int32_t kSettingNoUnderlay = 58;
inline constexpr int32_t kSettingLargePoints = 31;

// Palette classes.
inline constexpr int32_t kClassRoute = 41;
inline constexpr int32_t kClassOneWay = 42;
inline constexpr int32_t kClassSecondaryRoute = 43;
inline constexpr int32_t kClassFirstRouteChoice = 45;
inline constexpr int32_t kClassUnderlay = 51;
inline constexpr int32_t kClassRouteArrow = 52;
inline constexpr int32_t kClassTurnArrow = 94;
inline constexpr int32_t kClassZoomRoute = 95;
inline constexpr int32_t kSlotInner = 0;
inline constexpr int32_t kSlotOuter = 1;

int32_t Param(MidParamId id);
// The view record's route-list words (0 without a view).
int32_t MultiRoute();
int32_t CurrentRouteId();
int32_t ZoomViewDrawing();

// A palette colour as the raster wrappers take it: 0x00RRGGBB.
uint32_t RasterColour(uint16_t rgb565);
// The raster wrappers on the target's pixels (rows top-down, red high).
void WideLine(MidBitmap* target, const int32_t* points, int32_t count, int32_t width, uint16_t colour);
void AALineBlend(MidBitmap* target, const int32_t* points, int32_t count, int32_t width, uint16_t colour,
                 int32_t capMode);
// The view's raster context, or its rounded-line state, drawing on the
// target over the whole bitmap; null without a view, a context or a target.
MidRasterContext* ContextOn(MidBitmap* target);
MidRasterState* RoundStateOn(MidBitmap* target);

// 1 when a record of the draw layer is painted under the filter flag.
inline bool Painted(int32_t recordLayer, int32_t layer, int32_t filter) { return filter == 0 || recordLayer == layer; }

inline const MidRasterPoint* AsPoints(const int32_t* pairs) { return reinterpret_cast<const MidRasterPoint*>(pairs); }
static_assert(sizeof(MidRasterPoint) == 2 * sizeof(int32_t), "points are x, y pairs");

inline bool Between(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// The point r pixels from (x, y) at the angle in degrees, truncated.
MidRasterPoint AtAngle(int32_t x, int32_t y, double radius, double degrees);

// The seven-point head of the turn arrow and the stretch line at (x, y):
// its reach forward (b), half width (a) and neck (c); filled, then its four
// outer edges drawn one pixel wide.
struct ArrowHeadSize {
  int32_t a;
  int32_t b;
  int32_t c;
};
// The engine's arrow angle counts counter-clockwise from east on the screen
// (north 90) while frame rows grow downward, so the head is laid out at the
// negated angle: a route turning north gets a head pointing up the frame.
void DrawArrowHead(MidBitmap* target, int32_t x, int32_t y, int32_t angle, ArrowHeadSize size, uint16_t fill,
                   uint16_t edge);

}  // namespace midpaint
