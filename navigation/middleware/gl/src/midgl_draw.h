// What the GL frame's painters share: a theme style (width and colour of a
// class slot), one index list handed to the drawing engine in one call, the
// view's scale level and parameters, grey mode off for a scope. One thread
// draws.
#pragma once

#include <stdint.h>

#include <array>

#include "draw3d/qre.h"
#include "guidemid/midgl_lists.h"
#include "guidemid/midparam.h"
#include "guidemid/midview_grey_mode.h"
#include "midgl_param.h"
#include "navi/mek_guide_objects.h"

namespace midgl {

// The engine's arrow angle counts counter-clockwise from east on the screen
// (north 90); the drawing engine's 2D head lays out its angle with rows
// growing downward (90 points down the frame), so the head gets the negated
// angle and points where the route goes.
inline int32_t HeadAngleOnScreen(int16_t engineAngle) { return (360 - int32_t(engineAngle) % 360) % 360; }

inline constexpr int32_t kFillSlot = 0;
inline constexpr int32_t kOutlineSlot = 1;
inline constexpr MidParamId kParamRouteHidden = 0x417;
inline constexpr MidParamId kParamLargeArrows = 0x40f;
inline constexpr MidParamId kParamTrafficShown = 0x600;
inline constexpr MidParamId kParamTrafficSource = 0x601;
inline constexpr MidParamId kParamRouteTraffic = 0x1113;
inline constexpr int32_t kMapMode25D = 2;
// Theme classes, settings and flags the painters share.
inline constexpr int32_t kRouteClass = 41;
inline constexpr int32_t kMarkClass = 42;  // one-way marks
inline constexpr int32_t kPassedClass = 43;
inline constexpr int32_t kFlag2Colour = 82;
inline constexpr int32_t kFlag4Colour = 83;
inline constexpr int32_t kTurnArrowClass = 94;
inline constexpr int32_t kLastPlainClass = 14;  // the simple road form: classes 10-14
inline constexpr int32_t kRaisedModeLevel = 9;  // elevated roads raised from this level
inline constexpr int32_t kSegmentMode = 3;
inline constexpr uint8_t kRemainingFlag = 0x20;  // route segment still to drive
inline constexpr int32_t kSettingFlag4Switch = 19;
inline constexpr int32_t kSettingPassedHidden = 33;
inline constexpr int32_t kSettingTrafficShown = 35;
inline constexpr int32_t kSettingSegmentForm = 36;
inline constexpr int32_t kSettingVariantSegments = 37;
inline constexpr int32_t kSettingAllClasses = 40;
inline constexpr int32_t kSettingTurnArrow = 41;
inline constexpr MidParamId kParamFlag2Switch = 0x416;

struct Style {
  int32_t width;
  uint16_t colour;
};
Style StyleOf(int32_t themeClass, int32_t slot);

// A list of records read as polylines of 2D (screen) or 2.5D (ground) points.
void DrawList(const void* records, const MidGlIndexList& list, Style style, int32_t mode);
void DrawList25D(const void* records, const MidGlIndexList& list, Style style, int32_t mode);
using ListDraw = void (*)(const void*, const MidGlIndexList&, Style, int32_t);

// Colour bytes blue, green, red of a palette colour.
std::array<uint8_t, 3> Bgr(uint16_t rgb565);
// The drawing engine's record of an arrow's 3D parts.
GuideArrow3D Arrow3DOf(const tagMEKGUIDEARROW& arrow);

int32_t ScaleLevel();
int32_t MapMode();
bool ProductVariant();

using GreyModeOff = MidViewGreyModeOff;

}  // namespace midgl
