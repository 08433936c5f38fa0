// What the GL frame's painters share: a theme style (width and colour of a
// class slot), one index list handed to the drawing engine in one call, the
// view's scale level, parameters and grey mode. One thread draws.
#pragma once

#include <stdint.h>

#include "draw3d/qre.h"
#include "guidemid/midgl_lists.h"
#include "guidemid/midparam.h"

namespace midgl {

inline constexpr int32_t kFillSlot = 0;
inline constexpr int32_t kOutlineSlot = 1;
inline constexpr MidParamId kParamRouteHidden = 0x417;
inline constexpr MidParamId kParamLargeArrows = 0x40f;
inline constexpr MidParamId kParamTrafficShown = 0x600;
inline constexpr MidParamId kParamTrafficSource = 0x601;
inline constexpr MidParamId kParamRouteTraffic = 0x1113;
inline constexpr int32_t kMapMode25D = 2;

struct Style {
  int32_t width;
  uint16_t colour;
};
Style StyleOf(int32_t themeClass, int32_t slot);

// A list of records read as polylines of 2D (screen) or 2.5D (ground) points.
void DrawList(const void* records, const MidGlIndexList& list, Style style, int32_t mode);
void DrawList25D(const void* records, const MidGlIndexList& list, Style style, int32_t mode);
using ListDraw = void (*)(const void*, const MidGlIndexList&, Style, int32_t);

int32_t ScaleLevel();
int32_t MapMode();
int32_t Param(MidParamId id);
bool ProductVariant();

// Grey mode off for the scope, the view's word put back after.
class GreyModeOff {
 public:
  GreyModeOff();
  ~GreyModeOff();
  GreyModeOff(const GreyModeOff&) = delete;
  GreyModeOff& operator=(const GreyModeOff&) = delete;

 private:
  int32_t saved_ = 0;
};

}  // namespace midgl
